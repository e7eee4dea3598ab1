// SPDX-License-Identifier: MIT

// These tests check the numeric text scan: the value of one field, bit for bit, the errors it
// raises, and the terminator and position it leaves for the input statement.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_scan.hpp"
#include "runtime/conversion_guard.hpp"
#include "runtime/run_time_error.hpp"

namespace tevlan {
namespace {

// A scan gives the bits of the value or the run-time error, the terminator and the position
// after the scan.
struct Scanned {
  std::optional<std::uint32_t> bits;
  std::optional<ErrorCode> error;
  int terminator = -1;
  std::size_t position = 0;
};

Scanned Scan(std::string_view line, std::size_t start = 0) {
  Scanned scanned;
  scanned.position = start;
  try {
    const ScanResult result = ScanField(line, scanned.position, TypeCode::kSingle);
    scanned.bits = result.value.bits();
    scanned.terminator = result.terminator;
  } catch (const RunTimeError& error) {
    scanned.error = error.code();
  }
  return scanned;
}

std::string Hex(std::optional<std::uint32_t> bits) {
  if (!bits) return "(none)";
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(*bits));
  return text;
}

std::string Visible(std::string_view text) {
  std::string shown = "\"";
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127) {
      shown += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", code);
      shown += escape;
    }
  }
  return shown + "\" (" + std::to_string(text.size()) + " characters)";
}

struct ValueCase {
  std::string text;
  std::uint32_t bits;
};

// Each text is a whole field: the value must come with the end of the line as terminator.
void ExpectValues(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(Visible(c.text));
    const Scanned scanned = Scan(c.text);
    ASSERT_FALSE(scanned.error) << "error " << scanned.error->value();
    EXPECT_EQ(Hex(scanned.bits), Hex(c.bits));
    EXPECT_EQ(scanned.terminator, kEndOfLine);
    EXPECT_EQ(scanned.position, c.text.size());
  }
}

struct ErrorCase {
  std::string text;
  ErrorCode error;
};

void ExpectErrors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(Visible(c.text));
    const Scanned scanned = Scan(c.text);
    EXPECT_EQ(scanned.error, c.error) << "value " << Hex(scanned.bits);
    EXPECT_EQ(scanned.position, 0U) << "an error leaves the position alone";
  }
}

constexpr std::uint32_t kFive = 0x40A00000;
constexpr std::uint32_t kOne = 0x3F800000;
constexpr std::uint32_t kMinusZero = 0x80000000;

TEST(ScanField, WorkedExamples) {
  ExpectValues({
      {"", 0},
      {"   ", 0},
      {"5", kFive},
      {" 5 ", kFive},
      {"+5", kFive},
      {"5.", kFive},
      {"5!", kFive},
      {"5#", kFive},
      {"5%", kFive},
      {"5&", kFive},
      {"0.5E1", kFive},
      {"-5", 0xC0A00000},
      {"- 5", 0xC0A00000},
      {"5 6", 0x42600000},
      {"1 2 3 . 4 5", 0x42F6E666},
      {"1.5", 0x3FC00000},
      {".5", 0x3F000000},
      {"0.1", 0x3DCCCCCD},
      {"0.05", 0x3D4CCCCD},
      {"1e3", 0x447A0000},
      {"1E+03", 0x447A0000},
      {"1D-2", 0x3C23D70A},
      {"2.5E", 0x40200000},
      {"2.5E+", 0x40200000},
      {"E5", 0},
      {"-", 0},
      {".", 0},
      {"..", 0},
      {"-0", 0},
      {"-1E-400", kMinusZero},
      {"1E-40000", 0},
      {"16777217", 0x4B800000},
      {"3.4028235E38", 0x7F7FFFFF},
      {"1E-45", 0x00000001},
      {"7E-46", 0},
      {"7.1E-46", 0x00000001},
      {"1.0000000596046447753907", kOne},
      {"&H10", 0x41800000},
      {"&h1f", 0x41F80000},
      {"&O17", 0x41700000},
      {"&17", 0x41700000},
      {"&HFFFF", 0xBF800000},
      {"&HFFFF&", 0x477FFF00},
      {"&H8000", 0xC7000000},
      {"&H10000", 0x47800000},
      {"&HFFFFFFFF", 0xBF800000},
      {"&H-1F", 0xC1F80000},
      {"&HFFFF%", 0xBF800000},
      {"-32768%", 0xC7000000},
      {"-2147483648&", 0xCF000000},
  });
  ExpectErrors({
      {"3.4028236E38", kErrorOverflow},
      {"1E39", kErrorOverflow},
      {"1E309", kErrorOverflow},
      {"&H10000%", kErrorTypeMismatch},
      {"&HFFFFFFFF%", kErrorTypeMismatch},
      {"32768%", kErrorTypeMismatch},
      {"40000%", kErrorTypeMismatch},
      {"1.5%", kErrorTypeMismatch},
      {"12.%", kErrorTypeMismatch},
      {"1.5&", kErrorTypeMismatch},
      {"2147483648&", kErrorTypeMismatch},
      {"1E400%", kErrorTypeMismatch},
      {"-&H1F", kErrorTypeMismatch},
  });
}

