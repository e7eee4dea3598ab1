// How many of a stored single's 24 bits a cell has lost against the value it should have had,
// and the colour that shows it.
#pragma once

#include <string>

#include <gmpxx.h>

#include "runtime/single.hpp"

namespace tevlan::trace {

inline constexpr double kAllBitsLost = 24.0;

// clip(log2(|stored - exact| / (|exact| 2^-24)), 0, 24): 0 for any single within its own
// rounding of `exact`, 24 where nothing of it is right.
[[nodiscard]] double BitsLost(single stored, const mpq_class& exact);

// "#rrggbb" from white for no bit lost to dark red for all 24, darker for every bit more.
[[nodiscard]] std::string LossColour(double bits_lost);

}  // namespace tevlan::trace
