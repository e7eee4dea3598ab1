// SPDX-License-Identifier: MIT

// Arithmetic faults have codes and a precedence, and each becomes a run-time error.
//
// The hardware never traps: every operation checks its own conditions and reports them
// here, so a fault is raised at a known place, the same on every machine.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/error_code.hpp"

namespace tevlan {

enum class Fault : std::uint8_t {
  kInvalidOperation = 0x81,
  kDenormalOperand = 0x82,
  kZeroDivide = 0x83,
  kOverflow = 0x84,
  kUnderflow = 0x85,
  kPrecision = 0x86,
  kNotProvided = 0x87,
  kNegativeSquareRoot = 0x88,
  kUnused = 0x89,
  kStackFull = 0x8A,
  kStackEmpty = 0x8B,
};

inline constexpr int kFaultCount = 11;

// This table gives the run-time error of each fault code and is indexed by code - 0x81.
inline constexpr std::array<ErrorCode, kFaultCount> kFaultErrors = {
    kErrorOverflow,             // 0x81 invalid operation
    kErrorIllegalFunctionCall,  // 0x82 denormal operand (masked)
    kErrorDivisionByZero,       // 0x83 zero divide
    kErrorOverflow,             // 0x84 overflow
    kErrorOverflow,             // 0x85 underflow (masked)
    kErrorIllegalFunctionCall,  // 0x86 precision (masked)
    kErrorIllegalFunctionCall,  // 0x87 operation not provided
    kErrorIllegalFunctionCall,  // 0x88 square root of a negative number
    kErrorOverflow,             // 0x89 raised by no operation
    kErrorIllegalFunctionCall,  // 0x8A evaluation stack full
    kErrorIllegalFunctionCall,  // 0x8B evaluation stack empty
};

// When one operation meets several conditions, the first of these is the one reported.
inline constexpr std::array<Fault, 9> kFaultPrecedence = {
    Fault::kStackEmpty,       Fault::kStackFull,  Fault::kNegativeSquareRoot,
    Fault::kInvalidOperation, Fault::kZeroDivide, Fault::kOverflow,
    Fault::kUnderflow,        Fault::kPrecision,  Fault::kNotProvided,
};

// A fault set holds the conditions that one operation meets, one bit per fault code.
class FaultSet {
 public:
  constexpr FaultSet() = default;
  constexpr FaultSet(Fault fault) : bits_(Bit(fault)) {}  // NOLINT(google-explicit-constructor)
  constexpr FaultSet& operator|=(FaultSet other) {
    bits_ |= other.bits_;
    return *this;
  }
  friend constexpr FaultSet operator|(FaultSet a, FaultSet b) { return a |= b; }
  [[nodiscard]] constexpr bool Contains(Fault fault) const { return (bits_ & Bit(fault)) != 0; }
  [[nodiscard]] constexpr bool Empty() const { return bits_ == 0; }

 private:
  static constexpr std::uint16_t Bit(Fault fault) {
    return static_cast<std::uint16_t>(1U << (static_cast<unsigned>(fault) - 0x81U));
  }
  std::uint16_t bits_ = 0;
};

[[nodiscard]] constexpr ErrorCode ErrorForFault(Fault fault) {
  return kFaultErrors[static_cast<std::size_t>(static_cast<unsigned>(fault) - 0x81U)];
}

// SelectFault gives the fault that a non-empty set of conditions is reported as.
[[nodiscard]] constexpr Fault SelectFault(FaultSet conditions) {
  for (Fault fault : kFaultPrecedence) {
    if (conditions.Contains(fault)) return fault;
  }
  return Fault::kUnused;
}

// These raise the run-time error of the fault and never return.
[[noreturn]] void RaiseFault(Fault fault);
[[noreturn]] void RaiseFaults(FaultSet conditions);

}  // namespace tevlan
