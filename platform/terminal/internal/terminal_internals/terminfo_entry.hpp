// The terminfo library behind a narrow interface: its headers define a macro for every
// capability name, which must not leak into the code that uses the entry.
#pragma once

#include <string>

namespace tevlan::terminfo {

enum class Lookup { kFound, kNoEntry, kHardCopy };

// Loads the entry of `term` as the current one; kNoEntry also when no database is found.
Lookup Open(const char* term);
// The current entry's string or flag capability `name`; empty or false when it has none.
[[nodiscard]] std::string String(const char* name);
[[nodiscard]] bool Flag(const char* name);
// Frees the current entry.
void Close();

// `capability` with its %-parameters replaced by `a` and `b`; needs no entry.
[[nodiscard]] std::string Expand(const std::string& capability, int a, int b);

}  // namespace tevlan::terminfo
