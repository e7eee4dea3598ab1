// SPDX-License-Identifier: MIT

// These tests hold the trace's solution record against an independent reference: the exact solution
// by Cramer's rule, the inverse by cofactors, and the roundings of the row reduction in MPFR.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "runtime/fp_environment.hpp"
#include "solution_record.hpp"
#include "solution_reference.hpp"

namespace tevlan {
namespace {

using reference::System;

// The Hilbert matrix of order 10 as typed to seven significant digits (.3333333, .1428571,
// ...), each entry the single nearest to its decimal, and b the singles nearest to its row
// sums, so that x is near all ones.
System TypedHilbert() {
  // Each entry is 1/k for k from 1 to 19, and the work stays in exact integers and rationals until
  // the single rounding to a float, so no double arithmetic can disturb the digits.
  constexpr std::size_t kOrder = 10;
  System system{std::vector<std::vector<float>>(kOrder), std::vector<float>(kOrder)};
  for (std::size_t i = 0; i < kOrder; ++i) {
    mpq_class row_sum = 0;
    for (std::size_t j = 0; j < kOrder; ++j) {
      const auto k = static_cast<unsigned long>(i + j + 1);
      // 1/k to seven significant digits: q / 10^e with 10^6 <= q < 10^7.
      mpz_class power = 1;
      // The loop finds the first power of ten that gives the quotient seven digits. For k = 3 it
      // stops at 10^7, since 10^6 is less than 3,000,000.
      while (power < k * 1'000'000UL)
        power *= 10;
      if (power >= k * 10'000'000UL) power /= 10;
      // Adding k before dividing by 2k rounds power / k to the nearest integer instead of cutting
      // it off. For k = 3 this is 20,000,003 / 6, which gives q = 3333333 and the entry .3333333.
      const mpz_class q = (2 * power + k) / (2 * k);
      const float entry = reference::NearestFloat(mpq_class(q, power));
      system.a[i].push_back(entry);
      // The sum takes the rounded single and not 1/k, and it is exact, so b is rounded once, from
      // the true row sum of the matrix that is really entered.
      row_sum += mpq_class(static_cast<double>(entry));
    }
    system.b[i] = reference::NearestFloat(row_sum);
  }
  return system;
}

struct SystemCase {
  const char* name;
  System system;
};

// Some tests pick their system by position: the front, [1] and [3]. A new case must therefore not
// move Typical, ZeroPivot or SingularStopped. The list is built on the first call and shared by
// later ones.
const std::vector<SystemCase>& SystemCases() {
  static const std::vector<SystemCase> cases = {
      {"Typical", {{{2, 1}, {1, 3}}, {3, 5}}},
      // The program stops at 0 / 0; one exchange solves it exactly.
      {"ZeroPivot", {{{0, 1}, {1, 1}}, {1, 2}}},
      {"TinyPivot", {{{1E-7F, 1}, {1, 1}}, {1, 2}}},
      // Singular and stopped by 0 / 0 with pivoting too.
      {"SingularStopped", {{{1, 2}, {2, 4}}, {3, 6}}},
      // Singular, but the rounding of 7/3 leaves a pivot that is not zero, so both complete.
      {"SingularCompleted", {{{3, 7}, {6, 14}}, {1, 2}}},
      // A store beyond the singles in the first step, with the first of equal pivots taken.
      {"OverflowingStore", {{{1E-30F, 1E30F}, {1E-30F, 1}}, {1, 1}}},
      // Not symmetric, so that a norm of columns is not taken for one of rows; exchanges in
      // the first and the second step.
      // One unknown whose exact value is beyond the singles: its nearest is null.
      {"OneUnknownBeyondTheSingles", {{{1E-30F}}, {1E30F}}},
      {"Unsymmetric", {{{2, -1, 0.5F}, {-4, 3, 7}, {1, 0.25F, -6}}, {1, -2, 3}}},
      {"TypedHilbert", TypedHilbert()},
  };
  return cases;
}

// Shifts the indices by one: the reference counts rows and columns from 0, while the record's
// input is filled from 1, so a[0][0] here goes to a[1][1] there.
trace::EnteredSystem Entered(const System& system) {
  trace::EnteredSystem entered;
  entered.n = system.n();
  for (std::size_t i = 0; i < system.n(); ++i) {
    for (std::size_t k = 0; k < system.n(); ++k)
      entered.a[i + 1][k + 1] = single::FromFloat(system.a[i][k]);
    entered.b[i + 1] = single::FromFloat(system.b[i]);
  }
  return entered;
}

// Makes the same shift for a solution vector. A missing vector stays missing, which is how a
// stopped reduction reaches the record, and the elements outside 1..n keep their value-initialized
// state.
std::optional<trace::SingleVector> Singles(const std::optional<std::vector<float>>& values) {
  if (!values) return std::nullopt;
  trace::SingleVector singles{};
  for (std::size_t i = 0; i < values->size(); ++i)
    singles[i + 1] = single::FromFloat((*values)[i]);
  return singles;
}

// The record of a system whose X is what the program's reduction gives, as the run hands it.
std::string RecordOf(const System& system) {
  // The reduction runs without row exchanges here. When it stops on a fault, x is empty but the
  // largest magnitude reached up to then is still passed on.
  const reference::Reduction program = reference::Reduce(system, false);
  return trace::SolutionRecord(
      {Entered(system), Singles(program.x), single::FromFloat(program.largest_forward_magnitude)});
}

// The expected text, written here without the code under test.

std::string Hex(float value) {
  // Eight hex digits and the terminating null that snprintf writes. The digits are the bit pattern
  // of the float, so 1.0 gives 3f800000 and two values compare equal only bit for bit.
  std::array<char, 9> text{};
  std::snprintf(text.data(), text.size(), "%08x", std::bit_cast<std::uint32_t>(value));
  return text.data();
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, such
// as 3.2 or 1. It adds no terminating null, so the string is cut at result.ptr.
std::string Number(double value) {
  std::array<char, 40> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), result.ptr};
}

// The quotient stays rational up to this point and is rounded to a double once, so the expected
// figure carries no error from intermediate steps.
std::string Ratio(const std::optional<mpq_class>& ratio) {
  return ratio ? Number(reference::NearestDoubleOf(*ratio)) : "null";
}

// Writes a JSON array, each element through `text`, which has to supply any quotes itself. A
// missing vector becomes null and not [], so "no result" stays distinct from an empty one.
template <typename T, typename Text>
std::string List(const std::optional<std::vector<T>>& values, Text text) {
  if (!values) return "null";
  std::string list = "[";
  for (const T& value : *values) {
    // The opening bracket is already in the list, so a size above 1 means that an element precedes
    // this one.
    if (list.size() > 1) list += ',';
    list += text(value);
  }
  list += ']';
  return list;
}

// Nothing is escaped. That suffices for hex digits and for rationals such as -4/5, but not for
// text holding quotes or backslashes.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  quoted.append(text).append("\"");
  return quoted;
}

