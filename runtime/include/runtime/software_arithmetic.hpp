// SPDX-License-Identifier: MIT

// These are the rounding operations of the working format, carried out in software on the
// fields of the values. The run uses them when NO87 asks for it, and a build whose
// `long double` is not the 80-bit format has no other. Each gives the result the 80-bit
// hardware gives, faults included, bit for bit.
#pragma once

#include <cstdint>

#include "runtime/working_fields.hpp"

namespace tevlan::software {

// Each rounds the exact result once to a 64-bit significand, to nearest with ties to even, in
// the exponent range of the working format; an infinite result is the overflow fault. The
// quotient of a non-zero value by zero is the zero-divide fault, and 0 / 0 is the invalid
// operation.
[[nodiscard]] WorkingParts Add(const WorkingParts& a, const WorkingParts& b);
[[nodiscard]] WorkingParts Subtract(const WorkingParts& a, const WorkingParts& b);
[[nodiscard]] WorkingParts Multiply(const WorkingParts& a, const WorkingParts& b);
[[nodiscard]] WorkingParts Divide(const WorkingParts& a, const WorkingParts& b);

// StoreSingle gives the bits of the store into a single. It rounds to 24 bits, to nearest with
// ties to even, and below the normal range to a multiple of 2^-149; a rounded magnitude of
// 2^128 or more is the overflow fault.
[[nodiscard]] std::uint32_t StoreSingle(const WorkingParts& w);

// Rounds to an integer, to nearest with ties to even; outside -32768..32767, or not finite,
// the invalid-operation fault.
[[nodiscard]] std::int16_t ToSubscript(const WorkingParts& w);

// Rounds once to binary64, to nearest with ties to even; below its range to a subnormal or a
// zero, above it to an infinity.
[[nodiscard]] double RoundToDouble(const WorkingParts& w);

}  // namespace tevlan::software
