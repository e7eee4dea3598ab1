// SPDX-License-Identifier: MIT

#include "edit_keys.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_words.hpp"
#include "platform/control_codes.hpp"

namespace tevlan::detail {
namespace {

using enum EditCommand;

// This table gives the commands of the control codes 0 to 31, as typed with Ctrl or met in
// redirected input. Code 0 here is the byte of redirected input, because the keyboard's own null
// character is a bell key.
constexpr std::array<EditCommand, 32> kControlCodes = {
    kNull,       kCharacter,  kWordLeft,   kBreak,      // 0-3
    kCharacter,  kEraseToEnd, kWordRight,  kBell,       // 4-7
    kDeleteLeft, kTab,        kLineFeed,   kHome,       // 8-11
    kBell,       kAccept,     kEnd,        kCharacter,  // 12-15
    kCharacter,  kCharacter,  kInsertMode, kCharacter,  // 16-19
    kNothing,    kEraseLine,  kCharacter,  kCharacter,  // 20-23
    kCharacter,  kCharacter,  kCharacter,  kEraseLine,  // 24-27
    kRight,      kLeft,       kBell,       kBell,       // 28-31
};

constexpr std::uint8_t kLastFunctionKey = 12;

// A block key is a key of the cursor and editing blocks, with its command alone or with Shift
// (which leaves a cursor key what it is) and its command with Ctrl. With Alt none of them has a
// command.
struct BlockKey {
  KeyName name;
  EditCommand plain;
  EditCommand with_ctrl;
};

constexpr std::array kBlockKeys = {
    BlockKey{KeyName::kDelete, kDelete, kIgnored},
    BlockKey{KeyName::kInsert, kInsertMode, kIgnored},
    BlockKey{KeyName::kHome, kHome, kBell},
    BlockKey{KeyName::kEnd, kEnd, kEraseToEnd},
    BlockKey{KeyName::kLeft, kLeft, kWordLeft},
    BlockKey{KeyName::kRight, kRight, kWordRight},
    BlockKey{KeyName::kUp, kBell, kIgnored},
    BlockKey{KeyName::kDown, kBell, kIgnored},
    BlockKey{KeyName::kPageUp, kBell, kBell},
    BlockKey{KeyName::kPageDown, kBell, kBell},
};

// Alt with these sounds the bell; Alt with any other character does nothing.
bool RingsWithAlt(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '=';
}

EditKey EditKeyOfCharacter(Key key) {
  if (key.Has(KeyModifiers::kAlt)) return {RingsWithAlt(key.code) ? kBell : kIgnored, 0};
  // Terminals report their back tab as Shift-Tab, which sounds the bell; Ctrl with Tab has no
  // command.
  if (key.code == control_code::kTab && key.Has(KeyModifiers::kShift | KeyModifiers::kCtrl)) {
    return {key.Has(KeyModifiers::kCtrl) ? kIgnored : kBell, 0};
  }
  // A null character from the keyboard is Ctrl-2, which only sounds the bell.
  if (key.code == control_code::kNull) return {kBell, 0};
  // Ctrl and Shift have made the character what it is.
  return EditKeyOfByte(key.code);
}

EditCommand CommandOfBlockKey(Key key) {
  for (const BlockKey& block : kBlockKeys) {
    if (block.name != key.name) continue;
    if (key.Has(KeyModifiers::kAlt)) return kIgnored;
    return key.Has(KeyModifiers::kCtrl) ? block.with_ctrl : block.plain;
  }
  return kIgnored;
}

// Some keys have a command only with Ctrl.
EditCommand WithCtrlOnly(Key key, EditCommand command) {
  const bool ctrl_only = key.Has(KeyModifiers::kCtrl) && !key.Has(KeyModifiers::kAlt);
  return ctrl_only ? command : kIgnored;
}

EditCommand CommandOfNamedKey(Key key) {
  switch (key.name) {
    case KeyName::kFunction:
      // Keys past F12 are what terminals send for Shift with F1 and the following keys.
      if (key.modifiers != KeyModifiers::kNone || key.code > kLastFunctionKey) return kBell;
      return kNothing;
    case KeyName::kBreak:
      return WithCtrlOnly(key, kBreak);
    // This platform has no printer to echo to, so Ctrl-PrtSc is only its bell.
    case KeyName::kPrintScreen:
      return WithCtrlOnly(key, kBell);
    case KeyName::kUnmappable:
      return key.Has(KeyModifiers::kAlt) ? kIgnored : kBell;
    case KeyName::kUnknown:
      return kIgnored;
    default:
      return CommandOfBlockKey(key);
  }
}

// Bit c is set for each control code c that is taken as a character.
constexpr std::uint32_t kCharacterControlCodes = [] {
  std::uint32_t mask = 0;
  for (std::size_t code = 0; code < kControlCodes.size(); ++code) {
    if (kControlCodes[code] == kCharacter) mask |= std::uint32_t{1} << code;
  }
  return mask;
}();

bool IsCharacterByte(unsigned char byte) {
  return byte >= kControlCodes.size() || ((kCharacterControlCodes >> byte) & 1U) != 0;
}

// The marks of the control codes, the bytes below 32, among the eight bytes at `bytes`.
std::uint64_t ControlCodeBits(const char* bytes) {
  return BytesBelow<kControlCodes.size()>(LoadWord(bytes));
}

}  // namespace

EditKey EditKeyOfByte(std::uint8_t byte) {
  if (byte >= kControlCodes.size()) return {kCharacter, byte};
  return {kControlCodes[byte], byte};
}

std::size_t LeadingCharacters(std::string_view bytes) {
  // Most answers are short, so the first stride's worth is looked at byte by byte; after it
  // four words at a time, looked at byte by byte only where one of them holds a control code,
  // which may still be one taken as a character.
  constexpr std::size_t kWord = kWordBytes;
  constexpr std::size_t kStride = 4 * kWord;
  std::size_t at = 0;
  for (const std::size_t head = std::min(bytes.size(), kStride); at < head; ++at) {
    if (!IsCharacterByte(static_cast<unsigned char>(bytes[at]))) return at;
  }
  for (; bytes.size() - at >= kStride; at += kStride) {
    const char* words = bytes.data() + at;
    if ((ControlCodeBits(words) | ControlCodeBits(words + kWord) |
         ControlCodeBits(words + 2 * kWord) | ControlCodeBits(words + 3 * kWord)) == 0) {
      continue;
    }
    for (std::size_t next = at; next < at + kStride; ++next) {
      if (!IsCharacterByte(static_cast<unsigned char>(bytes[next]))) return next;
    }
  }
  while (at < bytes.size() && IsCharacterByte(static_cast<unsigned char>(bytes[at])))
    ++at;
  return at;
}

EditKey EditKeyOfKeyboard(Key key) {
  if (key.name == KeyName::kCharacter) return EditKeyOfCharacter(key);
  return {CommandOfNamedKey(key), 0};
}

bool EndsInsertMode(EditCommand command) {
  switch (command) {
    case kAccept:
    case kLineFeed:
    case kBreak:
    case kEraseLine:
    case kEraseToEnd:
    case kHome:
    case kEnd:
    case kRight:
    case kLeft:
    case kWordRight:
    case kWordLeft:
      return true;
    default:
      return false;
  }
}

}  // namespace tevlan::detail