// Float to double to rational loses nothing, so every figure derived from these values is exact.
std::vector<mpq_class> Exact(const std::vector<float>& values) {
  std::vector<mpq_class> exact;
  exact.reserve(values.size());
  for (float value : values)
    exact.emplace_back(static_cast<double>(value));
  return exact;
}

// The maximum norm of a vector: its largest absolute value, and 0 for an empty one. The cast to
// mpq_class is needed because abs gives a GMP expression, while std::max wants two arguments of
// one type.
mpq_class Norm(const std::vector<mpq_class>& v) {
  mpq_class largest = 0;
  for (const mpq_class& value : v)
    largest = std::max(largest, mpq_class(abs(value)));
  return largest;
}

// The matching matrix norm, the largest sum of absolute values along a row. For {{2, 1}, {1, 3}}
// the sums are 3 and 4, so the norm is 4.
mpq_class Norm(const std::vector<std::vector<mpq_class>>& m) {
  mpq_class largest = 0;
  for (const auto& row : m) {
    mpq_class sum = 0;
    for (const mpq_class& value : row)
      sum += abs(value);
    largest = std::max(largest, sum);
  }
  return largest;
}

// Computes the norm of (computed - exact) over the norm of exact. There is no figure when either
// solution is missing or when the exact one is all zeros, which would divide by zero.
std::optional<mpq_class> ForwardError(const std::optional<std::vector<float>>& computed,
                                      const std::optional<std::vector<mpq_class>>& exact) {
  if (!computed || !exact || Norm(*exact) == 0) return std::nullopt;
  std::vector<mpq_class> difference = Exact(*computed);
  for (std::size_t i = 0; i < difference.size(); ++i)
    difference[i] -= (*exact)[i];
  return mpq_class(Norm(difference) / Norm(*exact));
}

// Maps floats to integers in numeric order, so that neighbors differ by 1 and a subtraction counts
// the singles between two values. 3f800000 and 3f800001 differ by 1, a negative value gets the
// negated magnitude, and both zeros map to 0. The 64-bit type keeps the difference of two such
// numbers from overflowing.
std::int64_t Ordered(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::int64_t magnitude = bits & 0x7FFFFFFFU;
  return (bits >> 31U) != 0 ? -magnitude : magnitude;
}

