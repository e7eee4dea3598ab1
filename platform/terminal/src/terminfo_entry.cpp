// SPDX-License-Identifier: MIT

#include "terminfo_entry.hpp"

#include <curses.h>
#include <term.h>

namespace tevlan::terminfo {

Lookup Open(const char* term) {
  int status = 0;
  // The descriptor only serves the library's own size query, which nothing here uses.
  if (setupterm(term, -1, &status) == OK) return Lookup::kFound;
  return status == 1 ? Lookup::kHardCopy : Lookup::kNoEntry;
}

std::string String(const char* name) {
  const char* value = tigetstr(name);
  // (char*)-1 is the library's answer for a name that is no string capability.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};  // NOLINT
  return value;
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

void Close() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

std::string Expand(const std::string& capability, int a, int b) {
  const char* expanded = tiparm(capability.c_str(), a, b);
  return expanded == nullptr ? std::string() : std::string(expanded);
}

}  // namespace tevlan::terminfo
