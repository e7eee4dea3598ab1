// SPDX-License-Identifier: MIT

// These tests check the free-format text of known values: the layout rules at their boundaries, the
// half-up rounding at the eighth digit, the sign position, the digit generator's sixteen digits,
// and the double form with the letter D.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_text.hpp"
#include "console/recent_number_texts.hpp"
#include "exact_format.hpp"
#include "runtime/conversion_guard.hpp"
#include "runtime/single.hpp"

namespace tevlan {
namespace {

struct SingleCase {
  std::string_view number;  // The single is the nearest to this number.
  std::uint32_t bits;
  std::string_view text;
};

// The program's text, and the exact reference's as well, so that the comparisons of the
// two elsewhere rest on a reference that is right about these.
void ExpectTexts(std::initializer_list<SingleCase> cases) {
  for (const SingleCase& c : cases) {
    EXPECT_EQ(FormatSingle(single::FromBits(c.bits)).view(), c.text)
        << c.number << " (bits 0x" << std::hex << c.bits << ")";
    EXPECT_EQ(exact::ExactFreeFormat(std::bit_cast<float>(c.bits)), c.text)
        << "reference, " << c.number;
  }
}

TEST(FormatSingle, CommonValues) {
  ExpectTexts({
      {"0", 0x00000000, " 0"},
      {"1", 0x3F800000, " 1"},
      {"-1", 0xBF800000, "-1"},
      {"0.5", 0x3F000000, " .5"},
      {"-0.25", 0xBE800000, "-.25"},
      {"1/3", 0x3EAAAAAB, " .3333333"},
      {"2/3", 0x3F2AAAAB, " .6666667"},
      {"0.1", 0x3DCCCCCD, " .1"},
      {"100", 0x42C80000, " 100"},
      {"123.456", 0x42F6E979, " 123.456"},
      {"3.14159265", 0x40490FDB, " 3.141593"},
      {"-123456.7", 0xC7F1205A, "-123456.7"},
      {"0.00001", 0x3727C5AC, " .00001"},
      {"0.0001", 0x38D1B717, " .0001"},
      {"0.0125", 0x3C4CCCCD, " .0125"},
      {"1/30", 0x3D088889, " 3.333334E-02"},
      {"1.5E+20", 0x61021AB1, " 1.5E+20"},
      {"3.4E+38", 0x7F7FC99E, " 3.4E+38"},
      {"largest single", 0x7F7FFFFF, " 3.402823E+38"},
      {"1E-38, subnormal", 0x006CE3EE, " 9.999999E-39"},
      {"smallest subnormal", 0x00000001, " 1.401298E-45"},
  });
}

TEST(FormatSingle, DigitsBeforeThePoint) {
  ExpectTexts({
      {"1234567", 0x4996B438, " 1234567"},
      {"9999999", 0x4B18967F, " 9999999"},
      {"10000000", 0x4B189680, " 1E+07"},
      {"12345678", 0x4B3C614E, " 1.234568E+07"},
      {"99999999", 0x4CBEBC20, " 1E+08"},
  });
}

TEST(FormatSingle, PlacesAfterThePointCountTheDigits) {
  ExpectTexts({
      {"0.0000001", 0x33D6BF95, " .0000001"},
      {"0.0000012", 0x35A10FB0, " .0000012"},
      {"0.00000012", 0x3400D959, " 1.2E-07"},
      {"0.00000123", 0x35A5167A, " 1.23E-06"},
      {"0.01234567", 0x3C4A457E, " 1.234567E-02"},
      {"1E-8", 0x322BCC77, " 1E-08"},
  });
}

TEST(FormatSingle, EighthDigitRoundsHalfUp) {
  ExpectTexts({
      // Exactly ...65 and ...15: half to even would give 1.234566E+07 and 1.677722E+07.
      {"12345665", 0x4B3C6141, " 1.234567E+07"},
      {"16777215", 0x4B7FFFFF, " 1.677722E+07"},
      // 9.999999506879345E-17 carries through all seven digits.
      {"below nearest 1E-16", 0x24E69594, " 1E-16"},
      // 0.99999994039...: the eighth digit is 4, so no carry to 1.
      {"1 - 2^-24", 0x3F7FFFFF, " .9999999"},
      // 1.00000011920929 loses its eighth digit 1: the same text as 1.
      {"1 + 2^-23", 0x3F800001, " 1"},
      {"2^-24", 0x33800000, " 5.960464E-08"},
  });
}

TEST(FormatSingle, SignPosition) {
  ExpectTexts({
      {"-0", 0x80000000, " 0"},
      {"-12345678", 0xCB3C614E, "-1.234568E+07"},
      {"-smallest subnormal", 0x80000001, "-1.401298E-45"},
      {"-0.0000001", 0xB3D6BF95, "-.0000001"},
      {"-largest single", 0xFF7FFFFF, "-3.402823E+38"},
  });
}

// The store of recent items gives each value its own text and a blank, however the values that
// share a place in it come and go: a pool larger than the store, drawn from in an order that
// repeats values and evicts them, each value with its negative, zero with both signs, and values
// above 1 that differ only in their low bits but not in their texts' digits.
TEST(RecentNumberTexts, GiveEachValueItsOwnText) {
  std::vector<single> pool = {single{}, single::FromBits(0x8000'0000U)};
  for (std::uint32_t n = 1; n <= 60; ++n) {
    const float whole = static_cast<float>(n);
    for (const float value : {whole, -whole, 1.0F / whole, -1.0F / whole}) {
      pool.push_back(single::FromFloat(value));
    }
  }
  for (std::uint32_t step = 1; step <= 64; ++step) {
    const std::uint32_t bits = single::FromFloat(1.0F).bits() + step * 0x400U;
    pool.push_back(single::FromBits(bits));
    pool.push_back(single::FromBits(bits | 0x8000'0000U));
  }
  RecentNumberTexts recent;
  std::mt19937 random(18);
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  for (int draw = 0; draw < 20'000; ++draw) {
    const single value = pool[pick(random)];
    ASSERT_EQ(recent.ItemOf(value).view(), std::string(FormatSingle(value).view()) + " ")
        << "bits 0x" << std::hex << value.bits() << " at draw " << std::dec << draw;
  }
}

TEST(FreeFormat, SameTextWhateverTheCallersControlWord) {
  // Without the conversion guard these singles come out different under 24-bit precision,
  // and these doubles under 24-bit or 53-bit precision or a directed rounding.
  constexpr std::uint32_t kSingles[] = {0x4B7FFFFF, 0x4B3C6141, 0x24E69594, 0x7F7FFFFF, 0x3D088889};
  constexpr double kDoubles[] = {-0x1.229232c1bc1ebp+742, 0x1.16e1b6b9bbe59p-596,
                                 -0x1.fd3d6d97be0a5p+10, 0x1.20ca6634c5876p+49};
  // precision 24, 53 and 64 bits, and rounding down, up and toward zero
  constexpr std::uint16_t kWords[] = {0x107F, 0x127F, 0x137F, 0x177F, 0x1B7F, 0x1F7F};
  const std::uint16_t saved = ReadControlWord();
  const auto under = [saved](std::uint16_t word, auto format) {
    LoadControlWord(word);
    const NumberText text = format();
    const std::uint16_t after = ReadControlWord();
    LoadControlWord(saved);
    EXPECT_EQ(after, word) << "the caller's control word is not given back";
    return text;
  };
  for (const std::uint16_t word : kWords) {
    for (const std::uint32_t bits : kSingles) {
      const auto format = [bits] { return FormatSingle(single::FromBits(bits)); };
      EXPECT_EQ(under(word, format).view(), format().view())
          << std::hex << "word 0x" << word << " bits 0x" << bits;
    }
    for (const double value : kDoubles) {
      const auto format = [value] { return FormatDouble(value); };
      EXPECT_EQ(under(word, format).view(), format().view())
          << std::hex << "word 0x" << word << " value " << value;
    }
  }
}

struct DigitsCase {
  double value;
  std::string_view digits;
  int exponent;
  char sign;
};

TEST(DecimalDigits, SixteenDigitsTruncatedAfterTheHalfUnit) {
  const DigitsCase cases[] = {
      {1.0, "1", 1, ' '},
      {-2.5, "25", 1, '-'},
      {-0.0, "0", 0, ' '},
      // 5.9604644775390625E-8: a remainder of exactly one half rounds down.
      {0x1p-24, "5960464477539062", -7, ' '},
      // In [0.1, 1) nothing is scaled, so these are exact: the remainders beyond the 16th
      // digit are 0.50005 and 0.50016, below the threshold 0.50018 (...4 and ...8 stay),
      // and 0.50023 and 0.50031 above it (...8 and ...9 go up).
      {0.6920697880343955, "6920697880343954", 0, ' '},
      {0.33894906435677985, "3389490643567798", 0, ' '},
      {0.8031698754411079, "8031698754411079", 0, ' '},
      {0.26747599031599395, "267475990315994", 0, ' '},
      // 0.1 + 0.2 = 0.3000000000000000444: 16 digits drop the 4.
      {0.1 + 0.2, "3", 0, ' '},
      // Where the 80-bit scaling decides the 16th digit: the exact digits end in 130, 203
      // and 225, and so would these if the estimate took the other path, with one product
      // by 0.1 more or less.
      {-0x1.229232c1bc1ebp+742, "2625845778074129", 224, '-'},
      {0x1.16e1b6b9bbe59p-596, "4200515846230204", -179, ' '},
      {-0x1.fd3d6d97be0a5p+10, "2036959814010226", 4, '-'},
      // These are the exact digits, but the other path would end them in 028 and 408.
      {0x1.20ca6634c5876p+49, "6350572938555027", 15, ' '},
      {0x1.456d96d781c04p+207, "2614713835520407", 63, ' '},
      // The double nearest 1E23 lies below it; 1E22 is exact and needs the correction.
      {1e23, "9999999999999999", 23, ' '},
      {1e22, "1", 23, ' '},
  };
  for (const DigitsCase& c : cases) {
    const DigitString d = DecimalDigits(c.value);
    EXPECT_EQ(std::string_view(d.digits.data(), d.count), c.digits) << c.value;
    EXPECT_EQ(d.exponent, c.exponent) << c.value;
    EXPECT_EQ(d.sign, c.sign) << c.value;
  }
}

TEST(FormatDouble, SixteenDigitsAndTheLetterD) {
  const struct {
    double value;
    std::string_view text;
  } cases[] = {
      {0.0, " 0"},
      {-0.5, "-.5"},
      {1.0 / 3, " .3333333333333333"},
      {2.0 / 3, " .6666666666666666"},
      {1e15, " 1000000000000000"},
      {1234567890123456.0, " 1234567890123456"},
      {1e16, " 1D+16"},
      {12345678901234567.0, " 1.234567890123457D+16"},  // the double 12345678901234568
      {1e-16, " .0000000000000001"},
      {1.2e-16, " 1.2D-16"},
      {0x1p-24, " 5.960464477539062D-08"},
      {1e100, " 1D+100"},
      {-1e-300, "-1D-300"},
      {-0x1.229232c1bc1ebp+742, "-2.625845778074129D+223"},  // decided by the scaling
      {1.7976931348623157e308, " 1.797693134862316D+308"},
      {2.2250738585072014e-308, " 2.225073858507201D-308"},
      {0x1p-1074, " 4.940656458412465D-324"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDouble(c.value).view(), c.text) << c.value;
}

}  // namespace
}  // namespace tevlan