// Blanks, tabs, line feeds and carriage returns never end a decimal number; before a field
// and before a terminator only the first three are skipped.
TEST(ScanField, BlanksInsideADecimalNumberAreSkipped) {
  ExpectValues({
      {"\t\n 5", kFive},
      {"\r5", kFive},
      {"1\r2", 0x41400000},
      {"- 1 . 5 e - 1", 0xBE19999A},
      {"1 E 5", 0x47C35000},
      {"5 !", kFive},
      {"5\r", kFive},
      {"3 2 7 6 7 %", 0x46FFFE00},
      {"5 \t\n", kFive},
  });
}

// Only the first 18 significant digits are kept, unrounded, but every digit before the point
// counts for the scale; leading zeros count for nothing.
TEST(ScanField, DigitsBeyondTheAccumulatorCountOnlyForTheScale) {
  const std::string zeros40(40, '0');
  const std::string zeros400(400, '0');
  ExpectValues({
      {"1" + std::string(30, '0'), 0x7149F2CA},
      {"1" + zeros40 + "E-40", kOne},
      {"0." + zeros40 + "1E41", kOne},
      {zeros400 + "5", kFive},
      // The exponent comes off the digit count before the scale is limited.
      {"1" + zeros400 + "E-400", kOne},
      {"0." + zeros400 + "1E401", kOne},
      {"123456789012345678999E-20", 0x3F9E0652},
      // 1 + 2^-24 + 2^-53 lies between the 18- and the 19-digit text: the dropped 19th digit
      // decides whether binary64 lands on the midpoint 1 + 2^-24 (then even: 1).
      {"1.000000059604644887", kOne},
      {"1.00000005960464489", 0x3F800001},
  });
  ExpectErrors({{"1" + zeros40, kErrorOverflow}});
}

// Digits are taken eight at a time while eight characters are left in the line and they fit the
// accumulator, one at a time otherwise: every split of a run between the two ways must give
// the same digits, kept and dropped.
TEST(ScanField, DigitsTakenEightAtATimeOrOneByOneAlike) {
  const std::vector<ValueCase> cases = {
      {"12345678", 0x4B3C614E},  // Eight at the start: nothing kept yet, so one by one.
      {"1.23456789", 0x3F9E0652},
      {"-1.23456789E-05", 0xB74F204A},
      {"1234567890.12345678", 0x4E932C06},   // Ten kept, eight more fill all eighteen.
      {"12345678901.23456789", 0x5037F707},  // Eleven kept: eight more would not fit.
      {"123456789012345678901234567890E-10", 0x5F2B54AA},
      {"0.000000001234567890123456789", 0x30A9AD7F},
      {"00000000000000001234567800000000", 0x588C5AA7},
      {"1 2345678 9.8765432 1", 0x4CEB79A3},
  };
  ExpectValues(cases);
  // The same fields with more of the line after them: now every run is read in blocks of
  // eight, and the block that ends a run holds the character after it.
  const std::string rest = ",0123456789ABCDEF";
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(Visible(c.text + rest));
    const Scanned scanned = Scan(c.text + rest);
    EXPECT_EQ(Hex(scanned.bits), Hex(c.bits));
    EXPECT_EQ(scanned.terminator, ',');
    EXPECT_EQ(scanned.position, c.text.size() + 1);
  }
}

