// SPDX-License-Identifier: MIT

// The software arithmetic as an arithmetic of working values, whatever holds them: it takes
// each operand's fields, computes on them in software and gives the result back as a working
// value. Both representations of the working format compute with this one adapter, the native
// one when NO87 asks for it and the one held as fields always, so the two can never differ in
// what the software arithmetic does.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

#include "runtime/software_arithmetic.hpp"
#include "runtime/working_fields.hpp"

namespace tevlan {

// A representation of the working format must give its fields and be made from any of them.
template <typename Value>
concept HoldsWorkingFields = requires(const Value value, const WorkingParts parts) {
  { value.Parts() } -> std::same_as<WorkingParts>;
  { Value::FromFields(parts) } -> std::same_as<Value>;
};

// Where the processor's arithmetic computes the run and this one only when NO87 asks for it,
// this one stays out of line and cold, so that the hardware path keeps its operands in
// registers; where this is the only arithmetic, it is inlined like any other code.
#if TEVLAN_SOFTWARE_FLOAT
#define TEVLAN_SOFTWARE_PATH
#else
#define TEVLAN_SOFTWARE_PATH gnu::cold, gnu::noinline
#endif

template <HoldsWorkingFields Value>
struct SoftwareArithmeticOn {
  [[TEVLAN_SOFTWARE_PATH]] static Value Add(Value a, Value b) {
    return Value::FromFields(software::Add(a.Parts(), b.Parts()));
  }
  [[TEVLAN_SOFTWARE_PATH]] static Value Subtract(Value a, Value b) {
    return Value::FromFields(software::Subtract(a.Parts(), b.Parts()));
  }
  [[TEVLAN_SOFTWARE_PATH]] static Value Multiply(Value a, Value b) {
    return Value::FromFields(software::Multiply(a.Parts(), b.Parts()));
  }
  // The software operations find their faults themselves, finite result or not.
  static Value Add(Value a, Value b, FiniteResult /*finite*/) { return Add(a, b); }
  static Value Subtract(Value a, Value b, FiniteResult /*finite*/) { return Subtract(a, b); }
  static Value Multiply(Value a, Value b, FiniteResult /*finite*/) { return Multiply(a, b); }
  [[TEVLAN_SOFTWARE_PATH]] static Value Divide(Value a, Value b) {
    return Value::FromFields(software::Divide(a.Parts(), b.Parts()));
  }
  [[TEVLAN_SOFTWARE_PATH]] static Comparison Compare(Value x, Value y) {
    return fields::Compare(x.Parts(), y.Parts());
  }
  [[TEVLAN_SOFTWARE_PATH]] static double RoundToDouble(Value w) {
    return software::RoundToDouble(w.Parts());
  }
  [[TEVLAN_SOFTWARE_PATH]] static float RoundToSingle(Value w) {
    return std::bit_cast<float>(software::StoreSingle(w.Parts()));
  }
  static float RoundToSingle(Value w, FiniteResult /*finite*/) { return RoundToSingle(w); }
  [[TEVLAN_SOFTWARE_PATH]] static std::int16_t ToSubscript(Value w) {
    return software::ToSubscript(w.Parts());
  }
  [[TEVLAN_SOFTWARE_PATH]] static std::int16_t ToSubscript(float f) {
    return software::ToSubscript(fields::FromFloatBits(std::bit_cast<std::uint32_t>(f)));
  }
};

#undef TEVLAN_SOFTWARE_PATH

}  // namespace tevlan
