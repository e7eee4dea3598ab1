// SPDX-License-Identifier: MIT

// The number conversions must give the same results whatever control setting their caller
// holds, and must leave the caller's setting as they found it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/number_scan.hpp"
#include "console/number_text.hpp"
#include "runtime/conversion_guard.hpp"
#include "runtime/fp_environment.hpp"

namespace tevlan {
namespace {

// 24-bit precision and rounding towards +infinity: every table product would come out
// differently if a conversion ran under it.
constexpr std::uint16_t kHostileControl = 0x087F;

class ConversionGuardTest : public ::testing::Test {
 protected:
  void SetUp() override { FpReset(); }
  void TearDown() override { FpReset(); }
};

TEST_F(ConversionGuardTest, SetsWorkingPrecisionAndRestoresTheCaller) {
  LoadControlWord(kHostileControl);
  {
    ConversionGuard guard;
    EXPECT_EQ(ReadControlWord() & kControlFieldsMask, kConversionControl);
    EXPECT_EQ(ReadControlWord() & 0x00FFU, kHostileControl & 0x00FFU) << "masks must be kept";
  }
  EXPECT_EQ(ReadControlWord(), kHostileControl);
}

TEST_F(ConversionGuardTest, ConversionsIgnoreTheCallersSetting) {
  const char* const texts[] = {"0.1",      "123.45",   "3.4028235E38", "1E-45",
                               "12345665", "16777215", "0.01234567",   "1.0000000596046447753907"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::size_t position = 0;
    const ScanResult normal = ScanField(text, position, TypeCode::kSingle);
    const std::string normal_text(FormatSingle(normal.value).view());

    LoadControlWord(kHostileControl);
    position = 0;
    const ScanResult hostile = ScanField(text, position, TypeCode::kSingle);
    const std::string hostile_text(FormatSingle(normal.value).view());
    EXPECT_EQ(ReadControlWord(), kHostileControl);
    FpReset();

    EXPECT_EQ(hostile.value.bits(), normal.value.bits());
    EXPECT_EQ(hostile_text, normal_text);
  }
}

}  // namespace
}  // namespace tevlan
