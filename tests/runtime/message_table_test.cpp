// SPDX-License-Identifier: MIT

// These tests check the environment's texts as the report of each code shows them, and the lookup
// of a text by its number in a stored table.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/error_code.hpp"
#include "runtime/message_table.hpp"
#include "runtime/run_state.hpp"
#include "runtime_fixture.hpp"

namespace tevlan {
namespace {

using Pair = std::pair<std::uint16_t, std::string>;

// The texts a user can meet, each under the error code whose report shows it: the numbered
// errors (1 to 255) with a text of their own; every other number shows "Unprintable error".
const std::map<std::uint16_t, std::string> kNumberedErrorTexts = {
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {39, "CASE ELSE expected"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "FIELD statement active"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Advanced feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
};

// The texts of the environment's own codes, each of which is its own message number. The
// parts of a report ("Redo from start", " in ", "*Break*" and the rest) are also shown in the
// reports and prompts that use them.
const Pair kEnvironmentTexts[] = {
    {0x8000, "Redo from start"},
    {0x8001, "Bytes free\r"},
    {0x8006, "Random-number seed (-32768 to 32767)"},
    {0x8007, "Hit any key to return to system"},
    {0x8008, " in "},
    {0x8009, " of "},
    {0x800A, "line "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0x800D, "*Break*"},
    {0x9000, "String space corrupt"},
    {0x9005, "Error in EXE file"},
    {0x9006, "STOP"},
    {0x9007, "Out of stack space"},
    {0x9400, "No line number in "},
    {0x9800, "Requires DOS 2.10 or later"},
    {0x9801, "Error during run-time initialization"},
    {0x9802, "Out of memory"},
    {0x9803, "DOS memory-arena error"},
    {0x9804, "Far heap corrupt"},
};

// The fatal faults with a text, shown under the heading "run-time error ".
const std::map<std::uint8_t, std::string> kFatalFaultTexts = {
    {0x00, "R6000\r\n- stack overflow\r\n"},
    {0x02, "R6002\r\n- floating point not loaded\r\n"},
    {0x03, "R6003\r\n- integer divide by 0\r\n"},
    {0x08, "R6008\r\n- not enough space for arguments\r\n"},
    {0x09, "R6009\r\n- not enough space for environment\r\n"},
    {0x0C, "R6012\r\n- illegal near pointer use\r\n"},
    {0x0D, "R6013\r\n- illegal far pointer use\r\n"},
    {0x0E, "R6014\r\n- control-BREAK encountered\r\n"},
    {0x0F, "R6015\r\n- unexpected interrupt\r\n"},
};

constexpr FailingPoint kPoint{0x00A5, 0x1234};
const std::string kLocation = " in module TEVLAN   at address 00A5:1234";

// The report's line holds a line end, the text, the location where the code has one, and a
// line end.
std::string ReportLine(std::string_view text, std::string_view location) {
  std::string line = "\r\n";
  line.append(text).append(location).append("\r\n");
  return line;
}

// What a redirected run writes when `code` ends it at kPoint.
std::string RedirectedReport(ErrorCode code, int expected_exit_code) {
  RuntimeRig rig(StreamRoute::kRedirected);
  rig.runtime.state().failing_point = kPoint;
  EXPECT_EQ(rig.ExitCodeOf([&] { rig.runtime.ReportError(code); }), expected_exit_code)
      << "code 0x" << std::hex << code.value();
  return rig.streams.output();
}

TEST(ReportedText, EachNumberedErrorWithATextShowsIt) {
  for (const auto& [number, text] : kNumberedErrorTexts) {
    EXPECT_EQ(RedirectedReport(ErrorCode{number}, 0), ReportLine(text, kLocation))
        << "error " << number;
  }
}

// Error 255 shows "Unprintable error" as its own text; every other number without a text of
// its own shows it in place of one.
TEST(ReportedText, EveryOtherNumberedErrorShowsUnprintableError) {
  for (std::uint16_t number = 1; number <= 255; ++number) {
    if (kNumberedErrorTexts.contains(number)) continue;
    EXPECT_EQ(RedirectedReport(ErrorCode{number}, 0), ReportLine("Unprintable error", kLocation))
        << "error " << number;
  }
}

// Only the environment's errors (group 0x90) name a place in the program.
TEST(ReportedText, EachOfTheEnvironmentsCodesShowsItsText) {
  for (const auto& [number, text] : kEnvironmentTexts) {
    const std::string_view location = (number >> 8) == 0x90 ? std::string_view(kLocation) : "";
    EXPECT_EQ(RedirectedReport(ErrorCode{number}, 0), ReportLine(text, location))
        << "code 0x" << std::hex << number;
  }
}

TEST(ReportedText, EveryFatalFaultShowsItsTextOrUnprintableErrorUnderTheHeading) {
  for (unsigned number = 0; number < 0xFF; ++number) {
    const auto text = kFatalFaultTexts.find(static_cast<std::uint8_t>(number));
    const std::string shown = text == kFatalFaultTexts.end() ? "Unprintable error" : text->second;
    EXPECT_EQ(RedirectedReport(ErrorCode::FatalFault(static_cast<std::uint8_t>(number)), 255),
              "\r\nrun-time error " + shown)
        << "fatal fault " << number;
  }
}

struct LookupCase {
  std::uint16_t number;
  std::optional<std::string_view> text;
};

TEST(MessageLookup, FindsTextsAndNothingForNumbersWithoutOne) {
  const std::vector<LookupCase> cases = {
      {0x1006, "Overflow"},
      {0x10FF, "Unprintable error"},
      {0x1002, "Syntax error"},
      {0x8000, "Redo from start"},
      {0x8001, "Bytes free\r"},
      {0x800D, "*Break*"},
      {0x9802, "Out of memory"},
      {0x9AFF, "\r\nrun-time error "},
      {0x9A02, "R6002\r\n- floating point not loaded\r\n"},
      // Numbered errors without text.
      {0x1001, std::nullopt},
      {0x1008, std::nullopt},
      {0x104D, std::nullopt},
      {0x10FE, std::nullopt},
      // A raw error code is not its message number; the terminator is no message.
      {0x0006, std::nullopt},
      {0xFFFF, std::nullopt},
      {0x8002, std::nullopt},
      {0x9A01, std::nullopt},
      {0x0000, std::nullopt},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(MessageText(MessageNumber{c.number}), c.text) << "0x" << std::hex << c.number;
  }
}

// The run's own lookup goes by an index of its table, which must give what a scan of the
// stored bytes gives for every number there is.
TEST(MessageLookup, TheRunsLookupAgreesWithAScanOfItsStoredTable) {
  const std::span<const std::uint8_t> table = MessageTableBytes();
  for (std::uint32_t number = 0; number <= 0xFFFF; ++number) {
    const MessageNumber message{static_cast<std::uint16_t>(number)};
    const std::optional<std::string_view> text = MessageText(message);
    ASSERT_EQ(text, FindMessage(table, message)) << "0x" << std::hex << number;
    if (text) {
      EXPECT_GE(reinterpret_cast<const std::uint8_t*>(text->data()), table.data());
      EXPECT_LE(reinterpret_cast<const std::uint8_t*>(text->data() + text->size()),
                table.data() + table.size())
          << "the text is read from the stored table itself";
    }
  }
}

// The stored table is bytes, not words: its numbers are stored low byte first on every
// machine, so its first pairs and its end are these bytes everywhere.
TEST(MessageLookup, TheStoredTableBeginsAndEndsWithFixedBytes) {
  const std::span<const std::uint8_t> table = MessageTableBytes();
  const std::string_view head("<<FMSG>>\x02\x10Syntax error\0\x03\x10RETURN without GOSUB\0", 46);
  const std::string_view tail("interrupt\r\n\0\xFF\x9A\r\nrun-time error \0\xFF\xFF", 34);
  ASSERT_GE(table.size(), head.size() + tail.size());
  EXPECT_EQ(std::string(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(head.size())),
            head);
  EXPECT_EQ(std::string(table.end() - static_cast<std::ptrdiff_t>(tail.size()), table.end()), tail);
}

std::vector<std::uint8_t> StoredFixture(const std::vector<Pair>& pairs, bool terminate) {
  std::vector<std::uint8_t> bytes = {'<', '<', 'F', 'M', 'S', 'G', '>', '>'};
  for (const auto& [number, text] : pairs) {
    bytes.push_back(static_cast<std::uint8_t>(number & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(number >> 8));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  }
  if (terminate) {
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
  }
  return bytes;
}

TEST(MessageLookup, TakesTheFirstPairAndStopsAtTheTerminator) {
  std::vector<std::uint8_t> table =
      StoredFixture({{0x0100, ""}, {0x1234, "first"}, {0x1234, "second"}, {0x5678, "last"}}, true);
  const std::vector<std::uint8_t> hidden = StoredFixture({{0x4242, "hidden"}}, false);
  table.insert(table.end(), hidden.begin() + 8, hidden.end());

  EXPECT_EQ(FindMessage(table, MessageNumber{0x1234}), std::optional<std::string_view>("first"));
  EXPECT_EQ(FindMessage(table, MessageNumber{0x5678}), std::optional<std::string_view>("last"));
  EXPECT_EQ(FindMessage(table, MessageNumber{0x0100}), std::optional<std::string_view>(""));
  EXPECT_EQ(FindMessage(table, MessageNumber{0x4242}), std::nullopt);
}

TEST(MessageLookup, AnUnterminatedTableEndsTheScanAtItsLastByte) {
  const std::vector<std::uint8_t> table = StoredFixture({{0x1111, "one"}}, false);
  EXPECT_EQ(FindMessage(table, MessageNumber{0x1111}), std::optional<std::string_view>("one"));
  EXPECT_EQ(FindMessage(table, MessageNumber{0x2222}), std::nullopt);
}

TEST(MessageOrUnprintable, TheTextOfEveryKindOfErrorCode) {
  const std::vector<std::pair<std::uint16_t, std::string_view>> cases = {
      {6, "Overflow"},                 // high byte 0: numbered error 6
      {0x1006, "Overflow"},            // the same as its message number
      {62, "Input past end of file"},  //
      {255, "Unprintable error"},      // the text of 0x10FF itself
      {1, "Unprintable error"},        //
      {77, "Unprintable error"},       //
      {0, "Unprintable error"},        // 0x1000 has no text
      {0x800D, "*Break*"},             // other groups are their own number
      {0x9A01, "Unprintable error"},   // a fatal fault without text
      {0x0D00, "Unprintable error"},   //
  };
  for (const auto& [number, text] : cases) {
    EXPECT_EQ(MessageOrUnprintable(ErrorCode{number}.message()), text)
        << "0x" << std::hex << number;
  }
}

}  // namespace
}  // namespace tevlan