// Builds the whole line from the reference alone. Each figure depends only on what exists: those
// about x need a nonsingular system, those about the program's result need a reduction that ran to
// its end, and growth needs neither.
std::string ExpectedRecord(const System& system) {
  const std::size_t n = system.n();
  std::vector<std::vector<mpq_class>> a;
  for (const auto& row : system.a)
    a.push_back(Exact(row));
  const std::vector<mpq_class> b = Exact(system.b);
  const std::optional<std::vector<mpq_class>> x = reference::CramerSolution(system);
  const reference::Reduction program = reference::Reduce(system, false);
  const reference::Reduction pivoted = reference::Reduce(system, true);

  std::optional<std::vector<float>> nearest;
  if (x) {
    nearest.emplace();
    for (const mpq_class& value : *x)
      nearest->push_back(reference::NearestFloat(value));
  }
  std::optional<std::vector<std::string>> ulps;
  // A distance needs both ends, so the whole list is null unless the exact and the computed
  // solution both exist. `nearest` is filled whenever x is, which makes the dereferences below
  // valid.
  if (x && program.x) {
    ulps.emplace();
    for (std::size_t i = 0; i < n; ++i) {
      // A component whose nearest single is infinite gets null in its own place, so the other
      // positions still line up with the unknowns.
      ulps->push_back(std::isinf((*nearest)[i])
                          ? "null"
                          : std::to_string(Ordered((*program.x)[i]) - Ordered((*nearest)[i])));
    }
  }
  std::optional<std::vector<mpq_class>> residual;
  std::optional<mpq_class> backward_error;
  if (program.x) {
    const std::vector<mpq_class> computed = Exact(*program.x);
    // The residual b - Ax of the computed x, in exact arithmetic. For the typical system the
    // second component is 5 - x1 - 3 x2 with the rounded singles, which leaves 2^-24, the
    // 1/16777216 in the fixture.
    residual = b;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t k = 0; k < n; ++k)
        (*residual)[i] -= a[i][k] * computed[k];
    }
    // The backward error is the norm of the residual over |A| |x| + |b|. In the typical system
    // this is 2^-24 / (4 * 1.4 + 5), about 5.62e-9. The denominator is zero only when b is zero
    // and A or x is too, and then there is no figure.
    const mpq_class denominator = Norm(a) * Norm(computed) + Norm(b);
    if (denominator != 0) backward_error = Norm(*residual) / denominator;
  }
  std::optional<mpq_class> condition;
  // The condition is the norm of A times that of its inverse, and it stays null for a singular
  // matrix. For the typical system it is 4 * 4/5 = 3.2.
  if (const auto inverse = reference::CofactorInverse(system)) condition = Norm(a) * Norm(*inverse);
  const mpq_class entered_largest = [&] {
    mpq_class largest = 0;
    for (const auto& row : a)
      largest = std::max(largest, Norm(row));
    return largest;
  }();
  std::optional<mpq_class> growth;
  // The reduction's maximum starts from the entered entries, so growth is at least 1, even when
  // the program stopped at its first division.
  if (entered_largest != 0)
    growth = mpq_class(static_cast<double>(program.largest_forward_magnitude)) / entered_largest;

  // The nearest single of a value beyond the singles is none.
  const auto hex = [](float value) { return std::isinf(value) ? "null" : Quoted(Hex(value)); };
  const auto rational = [](const mpq_class& value) { return Quoted(value.get_str()); };
  const auto text = [](const std::string& value) { return value; };
  std::string fault = "null";
  if (pivoted.fault) {
    fault = "{\"error\":" + std::to_string(pivoted.fault->error) + ",\"cause\":\"" +
            pivoted.fault->cause + "\"}";
  }
  // The comparison is between strings, so the order of the keys and the lack of spaces are part of
  // what is expected.
  return std::string("{\"record\":\"solution\",\"status\":") + (x ? "\"unique\"" : "\"singular\"") +
         ",\"exact\":" + List(x, rational) + ",\"nearest\":" + List(nearest, hex) +
         ",\"computed\":" + List(program.x, hex) + ",\"ulps_from_nearest\":" + List(ulps, text) +
         ",\"residual\":" + List(residual, rational) +
         ",\"backward_error\":" + Ratio(backward_error) +
         ",\"forward_error\":" + Ratio(ForwardError(program.x, x)) +
         ",\"condition\":" + Ratio(condition) + ",\"growth\":" + Ratio(growth) +
         ",\"pivoting\":{\"computed\":" + List(pivoted.x, hex) + ",\"fault\":" + fault +
         ",\"forward_error\":" + Ratio(ForwardError(pivoted.x, x)) + "}}";
}

