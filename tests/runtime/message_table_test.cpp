#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runtime/error_code.hpp"
#include "runtime/message_table.hpp"

namespace tevlan {
namespace {

using Pair = std::pair<std::uint16_t, std::string>;

Pair Numbered(int n, std::string text) {
  return {static_cast<std::uint16_t>(0x1000 + n), std::move(text)};
}

Pair Fatal(std::uint16_t number, const std::string& code, const std::string& description) {
  return {number, code + "\r\n" + description + "\r\n"};
}

// Every pair of the table in its stored order.
std::vector<Pair> ExpectedPairs() {
  return {
      Numbered(2, "Syntax error"),
      Numbered(3, "RETURN without GOSUB"),
      Numbered(4, "Out of DATA"),
      Numbered(5, "Illegal function call"),
      Numbered(6, "Overflow"),
      Numbered(7, "Out of memory"),
      Numbered(9, "Subscript out of range"),
      Numbered(10, "Duplicate definition"),
      Numbered(11, "Division by zero"),
      Numbered(13, "Type mismatch"),
      Numbered(14, "Out of string space"),
      Numbered(16, "String formula too complex"),
      Numbered(19, "No RESUME"),
      Numbered(20, "RESUME without error"),
      Numbered(24, "Device timeout"),
      Numbered(25, "Device fault"),
      Numbered(27, "Out of paper"),
      Numbered(39, "CASE ELSE expected"),
      Numbered(40, "Variable required"),
      Numbered(50, "FIELD overflow"),
      Numbered(51, "Internal error"),
      Numbered(52, "Bad file name or number"),
      Numbered(53, "File not found"),
      Numbered(54, "Bad file mode"),
      Numbered(55, "File already open"),
      Numbered(56, "FIELD statement active"),
      Numbered(57, "Device I/O error"),
      Numbered(58, "File already exists"),
      Numbered(59, "Bad record length"),
      Numbered(61, "Disk full"),
      Numbered(62, "Input past end of file"),
      Numbered(63, "Bad record number"),
      Numbered(64, "Bad file name"),
      Numbered(67, "Too many files"),
      Numbered(68, "Device unavailable"),
      Numbered(69, "Communication-buffer overflow"),
      Numbered(70, "Permission denied"),
      Numbered(71, "Disk not ready"),
      Numbered(72, "Disk-media error"),
      Numbered(73, "Advanced feature unavailable"),
      Numbered(74, "Rename across disks"),
      Numbered(75, "Path/File access error"),
      Numbered(76, "Path not found"),
      Numbered(255, "Unprintable error"),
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
      Fatal(0x9A00, "R6000", "- stack overflow"),
      Fatal(0x9A02, "R6002", "- floating point not loaded"),
      Fatal(0x9A03, "R6003", "- integer divide by 0"),
      Fatal(0x9A08, "R6008", "- not enough space for arguments"),
      Fatal(0x9A09, "R6009", "- not enough space for environment"),
      Fatal(0x9A0C, "R6012", "- illegal near pointer use"),
      Fatal(0x9A0D, "R6013", "- illegal far pointer use"),
      Fatal(0x9A0E, "R6014", "- control-BREAK encountered"),
      Fatal(0x9A0F, "R6015", "- unexpected interrupt"),
      {0x9AFF, "\r\nrun-time error "},
  };
}

// Reads the stored layout back independently of the lookup: the tag, the pairs, and the
// terminator as the very last two bytes.
std::vector<Pair> ParseStoredTable(std::span<const std::uint8_t> bytes) {
  std::vector<Pair> pairs;
  const std::string tag(bytes.begin(),
                        bytes.begin() + std::min<std::ptrdiff_t>(8, std::ssize(bytes)));
  EXPECT_EQ(tag, "<<FMSG>>");
  std::size_t at = 8;
  while (true) {
    if (at + 2 > bytes.size()) {
      ADD_FAILURE() << "the table ends without the number 0xFFFF";
      return pairs;
    }
    const auto number = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    at += 2;
    if (number == 0xFFFF) break;
    std::string text;
    while (at < bytes.size() && bytes[at] != 0)
      text.push_back(static_cast<char>(bytes[at++]));
    if (at == bytes.size()) {
      ADD_FAILURE() << "the text of 0x" << std::hex << number << " has no zero byte";
      return pairs;
    }
    ++at;
    pairs.emplace_back(number, text);
  }
  EXPECT_EQ(at, bytes.size()) << "bytes after the terminator";
  return pairs;
}

TEST(MessageTableLayout, StoredPairsAreExactlyTheMessagesInOrder) {
  const std::vector<Pair> stored = ParseStoredTable(MessageTableBytes());
  const std::vector<Pair> expected = ExpectedPairs();
  ASSERT_EQ(stored.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(stored[i].first, expected[i].first) << "pair " << i;
    EXPECT_EQ(stored[i].second, expected[i].second) << "pair " << i;
  }
}

TEST(MessageTableLayout, GroupsFollowEachOtherAndEachAscends) {
  const std::vector<std::uint8_t> group_order = {0x10, 0x80, 0x90, 0x94, 0x98, 0x9A};
  const std::vector<Pair> stored = ParseStoredTable(MessageTableBytes());
  ASSERT_FALSE(stored.empty());
  std::size_t group = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto high = static_cast<std::uint8_t>(stored[i].first >> 8);
    while (group < group_order.size() && group_order[group] != high)
      ++group;
    ASSERT_LT(group, group_order.size()) << "0x" << std::hex << stored[i].first << " out of order";
    if (i > 0 && (stored[i - 1].first >> 8) == high) {
      EXPECT_LT(stored[i - 1].first, stored[i].first);
    }
  }
}

TEST(MessageTableLayout, TheStoredBytesBeginAndEndAsTheFormatSays) {
  const std::span<const std::uint8_t> bytes = MessageTableBytes();
  ASSERT_GE(bytes.size(), 10U);
  // The first pair follows the tag directly: the number 0x1002, low byte first.
  EXPECT_EQ(bytes[8], 0x02);
  EXPECT_EQ(bytes[9], 0x10);
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ(bytes[bytes.size() - 1], 0xFF);
  // The last text ends in its zero byte just before the terminator.
  EXPECT_EQ(bytes[bytes.size() - 3], 0x00);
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

TEST(MessageLookup, EveryStoredPairIsFoundUnderItsNumber) {
  for (const Pair& pair : ExpectedPairs()) {
    EXPECT_EQ(MessageText(MessageNumber{pair.first}), std::optional<std::string_view>(pair.second))
        << "0x" << std::hex << pair.first;
  }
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
