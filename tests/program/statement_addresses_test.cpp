// SPDX-License-Identifier: MIT

// Each statement has its own address for the error reports to name, whatever the program's text;
// these tests check that.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/memory_platform.hpp"
#include "run_ending.hpp"
#include "solver/run.hpp"
#include "statement_addresses.hpp"

namespace tevlan {
namespace {

TEST(StatementAddresses, EachStatementHasAnAddressOfItsOwn) {
  // The statements stand in the order of their addresses, so strictly rising means no two alike.
  for (std::size_t i = 1; i < kEveryStatement.size(); ++i) {
    EXPECT_LT(static_cast<unsigned>(kEveryStatement[i - 1]),
              static_cast<unsigned>(kEveryStatement[i]))
        << "statement " << i;
  }
}

std::string AddressText(Statement statement) {
  std::array<char, 10> text{};
  std::snprintf(text.data(), text.size(), "%04X:%04X", kProgramCodeSegment,
                static_cast<unsigned>(statement));
  return text.data();
}

struct FailingRun {
  const char* what;
  const char* answers;
  Statement statement;
};

// The table names each failing statement a run can reach, and the address its report names.
const FailingRun kFailingRuns[] = {
    {"input ends at the first prompt", "", Statement::kAskNumberOfEquations},
    {"input ends at a coefficient", "1\r\n", Statement::kAskCoefficient},
    // With N = 11 the first row's eleventh coefficient is A(1, 11).
    {"a subscript beyond the arrays",
     "11\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n", Statement::kStoreCoefficient},
    {"input ends at a right-hand side", "1\r\n1\r\n", Statement::kAskRightHandSide},
    {"a zero pivot", "1\r\n0\r\n0\r\n", Statement::kNormaliseCoefficient},
    {"a right-hand side too large", "1\r\n1E-30\r\n1E30\r\n", Statement::kNormaliseRightHandSide},
    {"an elimination too large", "2\r\n1\r\n1E30\r\n0\r\n-1E30\r\n1E30\r\n0\r\n",
     Statement::kEliminateCoefficient},
    {"an elimination's right-hand side too large", "2\r\n1\r\n0\r\n1E30\r\n-1E30\r\n1\r\n1E30\r\n",
     Statement::kEliminateRightHandSide},
};

TEST(StatementAddresses, AReportNamesTheStatementThatFailed) {
  for (const FailingRun& run : kFailingRuns) {
    SCOPED_TRACE(run.what);
    MemoryPlatform platform(MemoryPlatform::Redirected(run.answers));
    static_cast<void>(RunTevlan(platform.platform));
    EXPECT_EQ(testing::LastAddress(platform.streams.output()), AddressText(run.statement))
        << platform.streams.output();
  }
}

}  // namespace
}  // namespace tevlan
