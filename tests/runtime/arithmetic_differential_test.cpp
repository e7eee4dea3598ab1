// SPDX-License-Identifier: MIT

// These tests hold the software arithmetic against the 80-bit hardware: the same statements over
// the same random operands must give the same bits and the same faults. Operands come from every
// finite single pattern, with extra weight on the values where roundings go wrong: zeros,
// subnormals, the ends of the range, and operands that nearly cancel.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/number_scan.hpp"
#include "console/number_text.hpp"
#include "runtime/fp_environment.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime/single.hpp"
#include "runtime/working.hpp"

namespace tevlan {
namespace {

// Ten million statements in all, split so that the shards run in parallel; the whole sample
// stays within seconds under the sanitizers too.
constexpr int kShards = 4;
constexpr std::uint64_t kStatementsPerShape = 2'500'000;
constexpr std::uint64_t kConversionSample = 1'000'000;
constexpr std::uint64_t kWorkingSample = 1'000'000;
constexpr int kReportedMismatches = 10;

// An outcome is what one evaluation left behind: the working result, the stored single and
// the error.
struct Outcome {
  WorkingParts working{};
  std::uint32_t stored = 0;
  // This holds whatever else the case yields: a subscript, a comparison or binary64 bits.
  std::int64_t other = 0;
  std::uint16_t error = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::string Describe(const Outcome& o) {
  std::ostringstream out;
  out << std::hex << "working " << (o.working.negative ? "-" : "+") << o.working.biased_exponent
      << ":" << o.working.significand << " stored " << o.stored << " other " << o.other << std::dec
      << " error " << o.error;
  return out.str();
}

// Runs the computation once on the hardware and once in software.
template <typename Computation>
std::pair<Outcome, Outcome> InBoth(Computation&& computation) {
  const auto run = [&](bool software) {
    UseSoftwareArithmetic(software);
    Outcome outcome;
    try {
      computation(outcome);
    } catch (const RunTimeError& error) {
      outcome.error = error.code().value();
    }
    UseSoftwareArithmetic(false);
    return outcome;
  };
  return {run(false), run(true)};
}

// Counts disagreements and reports the first few with their operands.
class Disagreements {
 public:
  template <typename Computation, typename Operands>
  void Check(Computation&& computation, Operands&& describe_operands) {
    ++checked_;
    const auto [hardware, software] = InBoth(computation);
    if (hardware.error != 0) ++faults_;
    if (hardware == software) return;
    if (++count_ <= kReportedMismatches) {
      ADD_FAILURE() << describe_operands() << "\n  hardware " << Describe(hardware)
                    << "\n  software " << Describe(software);
    }
  }
  void ExpectNone(std::uint64_t expected_checks) const {
    EXPECT_EQ(count_, 0U) << "of " << checked_;
    EXPECT_EQ(checked_, expected_checks);
  }
  // How many checks ended in a fault: a sample that never faults proves nothing about faults.
  [[nodiscard]] std::uint64_t faults() const { return faults_; }

 private:
  std::uint64_t checked_ = 0;
  std::uint64_t count_ = 0;
  std::uint64_t faults_ = 0;
};

class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  std::uint32_t Bits() { return static_cast<std::uint32_t>(random_()); }
  std::uint64_t Wide() { return random_(); }
  unsigned Below(unsigned n) { return static_cast<unsigned>(random_() % n); }

