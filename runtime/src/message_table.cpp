// SPDX-License-Identifier: MIT

#include "runtime/message_table.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace tevlan {

namespace {

struct MessagePair {
  std::uint16_t number;
  std::string_view text;
};

// The messages are listed group by group, each in ascending order of number, because that is
// the order in which the table is stored.
constexpr std::array kMessages = {
    MessagePair{0x1002, "Syntax error"},
    MessagePair{0x1003, "RETURN without GOSUB"},
    MessagePair{0x1004, "Out of DATA"},
    MessagePair{0x1005, "Illegal function call"},
    MessagePair{0x1006, "Overflow"},
    MessagePair{0x1007, "Out of memory"},
    MessagePair{0x1009, "Subscript out of range"},
    MessagePair{0x100A, "Duplicate definition"},
    MessagePair{0x100B, "Division by zero"},
    MessagePair{0x100D, "Type mismatch"},
    MessagePair{0x100E, "Out of string space"},
    MessagePair{0x1010, "String formula too complex"},
    MessagePair{0x1013, "No RESUME"},
    MessagePair{0x1014, "RESUME without error"},
    MessagePair{0x1018, "Device timeout"},
    MessagePair{0x1019, "Device fault"},
    MessagePair{0x101B, "Out of paper"},
    MessagePair{0x1027, "CASE ELSE expected"},
    MessagePair{0x1028, "Variable required"},
    MessagePair{0x1032, "FIELD overflow"},
    MessagePair{0x1033, "Internal error"},
    MessagePair{0x1034, "Bad file name or number"},
    MessagePair{0x1035, "File not found"},
    MessagePair{0x1036, "Bad file mode"},
    MessagePair{0x1037, "File already open"},
    MessagePair{0x1038, "FIELD statement active"},
    MessagePair{0x1039, "Device I/O error"},
    MessagePair{0x103A, "File already exists"},
    MessagePair{0x103B, "Bad record length"},
    MessagePair{0x103D, "Disk full"},
    MessagePair{0x103E, "Input past end of file"},
    MessagePair{0x103F, "Bad record number"},
    MessagePair{0x1040, "Bad file name"},
    MessagePair{0x1043, "Too many files"},
    MessagePair{0x1044, "Device unavailable"},
    MessagePair{0x1045, "Communication-buffer overflow"},
    MessagePair{0x1046, "Permission denied"},
    MessagePair{0x1047, "Disk not ready"},
    MessagePair{0x1048, "Disk-media error"},
    MessagePair{0x1049, "Advanced feature unavailable"},
    MessagePair{0x104A, "Rename across disks"},
    MessagePair{0x104B, "Path/File access error"},
    MessagePair{0x104C, "Path not found"},
    MessagePair{0x10FF, "Unprintable error"},

    MessagePair{0x8000, "Redo from start"},
    MessagePair{0x8001, "Bytes free\r"},
    MessagePair{0x8006, "Random-number seed (-32768 to 32767)"},
    MessagePair{0x8007, "Hit any key to return to system"},
    MessagePair{0x8008, " in "},
    MessagePair{0x8009, " of "},
    MessagePair{0x800A, "line "},
    MessagePair{0x800B, "module "},
    MessagePair{0x800C, " at address "},
    MessagePair{0x800D, "*Break*"},

    MessagePair{0x9000, "String space corrupt"},
    MessagePair{0x9005, "Error in EXE file"},
    MessagePair{0x9006, "STOP"},
    MessagePair{0x9007, "Out of stack space"},
    MessagePair{0x9400, "No line number in "},
    MessagePair{0x9800, "Requires DOS 2.10 or later"},
    MessagePair{0x9801, "Error during run-time initialization"},
    MessagePair{0x9802, "Out of memory"},
    MessagePair{0x9803, "DOS memory-arena error"},
    MessagePair{0x9804, "Far heap corrupt"},

    MessagePair{0x9A00, "R6000\r\n- stack overflow\r\n"},
    MessagePair{0x9A02, "R6002\r\n- floating point not loaded\r\n"},
    MessagePair{0x9A03, "R6003\r\n- integer divide by 0\r\n"},
    MessagePair{0x9A08, "R6008\r\n- not enough space for arguments\r\n"},
    MessagePair{0x9A09, "R6009\r\n- not enough space for environment\r\n"},
    MessagePair{0x9A0C, "R6012\r\n- illegal near pointer use\r\n"},
    MessagePair{0x9A0D, "R6013\r\n- illegal far pointer use\r\n"},
    MessagePair{0x9A0E, "R6014\r\n- control-BREAK encountered\r\n"},
    MessagePair{0x9A0F, "R6015\r\n- unexpected interrupt\r\n"},
    MessagePair{0x9AFF, "\r\nrun-time error "},
};

// Eight bytes at the head of the table; the search steps over them by length and doesn't compare
// them.
constexpr std::string_view kTag = "<<FMSG>>";
// Stored where the next entry's number would be, so no message may use this number.
constexpr std::uint16_t kEndOfTable = 0xFFFF;

// Guards what the stored form can't express: a message numbered as the end mark would cut off the
// rest, and a zero byte inside a text would end it early and make its tail read as the next entry.
// Numbers must rise strictly across group boundaries too, which also rules out duplicates.
constexpr bool StoresCleanly() {
  for (std::size_t i = 0; i < kMessages.size(); ++i) {
    if (kMessages[i].number == kEndOfTable) return false;
    if (kMessages[i].text.find('\0') != std::string_view::npos) return false;
    if (i > 0 && kMessages[i - 1].number >= kMessages[i].number) return false;
  }
  return true;
}
static_assert(StoresCleanly(), "messages must ascend, and no text may hold the zero byte");

constexpr std::size_t StoredSize() {
  // The 2 is for the end mark; each entry then adds two bytes of number, its text and a
  // terminating zero, so "STOP" takes 2 + 4 + 1 = 7.
  std::size_t size = kTag.size() + 2;
  for (const MessagePair& pair : kMessages)
    size += 2 + pair.text.size() + 1;
  return size;
}

// Must write exactly the bytes StoredSize counts: running past the array stops compilation, while
// a shorter layout would leave zeros after the end mark.
constexpr auto kStoredTable = [] {
  std::array<std::uint8_t, StoredSize()> bytes{};
  std::size_t at = 0;
  const auto put_number = [&](std::uint16_t number) {
    // Low byte first whatever the host's byte order, so 0x9006 is stored as 06 90; FindMessage
    // reassembles it the same way.
    bytes[at++] = static_cast<std::uint8_t>(number & 0xFFU);
    bytes[at++] = static_cast<std::uint8_t>(number >> 8U);
  };
  for (char c : kTag)
    bytes[at++] = static_cast<std::uint8_t>(c);
  for (const MessagePair& pair : kMessages) {
    put_number(pair.number);
    for (char c : pair.text)
      bytes[at++] = static_cast<std::uint8_t>(c);
    bytes[at++] = 0;
  }
  put_number(kEndOfTable);
  return bytes;
}();

// The run looks its texts up by number often (once for every refused answer line), so an
// index of the stored table, built from its bytes as the scan would read them, finds each one
// by bisection instead of a walk over every text before it.
// A stored pair: its number, and where its text starts and how long it is; `next` is where the
// pair after it starts.
struct IndexEntry {
  std::uint16_t number;
  std::size_t offset;
  std::size_t length;
  std::size_t next;
};

// ReadPair reads the pair that starts at `at`, as every scan of a stored table reads one: the
// number in two bytes, low byte first, then the text up to its zero byte or the table's end.
// There must be two bytes left at `at`.
constexpr IndexEntry ReadPair(std::span<const std::uint8_t> table, std::size_t at) {
  const auto number = static_cast<std::uint16_t>(table[at] | (table[at + 1] << 8U));
  const std::size_t offset = at + 2;
  std::size_t end = offset;
  while (end < table.size() && table[end] != 0)
    ++end;
  return {number, offset, end - offset, end + 1};
}

constexpr auto kIndex = [] {
  std::array<IndexEntry, kMessages.size()> index{};
  std::size_t at = kTag.size();
  for (IndexEntry& entry : index) {
    entry = ReadPair(kStoredTable, at);
    at = entry.next;
  }
  return index;
}();

constexpr bool IndexMatchesMessages() {
  for (std::size_t i = 0; i < kMessages.size(); ++i) {
    const IndexEntry& entry = kIndex[i];
    if (entry.number != kMessages[i].number || entry.length != kMessages[i].text.size()) {
      return false;
    }
    for (std::size_t k = 0; k < entry.length; ++k) {
      if (kStoredTable[entry.offset + k] != static_cast<std::uint8_t>(kMessages[i].text[k])) {
        return false;
      }
    }
  }
  return true;
}
static_assert(IndexMatchesMessages(), "the index must give each stored text under its number");

}  // namespace

std::span<const std::uint8_t> MessageTableBytes() {
  return kStoredTable;
}

std::optional<std::string_view> FindMessage(std::span<const std::uint8_t> table,
                                            MessageNumber number) {
  std::size_t at = kTag.size();
  while (at + 2 <= table.size()) {
    const IndexEntry pair = ReadPair(table, at);
    if (pair.number == kEndOfTable) break;
    if (pair.number == number.value()) {
      return std::string_view(reinterpret_cast<const char*>(table.data() + pair.offset),
                              pair.length);
    }
    at = pair.next;
  }
  return std::nullopt;
}

// The numbers ascend strictly, so the entry found is also the first pair with its number.
std::optional<std::string_view> MessageText(MessageNumber number) {
  const auto* found = std::lower_bound(
      kIndex.begin(), kIndex.end(), number.value(),
      [](const IndexEntry& entry, std::uint16_t value) { return entry.number < value; });
  if (found == kIndex.end() || found->number != number.value()) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(kStoredTable.data() + found->offset),
                          found->length);
}

std::string_view MessageOrUnprintable(MessageNumber number) {
  if (const auto text = MessageText(number)) return *text;
  return *MessageText(kMessageUnprintable);
}

}  // namespace tevlan
