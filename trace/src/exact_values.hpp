// Exact values of the run's numbers, and their text in the trace.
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

// "p/q" in lowest terms with q > 1, or "p"; negative with a leading '-'.
[[nodiscard]] std::string RationalText(const mpq_class& value);

// The single nearest to `value`, ties to even, subnormals included; none where the rounded
// magnitude reaches 2^128.
[[nodiscard]] std::optional<single> NearestSingle(const mpq_class& value);
// The double nearest to `value`, ties to even; none beyond the double range.
[[nodiscard]] std::optional<double> NearestDouble(const mpq_class& value);

// Lower-case hex without 0x: 8 digits of a single, 20 of a working value in the 80-bit
// layout (sign and biased exponent, then the significand with its integer bit).
[[nodiscard]] std::string SingleHex(single value);
[[nodiscard]] std::string ExtendedHex(Working value);

// JSON numbers: a single's shortest decimal that reads back as it, and a double's.
[[nodiscard]] std::string SingleNumber(single value);
[[nodiscard]] std::string DoubleNumber(double value);

// `to` minus `from` counted in representable singles, +0 and -0 being one.
[[nodiscard]] std::int64_t SinglesBetween(single from, single to);

}  // namespace tevlan::trace
