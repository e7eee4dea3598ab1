// SPDX-License-Identifier: MIT

// A cell's loss is how many of a stored single's 24 bits it lost against the value it should
// have had, and a colour shows it.
#pragma once

#include <string>

#include <gmpxx.h>

#include "runtime/single.hpp"

namespace tevlan::trace {

inline constexpr double kAllBitsLost = 24.0;

// BitsLost is clip(log2(|stored - exact| / (|exact| 2^-24)), 0, 24). It is 0 for any single
// within its own rounding of `exact`, and 24 when nothing of it is right.
[[nodiscard]] double BitsLost(single stored, const mpq_class& exact);

// The colour, as "#rrggbb", goes from white for no bit lost to dark red for all 24, and grows
// darker for every bit more.
[[nodiscard]] std::string LossColour(double bits_lost);

}  // namespace tevlan::trace
