// SPDX-License-Identifier: MIT

#include "key_table.hpp"

#include <array>
#include <charconv>

#include "platform/control_codes.hpp"

namespace tevlan {
namespace {

using enum KeyName;
constexpr KeyModifiers kShift = KeyModifiers::kShift;
constexpr KeyModifiers kCtrl = KeyModifiers::kCtrl;

constexpr Key Named(KeyName name, KeyModifiers held = KeyModifiers::kNone) {
  return Key::Named(name, held);
}
constexpr Key F(std::uint8_t number) {
  return Key::Function(number);
}

struct Variant {
  std::string_view bytes;
  Key key;
};

// clang-format off
constexpr std::array kVariants = {
    // The Linux console sends these for F1 to F5.
    Variant{"\x1b[[A", F(1)}, Variant{"\x1b[[B", F(2)}, Variant{"\x1b[[C", F(3)},
    Variant{"\x1b[[D", F(4)}, Variant{"\x1b[[E", F(5)},
    // rxvt sends the arrows with Shift as ESC [ a to d, and with Ctrl as ESC O a to d.
    Variant{"\x1b[a", Named(kUp, kShift)}, Variant{"\x1b[b", Named(kDown, kShift)},
    Variant{"\x1b[c", Named(kRight, kShift)}, Variant{"\x1b[d", Named(kLeft, kShift)},
    Variant{"\x1bOa", Named(kUp, kCtrl)}, Variant{"\x1bOb", Named(kDown, kCtrl)},
    Variant{"\x1bOc", Named(kRight, kCtrl)}, Variant{"\x1bOd", Named(kLeft, kCtrl)},
};

struct RxvtCode {
  int code;
  Key key;
};

// The editing and function keys of rxvt end their sequences in "~" without modifiers, "$" with
// Shift, "^" with Ctrl and "@" with both; the general parser knows the "~" forms.
constexpr std::array kRxvtCodes = {
    RxvtCode{2, Named(kInsert)}, RxvtCode{3, Named(kDelete)}, RxvtCode{5, Named(kPageUp)},
    RxvtCode{6, Named(kPageDown)}, RxvtCode{7, Named(kHome)}, RxvtCode{8, Named(kEnd)},
    RxvtCode{11, F(1)}, RxvtCode{12, F(2)}, RxvtCode{13, F(3)}, RxvtCode{14, F(4)},
    RxvtCode{15, F(5)}, RxvtCode{17, F(6)}, RxvtCode{18, F(7)}, RxvtCode{19, F(8)},
    RxvtCode{20, F(9)}, RxvtCode{21, F(10)}, RxvtCode{23, F(11)}, RxvtCode{24, F(12)},
    RxvtCode{25, F(13)}, RxvtCode{26, F(14)}, RxvtCode{28, F(15)}, RxvtCode{29, F(16)},
    RxvtCode{31, F(17)}, RxvtCode{32, F(18)}, RxvtCode{33, F(19)}, RxvtCode{34, F(20)},
};
// clang-format on

struct RxvtFinal {
  char final_byte;
  KeyModifiers modifiers;
};
constexpr std::array kRxvtFinals = {RxvtFinal{'$', kShift}, RxvtFinal{'^', kCtrl},
                                    RxvtFinal{'@', kShift | kCtrl}};

struct Capability {
  std::string_view name;
  Key key;
};

constexpr std::array kPlainCapabilities = {
    Capability{"kcuu1", Named(kUp)},
    Capability{"kcud1", Named(kDown)},
    Capability{"kcub1", Named(kLeft)},
    Capability{"kcuf1", Named(kRight)},
    Capability{"khome", Named(kHome)},
    Capability{"kend", Named(kEnd)},
    Capability{"kich1", Named(kInsert)},
    Capability{"kdch1", Named(kDelete)},
    Capability{"kpp", Named(kPageUp)},
    Capability{"knp", Named(kPageDown)},
    Capability{"kcbt", Key::Character(9, kShift)},
    Capability{"kent", Key::Character(control_code::kCarriageReturn)},
};

// The extended names of the modified keys are the bare stem with Shift, or the stem and the digit
// of the modifier parameter.
constexpr std::array kModifiedStems = {
    Capability{"kUP", Named(kUp)},      Capability{"kDN", Named(kDown)},
    Capability{"kLFT", Named(kLeft)},   Capability{"kRIT", Named(kRight)},
    Capability{"kHOM", Named(kHome)},   Capability{"kEND", Named(kEnd)},
    Capability{"kIC", Named(kInsert)},  Capability{"kDC", Named(kDelete)},
    Capability{"kPRV", Named(kPageUp)}, Capability{"kNXT", Named(kPageDown)},
};

// The entry names these keypad keys by what they type. Those it names by their place (ka1 the upper
// left, kb2 the middle, ...) type what their string's last byte says, as the parser reads the
// keypad's own sequences, because an entry may give the place of the key labelled 1 to ka1.
constexpr std::array kKeypadCharacters = {
    Capability{"kpZRO", Key::Character('0')}, Capability{"kpDOT", Key::Character('.')},
    Capability{"kpCMA", Key::Character(',')}, Capability{"kpADD", Key::Character('+')},
    Capability{"kpSUB", Key::Character('-')}, Capability{"kpMUL", Key::Character('*')},
    Capability{"kpDIV", Key::Character('/')},
};
constexpr std::array kKeypadPlaces = {"ka1", "ka2", "ka3", "kb1", "kb2",
                                      "kb3", "kc1", "kc2", "kc3", "kp5"};

constexpr int kShiftParameter = 2;
constexpr int kLargestModifierDigit = 8;
// terminfo numbers its function keys up to kf63.
constexpr int kLastFunctionCapability = 63;

std::optional<int> NumberOf(std::string_view digits) {
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<Key> FunctionKeyOfCapability(std::string_view name) {
  if (!name.starts_with("kf")) return std::nullopt;
  const std::string_view digits = name.substr(2);
  const std::optional<int> number = NumberOf(digits);
  if (!number || digits.front() == '0' || *number > kLastFunctionCapability) return std::nullopt;
  return Key::Function(static_cast<std::uint8_t>(*number));
}

std::optional<Key> ModifiedKeyOfCapability(std::string_view name) {
  for (const Capability& stem : kModifiedStems) {
    if (!name.starts_with(stem.name)) continue;
    const std::string_view suffix = name.substr(stem.name.size());
    const std::optional<int> parameter = suffix.empty() ? kShiftParameter : NumberOf(suffix);
    if (!parameter || suffix.size() > 1 || *parameter < kShiftParameter ||
        *parameter > kLargestModifierDigit) {
      return std::nullopt;
    }
    return stem.key.With(ModifiersOfParameter(*parameter));
  }
  return std::nullopt;
}

// A keypad key in a form of three bytes whose last says which it is (ESC O q, and ESC ? q of
// the oldest terminals) types that key's character; any other is a key that types nothing,
// as the middle key does with Num Lock off.
std::optional<Key> KeypadKeyOfCapability(const KeyString& entry) {
  const std::string_view name = entry.capability;
  const std::string_view bytes = entry.bytes;
  for (const Capability& keypad : kKeypadCharacters) {
    if (keypad.name == name) return keypad.key;
  }
  for (const std::string_view place : kKeypadPlaces) {
    if (place != name) continue;
    constexpr std::size_t kKeypadStringLength = 3;
    const std::optional<Key> typed =
        bytes.size() == kKeypadStringLength ? KeyOfKeypadFinal(bytes.back()) : std::nullopt;
    return typed ? *typed : Named(kUnknown);
  }
  return std::nullopt;
}

// One byte is a character of its own, and ESC [ and ESC O alone begin every sequence, so none of
// them is a key string.
bool IsKeyString(std::string_view bytes) {
  return bytes.size() >= 2 && bytes.front() == '\x1b' && bytes != "\x1b[" && bytes != "\x1bO";
}

}  // namespace

std::optional<Key> KeyOfKeypadFinal(char final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y') {
    return Key::Character(static_cast<std::uint8_t>('0' + (final_byte - 'p')));
  }
  switch (final_byte) {
    case 'n':
      return Key::Character('.');
    case 'k':
      return Key::Character('+');
    case 'm':
      return Key::Character('-');
    case 'j':
      return Key::Character('*');
    case 'o':
      return Key::Character('/');
    case 'X':
      return Key::Character('=');
    case 'l':
      return Key::Character(',');
    case 'M':
      return Key::Character(control_code::kCarriageReturn);
    default:
      return std::nullopt;
  }
}

KeyModifiers ModifiersOfParameter(int parameter) {
  if (parameter <= 1) return KeyModifiers::kNone;
  const int bits = parameter - 1;
  KeyModifiers modifiers = KeyModifiers::kNone;
  if ((bits & 1) != 0) modifiers = modifiers | KeyModifiers::kShift;
  if ((bits & (2 | 8)) != 0) modifiers = modifiers | KeyModifiers::kAlt;
  if ((bits & 4) != 0) modifiers = modifiers | KeyModifiers::kCtrl;
  return modifiers;
}

std::optional<Key> KeyOfCapability(std::string_view name) {
  for (const Capability& capability : kPlainCapabilities) {
    if (capability.name == name) return capability.key;
  }
  if (const std::optional<Key> function = FunctionKeyOfCapability(name)) return function;
  return ModifiedKeyOfCapability(name);
}

KeyTable::KeyTable(std::span<const KeyString> entry_keys) {
  for (const KeyString& entry : entry_keys) {
    std::optional<Key> key = KeyOfCapability(entry.capability);
    if (!key) key = KeypadKeyOfCapability(entry);
    if (key && IsKeyString(entry.bytes)) Add(entry.bytes, *key);
  }
  for (const Variant& variant : kVariants)
    Add(std::string(variant.bytes), variant.key);
  for (const RxvtCode& rxvt : kRxvtCodes) {
    for (const RxvtFinal& final : kRxvtFinals) {
      Add("\x1b[" + std::to_string(rxvt.code) + final.final_byte, rxvt.key.With(final.modifiers));
    }
  }
}

void KeyTable::Add(std::string bytes, Key key) {
  entries_.push_back({std::move(bytes), key});
}

KeyTable::Match KeyTable::Find(std::string_view bytes) const {
  Match match;
  for (const Entry& entry : entries_) {
    if (entry.bytes.size() > bytes.size()) {
      if (std::string_view(entry.bytes).starts_with(bytes)) match.could_grow = true;
    } else if (entry.bytes.size() > match.length && bytes.starts_with(entry.bytes)) {
      match.length = entry.bytes.size();
      match.key = entry.key;
    }
  }
  return match;
}

}  // namespace tevlan
