// SPDX-License-Identifier: MIT

// The terminfo library sits behind a narrow interface, because its headers define a macro for every
// capability name, which must not leak into the code that uses the entry.
#pragma once

#include <string>

namespace tevlan::terminfo {

enum class Lookup { kFound, kNoEntry, kHardCopy };

// Open loads the entry of `term` as the current one. It gives kNoEntry also when no database is
// found.
Lookup Open(const char* term);
// String and Flag give the current entry's string or flag capability `name`, empty or false when it
// has none.
[[nodiscard]] std::string String(const char* name);
[[nodiscard]] bool Flag(const char* name);
// Close frees the current entry.
void Close();

// Expand replaces the %-parameters of `capability` by `a` and `b`; it needs no entry.
[[nodiscard]] std::string Expand(const std::string& capability, int a, int b);

}  // namespace tevlan::terminfo