// A field of up to seven digits that ends the line is read as the whole number it spells. Every
// such number must come out as the same single that the general scan gives it when a point
// follows, which sends the field the long way.
TEST(ScanField, ShortWholeNumbersGiveWhatTheGeneralScanGives) {
  constexpr std::uint32_t kLimit = 10'000'000;
  std::string text;
  std::size_t mismatches = 0;
  std::string first_mismatch;
  for (std::uint32_t n = 0; n < kLimit; ++n) {
    text = std::to_string(n);
    const Scanned whole = Scan(text);
    const Scanned general = Scan(text + ".");
    const bool same = whole.bits && whole.bits == general.bits &&
                      whole.bits == std::bit_cast<std::uint32_t>(static_cast<float>(n)) &&
                      whole.terminator == kEndOfLine && whole.position == text.size();
    if (!same && mismatches++ == 0) first_mismatch = text;
  }
  EXPECT_EQ(mismatches, 0U) << "first at " << first_mismatch;

  // The short way's edges: leading zeros and blanks, seven digits and eight, a field after
  // another, and fields that only start like one.
  ExpectValues({
      {"0000000", 0},
      {"0000007", 0x40E00000},
      {" \t\n7", 0x40E00000},
      {"9999999", 0x4B18967F},
      {"99999999", 0x4CBEBC20},
      {"16777217", 0x4B800000},
      {"7 ", 0x40E00000},
      {"-7", 0xC0E00000},
      {"-0", 0},
  });
  // Digits that do not end the line take the general way, and keep what comes after them.
  struct FieldCase {
    std::string_view line;
    std::size_t start;
    std::uint32_t bits;
    int terminator;
    std::size_t position;
  };
  for (const FieldCase& c : std::vector<FieldCase>{
           {"1,25", 2, 0x41C80000, kEndOfLine, 4},
           {"7,", 0, 0x40E00000, ',', 2},
           {"7x", 0, 0x40E00000, 'X', 2},
           {"7%", 0, 0x40E00000, kEndOfLine, 2},
           {"7E1", 0, 0x428C0000, kEndOfLine, 3},
       }) {
    SCOPED_TRACE(Visible(c.line));
    const Scanned scanned = Scan(c.line, c.start);
    EXPECT_EQ(Hex(scanned.bits), Hex(c.bits));
    EXPECT_EQ(scanned.terminator, c.terminator);
    EXPECT_EQ(scanned.position, c.position);
  }
}

// A character just past the digits ends the run wherever it falls in a block of eight, the
// codes next to the digits and those above 127 included.
TEST(ScanField, RunEndsAtTheFirstCharacterThatIsNoDigit) {
  const std::string digits = "1.2345678901234";
  for (const char end : {'/', ':', '\x80', '\xAF', '\xB0', '\xFF'}) {
    for (std::size_t length = 2; length <= digits.size(); ++length) {
      const std::string line = digits.substr(0, length) + end + "9999999999";
      SCOPED_TRACE(Visible(line));
      const Scanned scanned = Scan(line);
      const Scanned expected = Scan(digits.substr(0, length));
      ASSERT_TRUE(expected.bits);
      EXPECT_EQ(Hex(scanned.bits), Hex(expected.bits));
      EXPECT_EQ(scanned.terminator, static_cast<unsigned char>(end));
      EXPECT_EQ(scanned.position, length + 1);
    }
  }
}

// The value is rounded to 64 bits after each power-of-ten product, then to binary64, then to
// 24 bits. A conversion rounding only once, or only to binary64 before the store, gives the
// other neighbour in each of these.
TEST(ScanField, RoundsInTheWorkingFormatThenBinary64ThenSingle) {
  ExpectValues({
      // One exact power, 10^6: the rounding of the product to 64 bits decides.
      {"4.58878269230641794E23", 0x66C257AE},
      // Two reciprocal powers, 10^-4 and 10^-16.
      {"2.44224548805505059E-3", 0x3B200E14},
      // Here the working-format result lies above the binary64 tie the exact value rounds to.
      {"8.29008221662000439E-13", 0x2B695857},
      // Within half a binary64 unit of the midpoint between 1 and 1 + 2^-23: lands on it.
      {"1.00000005960464478", kOne},
      // Just above 2^-150, half the smallest subnormal: binary64 rounds to 2^-150 exactly,
      // and the tie goes to zero.
      {"7.00649232162408536E-46", 0},
      {"-7.00649232162408536E-46", kMinusZero},
      {"7.0064923216241E-46", 0x00000001},
      {"3.402823567797336E38", 0x7F7FFFFF},
  });
  // Near the midpoint 2^128 - 2^103 binary64 lands on it and the store rounds up to 2^128.
  ExpectErrors({
      {"3.40282356779733661E38", kErrorOverflow},
      {"3.4028235677973366E38", kErrorOverflow},
  });
}