  // Any finite single, weighted towards the values that test the edges.
  single Single() {
    const std::uint32_t sign = Bits() & 0x8000'0000U;
    const std::uint32_t fraction = Bits() & 0x7F'FFFFU;
    switch (Below(16)) {
      case 0:  // zeros
        return single::FromBits(sign);
      case 1:  // subnormals
        return single::FromBits(sign | std::max(fraction >> Below(23), 1U));
      case 2:  // the smallest normal binades
        return single::FromBits(sign | ((1 + Below(8)) << 23U) | fraction);
      case 3:  // the largest binades
        return single::FromBits(sign | ((247 + Below(8)) << 23U) | fraction);
      case 4:  // whole numbers, as counters and typed coefficients are
        return FromFloat(static_cast<float>(static_cast<int>(Below(80001)) - 40000));
      case 5:  // magnitudes near 1, few significant bits
        return single::FromBits(sign | ((117 + Below(20)) << 23U) | (fraction & 0x7F'0000U));
      default: {  // every finite pattern alike
        std::uint32_t bits = Bits();
        while ((bits & 0x7F80'0000U) == 0x7F80'0000U)
          bits = Bits();
        return single::FromBits(bits);
      }
    }
  }

  // A single a few units in the last place from `s`, keeping its sign.
  single Near(single s) {
    const std::uint32_t bits = s.bits();
    const std::uint32_t magnitude = bits & 0x7FFF'FFFFU;
    const auto step = static_cast<std::int32_t>(Below(7)) - 3;
    std::int64_t moved = static_cast<std::int64_t>(magnitude) + step;
    moved = std::clamp<std::int64_t>(moved, 0, 0x7F7F'FFFF);
    return single::FromBits((bits & 0x8000'0000U) | static_cast<std::uint32_t>(moved));
  }

  // A working value with a full 64-bit significand anywhere in the working range, now and
  // then a subnormal of the working format.
  WorkingParts AnyWorking() {
    const bool negative = (Bits() & 1U) != 0;
    std::uint64_t significand = Wide();
    if (Below(32) == 0) return {negative, 0, significand >> 1U};
    significand |= std::uint64_t{1} << 63U;
    int exponent = 0;
    switch (Below(4)) {
      case 0:
        exponent = 1 + static_cast<int>(Below(32766));
        break;
      case 1:  // close to the ends of the working range
        exponent =
            Below(2) == 0 ? 1 + static_cast<int>(Below(64)) : 32766 - static_cast<int>(Below(64));
        break;
      default:  // moderate magnitudes, where operations meet without overflow
        exponent = 16383 - 200 + static_cast<int>(Below(401));
    }
    return {negative, exponent, significand};
  }

  // A format's binades (unbiased exponents) and the bits of its significand.
  struct FormatRange {
    int binade_low;
    int binade_high;
    int precision;
  };

  // A working value around the format's range of binades, often with the bits below its
  // precision on or next to a tie.
  WorkingParts AroundFormat(FormatRange format) {
    const auto [binade_low, binade_high, precision] = format;
    const bool negative = (Bits() & 1U) != 0;
    const int exponent =
        binade_low + static_cast<int>(Below(static_cast<unsigned>(binade_high - binade_low + 1)));
    std::uint64_t significand = Wide() | (std::uint64_t{1} << 63U);
    // The tie bit of a `precision`-bit rounding in the normal range; subnormal results round
    // higher up, where random bits give ties of their own.
    const int tie = 63 - precision;
    switch (Below(4)) {
      case 0:  // exactly a tie
        significand = (significand >> (tie + 1) << (tie + 1)) | (std::uint64_t{1} << tie);
        break;
      case 1:  // a tie and the lowest bit
        significand = (significand >> (tie + 1) << (tie + 1)) | (std::uint64_t{1} << tie) | 1U;
        break;
      default:
        break;
    }
    return {negative, exponent + fields::kExponentBias, significand};
  }

  static single FromFloat(float f) { return single::FromFloat(f); }

 private:
  std::mt19937_64 random_;
};

std::string Operands(std::initializer_list<single> values) {
  std::ostringstream out;
  out << std::hex << "operands";
  for (const single s : values)
    out << " " << s.bits();
  return out.str();
}

std::string Operands(std::initializer_list<WorkingParts> values) {
  std::ostringstream out;
  out << std::hex << "operands";
  for (const WorkingParts& w : values)
    out << " " << (w.negative ? "-" : "+") << w.biased_exponent << ":" << w.significand;
  return out.str();
}

// The statements of the row reduction, with stored single operands.
enum class Shape { kDifferenceOfProduct, kQuotient, kSum, kCounterStep };

struct ShardCase {
  Shape shape;
  int shard;
};

std::string ShardCaseName(const ShardCase& c) {
  static constexpr std::array<const char*, 4> kNames = {"DifferenceOfProduct", "Quotient", "Sum",
                                                        "CounterStep"};
  return std::string(kNames[static_cast<std::size_t>(c.shape)]) + "_" + std::to_string(c.shard);
}

std::string ShardName(const ::testing::TestParamInfo<ShardCase>& info) {
  return ShardCaseName(info.param);
}

void PrintTo(const ShardCase& c, std::ostream* out) {
  *out << ShardCaseName(c);
}

class StatementShapes : public ::testing::TestWithParam<ShardCase> {
 protected:
  void TearDown() override { UseSoftwareArithmetic(false); }
};

TEST_P(StatementShapes, StoredResultsAndFaultsAgree) {
  const ShardCase c = GetParam();
  OperandSource source(0x7E71A0ULL * 131 + static_cast<std::uint64_t>(c.shape) * 17 +
                       static_cast<std::uint64_t>(c.shard));
  Disagreements disagreements;
  const std::uint64_t count = kStatementsPerShape / kShards;
  for (std::uint64_t i = 0; i < count; ++i) {
    switch (c.shape) {
      case Shape::kDifferenceOfProduct: {
        const single b = source.Single();
        const single c_operand = source.Single();
        single a = source.Single();
        // Often a is next to the product, where the difference cancels and rounds twice.
        if (source.Below(2) == 0) {
          try {
            single product;
            product = b * c_operand;
            a = source.Near(product);
          } catch (const RunTimeError&) {
          }
        }
        disagreements.Check(
            [&](Outcome& o) {
              const Working product = b * c_operand;
              o.other = static_cast<std::int64_t>(Compare(a, product));
              const Working difference = a - product;
              o.working = difference.Parts();
              single stored;
              stored = difference;
              o.stored = stored.bits();
            },
            [&] {
              return Operands({a, b, c_operand});
            });
        break;
      }
      case Shape::kQuotient: {
        const single a = source.Single();
        const single b = source.Below(64) == 0 ? single::FromBits(source.Bits() & 0x8000'0000U)
                                               : source.Single();
        disagreements.Check(
            [&](Outcome& o) {
              const Working quotient = a / b;
              o.working = quotient.Parts();
              o.other = std::bit_cast<std::int64_t>(RoundToDouble(quotient));
              single stored;
              stored = quotient;
              o.stored = stored.bits();
            },
            [&] {
              return Operands({a, b});
            });
        break;
      }
      case Shape::kSum: {
        const single a = source.Single();
        // Often b nearly cancels a.
        const single b = source.Below(2) == 0
                             ? source.Near(single::FromBits(a.bits() ^ 0x8000'0000U))
                             : source.Single();
        disagreements.Check(
            [&](Outcome& o) {
              const Working sum = a + b;
              o.working = sum.Parts();
              single stored;
              stored = sum;
              o.stored = stored.bits();
            },
            [&] {
              return Operands({a, b});
            });
        break;
      }
      case Shape::kCounterStep: {
        // A counter, a whole number or any single, and its limit: step, compare, subscript.
        const single counter =
            source.Below(2) == 0
                ? OperandSource::FromFloat(
                      static_cast<float>(static_cast<int>(source.Below(80001)) - 40000) /
                      (source.Below(2) == 0 ? 1.0F : 2.0F))
                : source.Single();
        const single limit = source.Single();
        disagreements.Check(
            [&](Outcome& o) {
              const single one = OperandSource::FromFloat(1);
              const Working step = counter + one;
              o.working = step.Parts();
              single stored;
              stored = step;
              o.stored = stored.bits();
              o.other = static_cast<std::int64_t>(Compare(stored, limit)) * 0x10000;
              o.other += ToSubscript(counter);
            },
            [&] {
              return Operands({counter, limit});
            });
        break;
      }
    }
  }
  disagreements.ExpectNone(count);
  EXPECT_GT(disagreements.faults(), 0U);
}

std::vector<ShardCase> AllShards() {
  std::vector<ShardCase> cases;
  for (const Shape shape :
       {Shape::kDifferenceOfProduct, Shape::kQuotient, Shape::kSum, Shape::kCounterStep}) {
    for (int shard = 0; shard < kShards; ++shard)
      cases.push_back({shape, shard});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(TenMillion, StatementShapes, ::testing::ValuesIn(AllShards()), ShardName);

class WorkingOperations : public ::testing::Test {
 protected:
  void TearDown() override { UseSoftwareArithmetic(false); }
};

// Full 64-bit significands over the whole working range: every operation rounds, overflows
// and reaches the working format's subnormals here, which statements over singles never do.
TEST_F(WorkingOperations, ArithmeticOnAnyWorkingValuesAgrees) {
  OperandSource source(0xA417);
  Disagreements disagreements;
  for (std::uint64_t i = 0; i < kWorkingSample; ++i) {
    const WorkingParts x = source.AnyWorking();
    const WorkingParts y =
        source.Below(16) == 0 ? WorkingParts{source.Below(2) == 0, 0, 0} : source.AnyWorking();
    const Working a = Working::FromFields(x);
    const Working b = Working::FromFields(y);
    const auto operands = [&] { return Operands({x, y}); };
    disagreements.Check([&](Outcome& o) { o.working = Working(a + b).Parts(); }, operands);
    disagreements.Check([&](Outcome& o) { o.working = Working(a - b).Parts(); }, operands);
    disagreements.Check([&](Outcome& o) { o.working = Working(a * b).Parts(); }, operands);
    disagreements.Check([&](Outcome& o) { o.working = Working(a / b).Parts(); }, operands);
    disagreements.Check([&](Outcome& o) { o.other = static_cast<std::int64_t>(Compare(a, b)); },
                        operands);
  }
  disagreements.ExpectNone(5 * kWorkingSample);
  EXPECT_GT(disagreements.faults(), 0U);
}

// The store and the rounding to binary64 around the edges of their formats, ties included;
// the subscript conversion around its range.
TEST_F(WorkingOperations, RoundingsToNarrowerFormatsAgree) {
  OperandSource source(0x5707E);
  Disagreements disagreements;
  for (std::uint64_t i = 0; i < kWorkingSample; ++i) {
    const WorkingParts to_single =
        source.AroundFormat({.binade_low = -155, .binade_high = 129, .precision = 24});
    disagreements.Check(
        [&](Outcome& o) {
          single stored;
          stored = Working::FromFields(to_single);
          o.stored = stored.bits();
        },
        [&] { return Operands({to_single}); });
    const WorkingParts to_double =
        source.AroundFormat({.binade_low = -1080, .binade_high = 1025, .precision = 53});
    disagreements.Check(
        [&](Outcome& o) {
          o.other = std::bit_cast<std::int64_t>(RoundToDouble(Working::FromFields(to_double)));
        },
        [&] { return Operands({to_double}); });
    const WorkingParts to_subscript =
        source.AroundFormat({.binade_low = -3, .binade_high = 16, .precision = 63 - 48});
    disagreements.Check(
        [&](Outcome& o) { o.other = ToSubscript(Working::FromFields(to_subscript)); },
        [&] { return Operands({to_subscript}); });
  }
  disagreements.ExpectNone(3 * kWorkingSample);
  EXPECT_GT(disagreements.faults(), 0U);
}

// The native loads, which both arithmetics share, give the fields the software build computes
// for the same values; the subscript of a loaded single agrees between the arithmetics.
TEST_F(WorkingOperations, LoadsAgree) {
  OperandSource source(0x10AD);
  Disagreements disagreements;
  std::uint64_t load_mismatches = 0;
  const auto expect_fields = [&](const WorkingParts& native, const WorkingParts& computed,
                                 std::uint64_t operand) {
    if (native != computed && ++load_mismatches <= kReportedMismatches) {
      ADD_FAILURE() << std::hex << "operand " << operand << ": native " << Operands({native})
                    << " fields " << Operands({computed});
    }
  };
  for (std::uint64_t i = 0; i < kWorkingSample; ++i) {
    const single s = source.Single();
    const std::uint64_t wide = source.Wide();
    const double d = std::bit_cast<double>(wide);
    disagreements.Check([&](Outcome& o) { o.other = ToSubscript(s.value()); },
                        [&] { return Operands({s}); });
    expect_fields(Working(s).Parts(), fields::FromFloatBits(s.bits()), s.bits());
    expect_fields(Working::FromInteger(wide).Parts(), fields::FromUnsigned(wide), wide);
    expect_fields(Working::FromInteger(static_cast<std::int64_t>(wide)).Parts(),
                  fields::FromSigned(static_cast<std::int64_t>(wide)), wide);
    if (std::isfinite(d)) {
      expect_fields(Working::FromDouble(d).Parts(), fields::FromDoubleBits(wide), wide);
    }
  }
  disagreements.ExpectNone(kWorkingSample);
  EXPECT_EQ(load_mismatches, 0U);
}

class Conversions : public ::testing::Test {
 protected:
  void TearDown() override { UseSoftwareArithmetic(false); }
};

TEST_F(Conversions, NumberTextAgrees) {
  OperandSource source(0xF0F0);
  std::uint64_t mismatches = 0;
  for (std::uint64_t i = 0; i < kConversionSample; ++i) {
    const single s = source.Single();
    const double d = std::bit_cast<double>(source.Wide());
    UseSoftwareArithmetic(false);
    const std::string hardware(FormatSingle(s).view());
    const std::string hardware_double = std::isfinite(d) ? std::string(FormatDouble(d).view()) : "";
    UseSoftwareArithmetic(true);
    const std::string software(FormatSingle(s).view());
    const std::string software_double = std::isfinite(d) ? std::string(FormatDouble(d).view()) : "";
    UseSoftwareArithmetic(false);
    if ((hardware != software || hardware_double != software_double) &&
        ++mismatches <= kReportedMismatches) {
      ADD_FAILURE() << std::hex << "single " << s.bits() << ": " << hardware << " / " << software
                    << "; double " << std::bit_cast<std::uint64_t>(d) << ": " << hardware_double
                    << " / " << software_double;
    }
  }
  EXPECT_EQ(mismatches, 0U);
}

// Texts of every kind the scanner computes with: nine-digit forms of random singles, long
// digit strings, and exponents that reach past both ends of binary64.
TEST_F(Conversions, NumberScanningAgrees) {
  OperandSource source(0x5CA2);
  std::uint64_t mismatches = 0;
  std::array<char, 96> buffer{};
  for (std::uint64_t i = 0; i < kConversionSample; ++i) {
    std::string text;
    switch (source.Below(3)) {
      case 0: {
        const int n = std::snprintf(buffer.data(), buffer.size(), "%.8e",
                                    static_cast<double>(source.Single().value()));
        text.assign(buffer.data(), static_cast<std::size_t>(n));
        break;
      }
      case 1: {
        if (source.Below(2) == 0) text += '-';
        const unsigned digits = 1 + source.Below(25);
        // A point before one of the digits, or none.
        const unsigned point = source.Below(2) == 0 ? source.Below(digits) : digits;
        for (unsigned k = 0; k < digits; ++k) {
          if (k == point) text.push_back('.');
          text.push_back(static_cast<char>('0' + source.Below(10)));
        }
        break;
      }
      default: {
        const int n =
            std::snprintf(buffer.data(), buffer.size(), "%llu.%uE%d",
                          static_cast<unsigned long long>(source.Wide() % 1'000'000'000'000ULL),
                          source.Below(1000), static_cast<int>(source.Below(801)) - 400);
        text.assign(buffer.data(), static_cast<std::size_t>(n));
      }
    }
    const auto scan = [&](bool software) {
      UseSoftwareArithmetic(software);
      Outcome o;
      std::size_t position = 0;
      try {
        const ScanResult result = ScanField(text, position, TypeCode::kSingle);
        o.stored = result.value.bits();
        o.other = result.terminator;
      } catch (const RunTimeError& error) {
        o.error = error.code().value();
      }
      o.working.significand = position;
      UseSoftwareArithmetic(false);
      return o;
    };
    const Outcome hardware = scan(false);
    const Outcome software = scan(true);
    if (!(hardware == software) && ++mismatches <= kReportedMismatches) {
      ADD_FAILURE() << text << "\n  hardware " << Describe(hardware) << "\n  software "
                    << Describe(software);
    }
  }
  EXPECT_EQ(mismatches, 0U);
}

}  // namespace
}  // namespace tevlan
