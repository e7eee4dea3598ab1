// SPDX-License-Identifier: MIT

#include "bits_lost.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "exact_values.hpp"

namespace tevlan::trace {

double BitsLost(single stored, const mpq_class& exact) {
  const mpq_class error = abs(ExactValue(stored) - exact);
  // Where the value should be 0 there is no relative error to speak of: a stored 0 is right,
  // anything else has no right bit at all.
  if (sgn(exact) == 0) return sgn(error) == 0 ? 0.0 : kAllBitsLost;
  mpq_class ratio = error / abs(exact);
  mpq_mul_2exp(ratio.get_mpq_t(), ratio.get_mpq_t(), 24);
  // The values are compared exactly first, so that only a ratio well inside the double range is
  // converted.
  if (ratio <= 1) return 0.0;
  if (ratio >= mpq_class(1U << 24U)) return kAllBitsLost;
  return std::clamp(std::log2(ratio.get_d()), 0.0, kAllBitsLost);
}

std::string LossColour(double bits_lost) {
  struct Stop {
    double bits;
    std::array<double, 3> rgb;
  };
  // The scale runs from white through salmon and red to a dark red, each stretch as long in
  // bits.
  static constexpr std::array<Stop, 4> kStops{{{0.0, {255.0, 255.0, 255.0}},
                                               {8.0, {252.0, 146.0, 114.0}},
                                               {16.0, {203.0, 24.0, 29.0}},
                                               {24.0, {103.0, 0.0, 13.0}}}};
  const double bits = std::clamp(bits_lost, 0.0, kAllBitsLost);
  std::size_t upper = 1;
  while (upper + 1 < kStops.size() && bits > kStops[upper].bits)
    ++upper;
  const Stop& from = kStops[upper - 1];
  const Stop& to = kStops[upper];
  const double t = (bits - from.bits) / (to.bits - from.bits);
  std::string colour = "#";
  for (std::size_t channel = 0; channel < 3; ++channel) {
    const auto level = static_cast<unsigned>(
        std::lround(from.rgb[channel] + t * (to.rgb[channel] - from.rgb[channel])));
    colour += "0123456789abcdef"[level / 16];
    colour += "0123456789abcdef"[level % 16];
  }
  return colour;
}

}  // namespace tevlan::trace
