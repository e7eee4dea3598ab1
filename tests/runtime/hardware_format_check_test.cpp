// SPDX-License-Identifier: MIT

// The configure's check of the hardware working format against what the target compiler says
// of its long double: only the 80-bit extended format of the x87 unit counts. The IBM
// double-double and binary128 long doubles, and a long double that is a double, do not.
#include <gtest/gtest.h>

#include <cfloat>

namespace tevlan {
namespace {

struct LongDoubleFormat {
  const char* name;
  int mantissa_digits;
  int max_exponent;
  bool hardware;
};

constexpr LongDoubleFormat kFormats[] = {
    {"x87 extended", 64, 16384, true},
    {"IBM double-double", 106, 1024, false},
    {"binary128", 113, 16384, false},
    {"double", 53, 1024, false},
};

#if defined(__x86_64__) || defined(__i386__)
constexpr bool kTargetHasX87 = true;
#else
constexpr bool kTargetHasX87 = false;
#endif

TEST(HardwareFormatCheck, AgreesWithTheTargetsLongDouble) {
  const LongDoubleFormat* found = nullptr;
  for (const LongDoubleFormat& format : kFormats) {
    if (format.mantissa_digits == LDBL_MANT_DIG && format.max_exponent == LDBL_MAX_EXP) {
      found = &format;
    }
  }
  ASSERT_NE(found, nullptr) << "long double of " << LDBL_MANT_DIG << " digits, maximal exponent "
                            << LDBL_MAX_EXP;
  EXPECT_EQ(TEVLAN_HARDWARE_WORKING_FORMAT != 0, found->hardware && kTargetHasX87) << found->name;
  // The software build may be chosen anywhere; the hardware one only where the check found it.
  EXPECT_TRUE(TEVLAN_SOFTWARE_FLOAT != 0 || TEVLAN_HARDWARE_WORKING_FORMAT != 0);
}

}  // namespace
}  // namespace tevlan
