// SPDX-License-Identifier: MIT

// A broken invariant under the fuzzer says which one it is and then aborts, so that libFuzzer
// keeps the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace tevlan::fuzz {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace tevlan::fuzz
