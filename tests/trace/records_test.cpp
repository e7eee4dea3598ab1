// SPDX-License-Identifier: MIT

// These tests check the parts of the trace's records that no run of the program reaches in full: a
// quotient by zero with a dividend that is not zero, and answer texts with any byte at all.
#include <gtest/gtest.h>

#include <string>

#include "json_text.hpp"
#include "json_value.hpp"
#include "trace_records.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::ParseJson;

struct QuotientByZero {
  float dividend;
  float divisor;
  const char* cause;
};

TEST(TraceFaultRecord, AQuotientByZeroHasNoExactValueAndNoWorkingResult) {
  const QuotientByZero cases[] = {
      {0.0F, 0.0F, "invalid operation"},
      {-0.0F, 0.0F, "invalid operation"},
      {1.0F, 0.0F, "division by zero"},
      {-3.0F, -0.0F, "division by zero"},
  };
  for (const QuotientByZero& c : cases) {
    const StoreStatement statement{{VariableName::Kind::kB, 1},
                                   StoreForm::kQuotient,
                                   {{{{VariableName::Kind::kB, 1}, single::FromFloat(c.dividend)},
                                     {{VariableName::Kind::kP}, single::FromFloat(c.divisor)}}}};
    const auto record =
        ParseJson(trace::FaultRecord(statement, kErrorDivisionByZero, std::nullopt));
    EXPECT_EQ(record["cause"].String(), c.cause) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(record["message"].String(), "Division by zero");
    EXPECT_TRUE(record["exact"].IsNull());
    EXPECT_TRUE(record["extended"].IsNull());
    EXPECT_EQ(record["expression"].String(), "B(1) / P");
  }
}

TEST(TraceJsonString, EachByteIsTheCodePointOfTheSameValue) {
  const struct {
    std::string bytes;
    std::string json;
    std::string utf8;  // A reader of the JSON text gets this.
  } cases[] = {
      {"1.5E3", "\"1.5E3\"", "1.5E3"},
      {"", "\"\"", ""},
      {"a\"b\\c", R"("a\"b\\c")", "a\"b\\c"},
      {"\x01\t\x1f ", "\"\\u0001\\u0009\\u001f \"", "\x01\t\x1f "},
      {"\x7f\x80\xe9\xff", "\"\x7f\xc2\x80\xc3\xa9\xc3\xbf\"", "\x7f\xc2\x80\xc3\xa9\xc3\xbf"},
  };
  for (const auto& c : cases) {
    const std::string json = trace::JsonString(c.bytes);
    EXPECT_EQ(json, c.json);
    EXPECT_EQ(ParseJson(json).String(), c.utf8);
  }
}

}  // namespace
}  // namespace tevlan