TEST(ScanField, SubnormalAndRangeBoundaries) {
  ExpectValues({
      {"1.17549435E-38", 0x00800000},
      {"1.1754942E-38", 0x007FFFFF},
      {"1.4E-45", 0x00000001},
      {"-1.4E-45", 0x80000001},
      {"-3.4028235E38", 0xFF7FFFFF},
  });
  ExpectErrors({{"-1E39", kErrorOverflow}, {"-3.4028236E38", kErrorOverflow}});
}

// The exponent saturates instead of wrapping, and the scale is limited so that no exponent
// reaches outside the power tables.
TEST(ScanField, ExponentSaturatesAndScaleIsLimited) {
  ExpectValues({
      {"1E-32767", 0},
      {"1E-65535", 0},  // a 16-bit wrap would make this 10
      {"1E-99999999999999999999", 0},
      {"-1E-99999999", kMinusZero},
      // Appended, not added: GCC 12 warns of an overlap that is none when a 32-bit target adds
      // them.
      {std::string("1").append(200, '0').append("E-99999"), 0},
      {"0E99999999", 0},
      {"-0.000E-5", 0},
      {"-.", 0},
      {"-E5", 0},
  });
  ExpectErrors({
      {"1E400", kErrorOverflow},
      {"1E32767", kErrorOverflow},
      {"1E65537", kErrorOverflow},  // a 16-bit wrap would make this 10
      {"1E99999999999999999999", kErrorOverflow},
      {"0." + std::string(200, '0') + "1E99999", kErrorOverflow},
  });
}

// A "%" needs a 16-bit and a "&" a 32-bit integer literal; that test comes before overflow.
TEST(ScanField, SuffixesCheckTheIntegerLiteral) {
  ExpectValues({
      {"32767%", 0x46FFFE00},
      {"-0%", 0},
      {"0000000000000000000000032767%", 0x46FFFE00},
      {"2147483647&", 0x4F000000},
      {"00000000002147483647&", 0x4F000000},
      {"-2147483648&", 0xCF000000},
      {"&H8000&", 0x47000000},
      {"&H8000%", 0xC7000000},
      {"&H-8000%", 0xC7000000},
      {"&H-80000000&", 0xCF000000},
      {"&H7FFFFFFF&", 0x4F000000},
      {"&O17777777777&", 0x4F000000},
      {"&HFFFFFFFF!", 0xBF800000},
  });
  ExpectErrors({
      {"-32769%", kErrorTypeMismatch},
      {"1E2%", kErrorTypeMismatch},
      {"1E2&", kErrorTypeMismatch},
      {"%", kErrorTypeMismatch},
      {"-&", kErrorTypeMismatch},
      {"-2147483649&", kErrorTypeMismatch},
      {"12345678901&", kErrorTypeMismatch},
      {"1234567890123456789012&", kErrorTypeMismatch},  // more digits than are kept
      {"&HFFFFFFFF&", kErrorTypeMismatch},
      {"&H-80000001&", kErrorTypeMismatch},
      // 2^31 is a 32-bit literal only with the minus sign.
      {"&H80000000&", kErrorTypeMismatch},
      {"&O20000000000&", kErrorTypeMismatch},
      {"1E400!", kErrorOverflow},
      {"1E39#", kErrorOverflow},
  });
}

TEST(ScanField, RadixForm) {
  ExpectValues({
      {"&HFF", 0x437F0000},
      {"&H7FFFFFFF", 0x4F000000},
      {"&H80000000", 0xCF000000},
      {"&O37777777777", 0xBF800000},
      {"&H+10", 0x41800000},
      {"&O-10", 0xC1000000},
      {"&H-80000001", 0x4F000000},  // negation modulo 2^32
      {"&H00000000000000000001", kOne},
      {"&H-0", 0},
  });
  // Digits beyond 32 bits are an overflow, unless a suffix finds a mismatch first.
  ExpectErrors({
      {"&H100000000", kErrorOverflow},
      {"&O40000000000", kErrorOverflow},
      {"&H1000000000000000000000000", kErrorOverflow},
      {"&H100000000!", kErrorOverflow},
      {"&H100000000%", kErrorTypeMismatch},
      {"&H100000000&", kErrorTypeMismatch},
  });
}

struct TerminatorCase {
  std::string text;
  std::uint32_t bits;
  int terminator;
  std::size_t position;  // The position stands just after the terminator.
};

