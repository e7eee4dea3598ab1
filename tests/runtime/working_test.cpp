// SPDX-License-Identifier: MIT

// These tests check the evaluation rule of the working format: one rounding to 64 bits per
// operation, a second rounding to 24 bits at the store, and the faults that end a statement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/fault.hpp"
#include "runtime/fp_environment.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime/single.hpp"
#include "runtime/working.hpp"

namespace tevlan {
namespace {

single Exact(double v) {
  const auto f = static_cast<float>(v);
  EXPECT_EQ(static_cast<double>(f), v) << "test operand is not a single";
  return single::FromFloat(f);
}

// m * 2^e exactly, as a working value.
constexpr Working Dyadic(std::uint64_t m, int e) {
  return Working::FromParts({.significand = m, .exponent = e + 63});
}

// Each case runs on the processor's arithmetic and on the software one that NO87 selects, so
// that both meet every edge below, not only what the random comparison of the two samples.
class WorkingFormat : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { UseSoftwareArithmetic(GetParam()); }
  void TearDown() override { UseSoftwareArithmetic(false); }
};

// The run-time error a computation raises, or nullopt when it completes.
template <typename F>
std::optional<ErrorCode> ErrorOf(F&& computation) {
  try {
    computation();
  } catch (const RunTimeError& error) {
    return error.code();
  }
  return std::nullopt;
}

TEST_P(WorkingFormat, DifferenceOfProductRoundsTwice) {
  // The exact result lies 2^-66 below the midpoint between 1 + 2^-23 and 1 + 2^-22; rounding
  // to 64 bits lands on the midpoint and the store takes the even neighbour.
  const single a = Exact(1 + std::ldexp(1.0, -23));
  const single b = Exact(std::ldexp(1.0, -12) * (1 + std::ldexp(1.0, -21)));
  const single c = Exact(-std::ldexp(1.0, -12) * (1 - std::ldexp(1.0, -21)));
  single result;
  result = a - b * c;
  EXPECT_EQ(result.value(), 1 + std::ldexp(1.0F, -22));
}

TEST_P(WorkingFormat, ProductIsNotRoundedToSingleBeforeTheDifference) {
  const single a = Exact(1);
  const single b = Exact(1 + std::ldexp(1.0, -12));
  single result;
  result = a - b * b;
  EXPECT_EQ(result.value(), -(std::ldexp(1.0F, -11) + std::ldexp(1.0F, -24)));
}

struct StoreCase {
  const char* name;
  Working value;
  std::optional<float> stored;  // Nullopt stands for the overflow error.
};

TEST_P(WorkingFormat, StoreRoundsToSingleAndFaultsOnlyOnOverflow) {
  // The largest single is (2^24 - 1) * 2^104.
  const float largest = std::ldexp(static_cast<float>((1U << 24U) - 1), 104);
  const float tiny = std::ldexp(1.0F, -149);
  const StoreCase cases[] = {
      {"2^127 * 2", Dyadic(1, 128), std::nullopt},
      {"largest + 2^102", Dyadic((((1U << 24U) - 1) << 2U) + 1, 102), largest},
      {"2^128 - 2^103 rounds to even 2^128", Dyadic((1U << 25U) - 1, 103), std::nullopt},
      {"-(2^128 - 2^103)", -Dyadic((1U << 25U) - 1, 103), std::nullopt},
      {"2^-130 is an exact subnormal", Dyadic(1, -130), std::ldexp(1.0F, -130)},
      {"0.75 * 2^-149", Dyadic(3, -151), tiny},
      {"-0.75 * 2^-149", -Dyadic(3, -151), -tiny},
      {"2^-150 ties to even zero", Dyadic(1, -150), 0.0F},
      {"-2^-150 ties to even zero", -Dyadic(1, -150), -0.0F},
      {"2^-160", Dyadic(1, -160), 0.0F},
      {"just below 2^-126 rounds up to normal", Dyadic((1U << 25U) - 1, -151),
       std::ldexp(1.0F, -126)},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    single s;
    const auto error = ErrorOf([&] { s = c.value; });
    if (c.stored) {
      EXPECT_EQ(error, std::nullopt);
      EXPECT_EQ(s.bits(), single::FromFloat(*c.stored).bits());
    } else {
      EXPECT_EQ(error, kErrorOverflow);
    }
  }
}

// Terms over singles stay far inside the working range whatever the singles, while working
// values reach its ends: both must give the exact rounded value or the fault, the first
// also beyond the single range until the store.
TEST_P(WorkingFormat, TermsComputeToTheEndsOfTheRanges) {
  const single largest = single::FromFloat(std::ldexp(static_cast<float>((1U << 24U) - 1), 104));
  const single minus_largest = single::FromBits(largest.bits() | 0x8000'0000U);
  const Working near_top = Dyadic(1, 16000);
  struct Case {
    const char* name;
    std::function<void(single&)> statement;
    std::optional<float> stored;  // nullopt: the overflow fault
  };
  const Case cases[] = {
      {"a product of singles past the single range, brought back by a quotient",
       [&](single& q) { q = largest * largest / largest; }, largest.value()},
      {"a difference of products past the single range, divided to twice the largest",
       [&](single& q) { q = (largest * largest - minus_largest * largest) / largest; },
       std::nullopt},
      {"a sum of singles past the single range faults at the store",
       [&](single& q) { q = largest + largest; }, std::nullopt},
      {"a difference of singles past the single range faults at the store",
       [&](single& q) { q = largest - minus_largest; }, std::nullopt},
      {"a product of working values past the working range",
       [&](single& q) { q = near_top * near_top; }, std::nullopt},
      {"a sum of working values past the working range",
       [&](single& q) { q = (near_top * Dyadic(1, 383)) + (near_top * Dyadic(1, 383)); },
       std::nullopt},
  };
  // A working value past the range never becomes a value, also where nothing stores it.
  EXPECT_EQ(ErrorOf([&] { (void)(Working(near_top * near_top) <= near_top); }), kErrorOverflow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    single q;
    const auto error = ErrorOf([&] { c.statement(q); });
    if (c.stored) {
      EXPECT_EQ(error, std::nullopt);
      EXPECT_EQ(q.bits(), single::FromFloat(*c.stored).bits());
    } else {
      EXPECT_EQ(error, kErrorOverflow);
    }
  }
}

TEST_P(WorkingFormat, DivisionFaults) {
  const single one = Exact(1);
  const single minus_one = Exact(-1);
  const single zero;
  const single minus_zero = single::FromBits(0x80000000U);
  single q;
  EXPECT_EQ(ErrorOf([&] { q = one / zero; }), kErrorDivisionByZero);
  EXPECT_EQ(ErrorOf([&] { q = minus_one / zero; }), kErrorDivisionByZero);
  EXPECT_EQ(ErrorOf([&] { q = one / minus_zero; }), kErrorDivisionByZero);
  EXPECT_EQ(ErrorOf([&] { q = zero / zero; }), kErrorOverflow);
  EXPECT_EQ(ErrorOf([&] { q = zero / minus_zero; }), kErrorOverflow);
  EXPECT_EQ(ErrorOf([&] { q = one / one; }), std::nullopt);
  EXPECT_EQ(q.value(), 1.0F);
}

TEST_P(WorkingFormat, SubscriptRoundsToNearestEvenWithinSixteenBits) {
  const struct {
    double value;
    std::optional<std::int16_t> subscript;
  } cases[] = {
      {2.5, 2},      {3.5, 4},           {-0.5, 0},    {-2.5, -2},  {1.5, 2}, {32767, 32767},
      {32767.5, {}}, {-32768.5, -32768}, {-32769, {}}, {40000, {}}, {0, 0},   {10.4999, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto check = [&](auto convert) {
      std::int16_t subscript = 0;
      const auto error = ErrorOf([&] { subscript = convert(); });
      if (c.subscript) {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_EQ(subscript, *c.subscript);
      } else {
        EXPECT_EQ(error, kErrorOverflow);
      }
    };
    check([&] { return ToSubscript(Working::FromDouble(c.value)); });
    // A counter loaded from a single takes the single's own path; it must agree.
    const auto as_float = static_cast<float>(c.value);
    if (static_cast<double>(as_float) == c.value) check([&] { return ToSubscript(as_float); });
  }
  const float huge = 3e38F;
  EXPECT_EQ(ErrorOf([&] { (void)ToSubscript(huge); }), kErrorOverflow);
  EXPECT_EQ(ErrorOf([&] { (void)ToSubscript(-huge); }), kErrorOverflow);
  EXPECT_EQ(ErrorOf([&] { (void)ToSubscript(Working::FromFloat(huge)); }), kErrorOverflow);
}

TEST_P(WorkingFormat, ComparisonIsExactAndZerosAreEqual) {
  const single minus_zero = single::FromBits(0x80000000U);
  EXPECT_EQ(Compare(minus_zero, single{}), Comparison::kEqual);
  EXPECT_EQ(Compare(Exact(1), Exact(2)), Comparison::kLess);
  // 1 + 2^-40 is not a single but is a working value: the comparison must not round it.
  EXPECT_EQ(Compare(Working::FromDouble(1 + std::ldexp(1.0, -40)), Exact(1)), Comparison::kGreater);
}

// Singles compared with each other give what their working values give.
TEST_P(WorkingFormat, SinglesCompareAsTheirWorkingValues) {
  const single values[] = {
      single::FromBits(0x80000000U),  // -0
      single{},
      single::FromBits(0x00000001U),  // the smallest subnormal
      single::FromBits(0x80000001U),
      Exact(1),
      single::FromBits(0x3F800001U),  // the next single above 1
      Exact(-1),
      Exact(10),
      single::FromBits(0x7F7FFFFFU),  // the largest
      single::FromBits(0xFF7FFFFFU),
  };
  for (const single x : values) {
    for (const single y : values) {
      SCOPED_TRACE(std::to_string(x.bits()) + " against " + std::to_string(y.bits()));
      const Working wx = x;
      const Working wy = y;
      EXPECT_EQ(x == y, wx == wy);
      EXPECT_EQ(x <= y, wx <= wy);
      EXPECT_EQ(x >= y, wx >= wy);
    }
  }
}

// A step's sum or difference with a single stores without the overflow check: it must store
// the bits that the checked store of the same sum of two singles gives, and never fault, also
// at the ends of the single range, where a sum of two singles does.
TEST_P(WorkingFormat, AStepFromASingleStoresAsTheCheckedSum) {
  constexpr Step kSteps[] = {Step::FromFloat(1.0F), Step::FromFloat(-1.0F), Step::FromFloat(0.5F),
                             Step::FromFloat(-0.25F), Step::FromFloat(0.0F)};
  const single values[] = {
      single{},
      single::FromBits(0x80000000U),  // -0
      single::FromBits(0x00000001U),  // the smallest subnormal
      Exact(1),
      Exact(-1),
      Exact(10),
      Exact(0.5),
      Exact(16777216),  // 2^24, where a step of 1 is a tie
      Exact(16777215),
      Exact(-16777216),
      single::FromBits(0x3F800001U),  // the next single above 1
      single::FromBits(0x7F7FFFFFU),  // the largest
      single::FromBits(0xFF7FFFFFU),
  };
  for (const single x : values) {
    for (const Step step : kSteps) {
      SCOPED_TRACE(std::to_string(x.bits()) + " and the step " + std::to_string(step.bits()));
      const single as_single = step;
      single checked_sum;
      single checked_difference;
      single sum;
      single difference;
      EXPECT_EQ(ErrorOf([&] { checked_sum = x + as_single; }), std::nullopt);
      EXPECT_EQ(ErrorOf([&] { checked_difference = x - as_single; }), std::nullopt);
      EXPECT_EQ(ErrorOf([&] { sum = x + step; }), std::nullopt);
      EXPECT_EQ(ErrorOf([&] { difference = x - step; }), std::nullopt);
      EXPECT_EQ(sum.bits(), checked_sum.bits());
      EXPECT_EQ(difference.bits(), checked_difference.bits());
    }
  }
  const single largest = single::FromBits(0x7F7FFFFFU);
  single q;
  q = largest + Step::FromFloat(1.0F);
  EXPECT_EQ(q.bits(), largest.bits());
  q = Exact(16777216) + Step::FromFloat(1.0F);
  EXPECT_EQ(q.bits(), Exact(16777216).bits());
  q = Exact(3) + Step::FromFloat(-1.0F);
  EXPECT_EQ(q.bits(), Exact(2).bits());
}

std::string ArithmeticName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "software" : "hardware";
}

#if TEVLAN_SOFTWARE_FLOAT
// The software build has no other arithmetic to choose.
INSTANTIATE_TEST_SUITE_P(Arithmetics, WorkingFormat, ::testing::Values(true), ArithmeticName);
#else
INSTANTIATE_TEST_SUITE_P(Arithmetics, WorkingFormat, ::testing::Bool(), ArithmeticName);
#endif

TEST(Faults, TranslateToRunTimeErrorsInPrecedenceOrder) {
  const struct {
    Fault fault;
    std::uint16_t error;
  } table[] = {
      {Fault::kInvalidOperation, 6}, {Fault::kDenormalOperand, 5},    {Fault::kZeroDivide, 11},
      {Fault::kOverflow, 6},         {Fault::kUnderflow, 6},          {Fault::kPrecision, 5},
      {Fault::kNotProvided, 5},      {Fault::kNegativeSquareRoot, 5}, {Fault::kUnused, 6},
      {Fault::kStackFull, 5},        {Fault::kStackEmpty, 5},
  };
  for (const auto& row : table) {
    EXPECT_EQ(ErrorForFault(row.fault), ErrorCode{row.error}) << static_cast<int>(row.fault);
    EXPECT_EQ(ErrorOf([&] { RaiseFault(row.fault); }), ErrorCode{row.error});
  }
  EXPECT_EQ(SelectFault(FaultSet(Fault::kZeroDivide) | Fault::kInvalidOperation),
            Fault::kInvalidOperation);
  EXPECT_EQ(SelectFault(FaultSet(Fault::kPrecision) | Fault::kOverflow), Fault::kOverflow);
  EXPECT_EQ(SelectFault(FaultSet(Fault::kNotProvided) | Fault::kUnderflow), Fault::kUnderflow);
  EXPECT_EQ(SelectFault(FaultSet(Fault::kStackFull) | Fault::kStackEmpty), Fault::kStackEmpty);
}

}  // namespace
}  // namespace tevlan
