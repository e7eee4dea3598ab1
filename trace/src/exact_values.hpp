// SPDX-License-Identifier: MIT

// The run's numbers are given exact values here, and the text the trace shows them with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <gmpxx.h>

#include "runtime/single.hpp"
#include "runtime/working.hpp"

namespace tevlan::trace {

[[nodiscard]] mpq_class ExactValue(single value);
[[nodiscard]] mpq_class ExactValue(Working value);

// A rational is written "p/q" in lowest terms with q > 1, or "p", and a negative one with a
// leading '-'.
[[nodiscard]] std::string RationalText(const mpq_class& value);

// NearestSingle rounds to nearest with ties to even, subnormals included, and gives none where
// the rounded magnitude reaches 2^128.
[[nodiscard]] std::optional<single> NearestSingle(const mpq_class& value);
// NearestDouble rounds to nearest with ties to even, and gives none beyond the double range.
[[nodiscard]] std::optional<double> NearestDouble(const mpq_class& value);

// The hex text is lower-case without 0x. A single has 8 digits, and a working value 20 in the
// 80-bit layout (sign and biased exponent, then the significand with its integer bit).
[[nodiscard]] std::string SingleHex(single value);
[[nodiscard]] std::string ExtendedHex(Working value);

// A JSON number is the shortest decimal that reads back as the same single, or double.
[[nodiscard]] std::string SingleNumber(single value);
[[nodiscard]] std::string DoubleNumber(double value);

// The distance from `from` to `to` is counted in representable singles, with +0 and -0 as one.
[[nodiscard]] std::int64_t SinglesBetween(single from, single to);

}  // namespace tevlan::trace