// The replay of the row reduction computes in the run's arithmetic: every case under both.
class SolutionRecordArithmetic : public ::testing::TestWithParam<bool> {
 protected:
  // The choice of arithmetic outlives the test that makes it, so TearDown sets it back to false
  // for whatever runs next.
  void SetUp() override { UseSoftwareArithmetic(GetParam()); }
  void TearDown() override { UseSoftwareArithmetic(false); }
};

// Names the two instances, so that a failure reports /Software or /Hardware in place of an index.
std::string ArithmeticName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Software" : "Hardware";
}

// The one test against a literal line. It does not go through ExpectedRecord, so a mistake shared
// by the record and the reference's formatting would still show here.
TEST_P(SolutionRecordArithmetic, TypicalSystemIsTheWholeFixtureLine) {
  EXPECT_EQ(RecordOf(SystemCases().front().system),
            R"({"record":"solution","status":"unique","exact":["4/5","7/5"],)"
            R"("nearest":["3f4ccccd","3fb33333"],"computed":["3f4ccccd","3fb33333"],)"
            R"("ulps_from_nearest":[0,0],"residual":["0","1/16777216"],)"
            R"("backward_error":5.6230797463820095e-09,"forward_error":1.7029898507254463e-08,)"
            R"("condition":3.2,"growth":1,"pivoting":{"computed":["3f4ccccd","3fb33333"],)"
            R"("fault":null,"forward_error":1.7029898507254463e-08}})");
}

TEST_P(SolutionRecordArithmetic, EveryCaseMatchesTheIndependentReference) {
  for (const SystemCase& system_case : SystemCases()) {
    // EXPECT_EQ lets the loop go on after a mismatch, and the trace adds the name of the case to
    // each failure.
    SCOPED_TRACE(system_case.name);
    EXPECT_EQ(RecordOf(system_case.system), ExpectedRecord(system_case.system));
  }
}

// The first pivot is 0, so the plain reduction meets 0 / 0 and leaves its figures null. Exchanging
// the rows gives {1, 1 | 2} and {0, 1 | 1}, hence x = (1, 1) without rounding. The condition is 2
// * 2 = 4, from the inverse {{-1, 1}, {1, 0}}.
TEST_P(SolutionRecordArithmetic, PivotingSolvesTheZeroPivotExactly) {
  const std::string record = RecordOf(SystemCases()[1].system);
  EXPECT_NE(record.find(R"("exact":["1","1"],"nearest":["3f800000","3f800000"],"computed":null,)"
                        R"("ulps_from_nearest":null,"residual":null,"backward_error":null,)"
                        R"("forward_error":null,"condition":4,"growth":1,)"),
            std::string::npos)
      << record;
  EXPECT_NE(record.find(R"("pivoting":{"computed":["3f800000","3f800000"],"fault":null,)"
                        R"("forward_error":0}})"),
            std::string::npos)
      << record;
}

// The determinant is 1 * 4 - 2 * 2 = 0. With pivoting the row {2, 4 | 6} comes first and becomes
// {1, 2 | 3}. Subtracting it leaves a row of zeros, so the second step divides 0 by 0 and reports
// error 6.
TEST_P(SolutionRecordArithmetic, SingularSystemHasNoExactFigures) {
  const std::string record = RecordOf(SystemCases()[3].system);
  EXPECT_NE(record.find(R"({"record":"solution","status":"singular","exact":null,"nearest":null,)"),
            std::string::npos)
      << record;
  EXPECT_NE(record.find(R"("condition":null,)"), std::string::npos) << record;
  EXPECT_NE(
      record.find(R"("pivoting":{"computed":null,)"
                  R"("fault":{"error":6,"cause":"invalid operation"},"forward_error":null}})"),
      std::string::npos)
      << record;
}

// Bool() supplies false and true, so every TEST_P above runs once in each arithmetic.
INSTANTIATE_TEST_SUITE_P(BothArithmetics, SolutionRecordArithmetic, ::testing::Bool(),
                         ArithmeticName);

// Guards the test data itself. A condition near 3.6e9 times the rounding unit 2^-24 is about 215,
// far above 1, so this case stays one where the computed solution may be far from the exact one.
TEST(TypedHilbertSystem, IsConditionedAsIntended) {
  const System system = TypedHilbert();
  const auto inverse = reference::CofactorInverse(system);
  // An ASSERT and not an EXPECT, because the inverse is dereferenced below.
  ASSERT_TRUE(inverse);
  std::vector<std::vector<mpq_class>> a;
  for (const auto& row : system.a)
    a.push_back(Exact(row));
  const double condition = reference::NearestDoubleOf(Norm(a) * Norm(*inverse));
  EXPECT_GT(condition, 3.5E9);
  EXPECT_LT(condition, 3.7E9);
}

}  // namespace
}  // namespace tevlan
