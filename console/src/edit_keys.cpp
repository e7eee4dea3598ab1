#include "edit_keys.hpp"

#include <array>

namespace tevlan::detail {
namespace {

using enum EditCommand;

// The control codes 0 to 31, as typed with Ctrl or met in redirected input. Code 0 here is the
// byte of redirected input; the keyboard's own null character is a bell key.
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

EditCommand CommandOfNamedKey(KeyName name) {
  switch (name) {
    case KeyName::kDelete:
      return kDelete;
    case KeyName::kInsert:
      return kInsertMode;
    case KeyName::kHome:
      return kHome;
    case KeyName::kEnd:
      return kEnd;
    case KeyName::kLeft:
      return kLeft;
    case KeyName::kRight:
      return kRight;
    case KeyName::kCtrlLeft:
      return kWordLeft;
    case KeyName::kCtrlRight:
      return kWordRight;
    case KeyName::kCtrlEnd:
      return kEraseToEnd;
    case KeyName::kCtrlBreak:
      return kBreak;
    case KeyName::kFunction:
      return kNothing;
    // This platform has no printer to echo to, so Ctrl-PrtSc is only its bell.
    case KeyName::kUp:
    case KeyName::kDown:
    case KeyName::kPageUp:
    case KeyName::kPageDown:
    case KeyName::kCtrlHome:
    case KeyName::kCtrlPageUp:
    case KeyName::kCtrlPageDown:
    case KeyName::kShiftTab:
    case KeyName::kCtrlPrintScreen:
    case KeyName::kCtrlTwo:
    case KeyName::kModifiedFunction:
    case KeyName::kAlt:
    case KeyName::kUnmappable:
      return kBell;
    case KeyName::kCharacter:
    case KeyName::kOther:
      break;
  }
  return kIgnored;
}

}  // namespace

EditKey EditKeyOfByte(std::uint8_t byte) {
  if (byte >= kControlCodes.size()) return {kCharacter, byte};
  return {kControlCodes[byte], byte};
}

EditKey EditKeyOfKeyboard(Key key) {
  if (key.name != KeyName::kCharacter) return {CommandOfNamedKey(key.name), 0};
  // A null character from the keyboard is Ctrl-2, which only sounds the bell.
  if (key.code == 0) return {kBell, 0};
  return EditKeyOfByte(key.code);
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