void ExpectTerminators(const std::vector<TerminatorCase>& cases) {
  for (const TerminatorCase& c : cases) {
    SCOPED_TRACE(Visible(c.text));
    const Scanned scanned = Scan(c.text);
    ASSERT_FALSE(scanned.error) << "error " << scanned.error->value();
    EXPECT_EQ(Hex(scanned.bits), Hex(c.bits));
    EXPECT_EQ(scanned.terminator, c.terminator);
    EXPECT_EQ(scanned.position, c.position);
  }
}

TEST(ScanField, TerminatorIsTheFirstCharacterAfterTheField) {
  ExpectTerminators({
      {"5x", kFive, 'X', 2},          {"abc", 0, 'A', 1},
      {"&18", kOne, '8', 3},          {"5!!", kFive, '!', 3},
      {"5 ,6", kFive, ',', 3},        {"1.5.5", 0x3FC00000, '.', 4},
      {"1/3", kOne, '/', 2},          {"5-", kFive, '-', 2},
      {"5+3", kFive, '+', 2},         {"0..", 0, '.', 3},
      {". . 5", 0, '5', 5},           {"2.5E+x", 0x40200000, 'X', 6},
      {"5E2E3", 0x43FA0000, 'E', 4},  {"5 \t\n;", kFive, ';', 5},
      {"5!\r", kFive, '\r', 3},       {"&H5\r", kFive, '\r', 4},
      {"&H1F !", 0x41F80000, '!', 6}, {"&O8", 0, '8', 3},
      {"5z", kFive, 'Z', 2},          {"5\xE9", kFive, 0xE9, 2},
      {"\"5\"", 0, '"', 1},           {" \"5\"", 0, '"', 2},
  });
}

// A radix prefix without a digit is no number: at the end of the field "&" stands in as the
// terminator, and otherwise the character after it is the terminator, suffix or not.
TEST(ScanField, RadixPrefixWithoutDigits) {
  ExpectTerminators({
      {"&", 0, '&', 1},
      {"&H", 0, '&', 2},
      {"&o", 0, '&', 2},
      {"&H-", 0, '&', 3},
      {"&+", 0, '&', 2},
      {"&H  ", 0, '&', 4},
      {"&Hx", 0, 'X', 3},
      {"&H,5", 0, ',', 3},
      {"&H%", 0, '%', 3},
      {"&H 1F", 0, '1', 4},
  });
}

TEST(ScanField, ReadsFieldAfterFieldFromThePosition) {
  const std::string_view line = " 1 , -2.5 ,&H10,x";
  const std::vector<std::pair<std::uint32_t, int>> fields = {
      {kOne, ','}, {0xC0200000, ','}, {0x41800000, ','}, {0, 'X'}, {0, kEndOfLine}};
  std::size_t position = 0;
  for (const auto& [bits, terminator] : fields) {
    SCOPED_TRACE(position);
    const Scanned scanned = Scan(line, position);
    ASSERT_FALSE(scanned.error);
    EXPECT_EQ(Hex(scanned.bits), Hex(bits));
    EXPECT_EQ(scanned.terminator, terminator);
    position = scanned.position;
  }
  EXPECT_EQ(position, line.size());
  // A position at or past the end reads the empty field.
  const Scanned past = Scan(line, line.size() + 3);
  EXPECT_EQ(past.bits, 0U);
  EXPECT_EQ(past.terminator, kEndOfLine);
}

// Restores the caller's control word whatever a test leaves behind.
class CallerControlWord : public ::testing::Test {
 protected:
  void TearDown() override { LoadControlWord(saved_); }

 private:
  std::uint16_t saved_ = ReadControlWord();
};

TEST_F(CallerControlWord, DoesNotChangeTheResultAndIsGivenBack) {
  // 53-bit precision, rounding up: each product would round differently.
  constexpr std::uint16_t kCallerWord = 0x0A7F;
  LoadControlWord(kCallerWord);
  const Scanned product = Scan("4.58878269230641794E23");
  EXPECT_EQ(ReadControlWord(), kCallerWord);
  const Scanned reciprocal = Scan("2.44224548805505059E-3");
  const Scanned overflow = Scan("1E39");
  EXPECT_EQ(ReadControlWord(), kCallerWord);
  LoadControlWord(0x037F);
  EXPECT_EQ(Hex(product.bits), Hex(0x66C257AE));
  EXPECT_EQ(Hex(reciprocal.bits), Hex(0x3B200E14));
  EXPECT_EQ(overflow.error, kErrorOverflow);
}

}  // namespace
}  // namespace tevlan
