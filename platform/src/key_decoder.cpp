#include "key_decoder.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "code_page_glyphs.hpp"

namespace tevlan {
namespace {

constexpr char kEscape = '\x1b';
// Longer than any key a terminal sends: a run of parameter bytes beyond it is not a key, and
// holding on to it would stall the keyboard.
constexpr std::size_t kLongestParameters = 32;
constexpr int kLargestParameter = 10000;

enum class Decoding : std::uint8_t { kKey, kNeedMore };

struct Decoded {
  Decoding status = Decoding::kNeedMore;
  Key key{};
  std::size_t length = 0;
};

constexpr Decoded NeedMore() {
  return {};
}
constexpr Decoded Complete(Key key, std::size_t length) {
  return {Decoding::kKey, key, length};
}
constexpr Key Other() {
  return Key::Named(KeyName::kOther);
}

unsigned char Byte(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  [[nodiscard]] bool Any() const { return shift || alt || ctrl; }
};

Modifiers ModifiersOfParameter(int value) {
  if (value <= 1) return {};
  const int bits = value - 1;
  return {.shift = (bits & 1) != 0, .alt = (bits & (2 | 8)) != 0, .ctrl = (bits & 4) != 0};
}

// Numeric parameters separated by ";"; an empty one is 0.
struct Parameters {
  std::array<int, 3> values{};
  std::size_t count = 0;

  [[nodiscard]] int At(std::size_t index) const { return index < count ? values[index] : 0; }
  // Cursor and function keys send the modifier second (ESC [ 1 ; 5 D); older terminals send
  // it alone (ESC O 5 P).
  [[nodiscard]] int Modifier() const { return count >= 2 ? values[1] : At(0); }
};

// Nothing for private markers, sub-parameters or intermediate bytes, which no key uses.
std::optional<Parameters> ParseParameters(std::string_view text) {
  Parameters parameters;
  if (text.empty()) return parameters;
  parameters.count = 1;
  for (const char c : text) {
    if (c == ';') {
      if (parameters.count == parameters.values.size()) return std::nullopt;
      ++parameters.count;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    int& value = parameters.values[parameters.count - 1];
    value = std::min(value * 10 + (c - '0'), kLargestParameter);
  }
  return parameters;
}

KeyName CtrlVariant(KeyName name) {
  switch (name) {
    case KeyName::kLeft:
      return KeyName::kCtrlLeft;
    case KeyName::kRight:
      return KeyName::kCtrlRight;
    case KeyName::kHome:
      return KeyName::kCtrlHome;
    case KeyName::kEnd:
      return KeyName::kCtrlEnd;
    case KeyName::kPageUp:
      return KeyName::kCtrlPageUp;
    case KeyName::kPageDown:
      return KeyName::kCtrlPageDown;
    default:
      return KeyName::kOther;
  }
}

// `key` is the unmodified key a sequence names.
Key Resolve(Key key, Modifiers modifiers) {
  if (key.name == KeyName::kFunction) {
    // Keys past F12 are what several terminals send for Shift with F1 to F10.
    const bool modified = modifiers.Any() || key.code > 12;
    return modified ? Key::Named(KeyName::kModifiedFunction, key.code) : key;
  }
  if (key.name == KeyName::kOther || modifiers.alt) return Other();
  if (key.name == KeyName::kShiftTab) return modifiers.ctrl ? Other() : key;
  if (modifiers.ctrl) return Key::Named(CtrlVariant(key.name));
  // Shift with a cursor key is that key, as on the keyboard's own cursor block.
  return key;
}

Key FunctionKey(int number) {
  return Key::Named(KeyName::kFunction, static_cast<std::uint8_t>(number));
}

Key KeyOfFinalLetter(char letter) {
  switch (letter) {
    case 'A':
      return Key::Named(KeyName::kUp);
    case 'B':
      return Key::Named(KeyName::kDown);
    case 'C':
      return Key::Named(KeyName::kRight);
    case 'D':
      return Key::Named(KeyName::kLeft);
    case 'H':
      return Key::Named(KeyName::kHome);
    case 'F':
      return Key::Named(KeyName::kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(letter - 'P' + 1);
    case 'Z':
      return Key::Named(KeyName::kShiftTab);
    default:
      return Other();
  }
}

// The lower-case finals a to d: arrows with a modifier implied by the sequence itself.
bool IsImpliedModifierArrow(char letter) {
  return letter >= 'a' && letter <= 'd';
}
Key ArrowOfLowerCase(char letter) {
  return KeyOfFinalLetter(static_cast<char>(letter - 'a' + 'A'));
}

Key KeyOfTildeCode(int code) {
  switch (code) {
    case 1:
    case 7:
      return Key::Named(KeyName::kHome);
    case 2:
      return Key::Named(KeyName::kInsert);
    case 3:
      return Key::Named(KeyName::kDelete);
    case 4:
    case 8:
      return Key::Named(KeyName::kEnd);
    case 5:
      return Key::Named(KeyName::kPageUp);
    case 6:
      return Key::Named(KeyName::kPageDown);
    default:
      break;
  }
  // F1 to F20 leave gaps in their codes: 11-15, 17-21, 23-26, 28-29, 31-34.
  if (code >= 11 && code <= 15) return FunctionKey(code - 10);
  if (code >= 17 && code <= 21) return FunctionKey(code - 11);
  if (code >= 23 && code <= 26) return FunctionKey(code - 12);
  if (code >= 28 && code <= 29) return FunctionKey(code - 13);
  if (code >= 31 && code <= 34) return FunctionKey(code - 14);
  return Other();
}

// ESC [ params final. Besides "~", the finals "^", "$" and "@" carry a key code with Ctrl,
// Shift, or both implied; lower-case a to d are arrows with Shift.
Key KeyOfControlSequence(std::string_view parameter_text, char final_byte, bool alt) {
  const std::optional<Parameters> parameters = ParseParameters(parameter_text);
  if (!parameters) return Other();
  Key key = Other();
  Modifiers modifiers;
  switch (final_byte) {
    case '~':
      key = KeyOfTildeCode(parameters->At(0));
      modifiers = ModifiersOfParameter(parameters->At(1));
      break;
    case '^':
      key = KeyOfTildeCode(parameters->At(0));
      modifiers.ctrl = true;
      break;
    case '$':
      key = KeyOfTildeCode(parameters->At(0));
      modifiers.shift = true;
      break;
    case '@':
      key = KeyOfTildeCode(parameters->At(0));
      modifiers.shift = true;
      modifiers.ctrl = true;
      break;
    default:
      if (IsImpliedModifierArrow(final_byte)) {
        key = ArrowOfLowerCase(final_byte);
        modifiers.shift = true;
      } else {
        key = KeyOfFinalLetter(final_byte);
        modifiers = ModifiersOfParameter(parameters->Modifier());
      }
      break;
  }
  modifiers.alt = modifiers.alt || alt;
  return Resolve(key, modifiers);
}

// ESC O params final; lower-case a to d are arrows with Ctrl, M the keypad's Enter.
Key KeyOfSingleShift(std::string_view parameter_text, char final_byte, bool alt) {
  const std::optional<Parameters> parameters = ParseParameters(parameter_text);
  if (!parameters) return Other();
  Key key = Other();
  Modifiers modifiers;
  if (IsImpliedModifierArrow(final_byte)) {
    key = ArrowOfLowerCase(final_byte);
    modifiers.ctrl = true;
  } else if (final_byte == 'M' && parameter_text.empty()) {
    // Enter on the numeric keypad of a terminal left in keypad application mode.
    return alt ? Other() : Key::Character(13);
  } else {
    key = KeyOfFinalLetter(final_byte);
    modifiers = ModifiersOfParameter(parameters->Modifier());
  }
  modifiers.alt = modifiers.alt || alt;
  return Resolve(key, modifiers);
}

bool IsParameterByte(char c) {
  return c >= 0x30 && c <= 0x3F;
}
// "$" counts as a final: one terminal family ends its Shift variants with it.
bool IsIntermediateByte(char c) {
  return c >= 0x20 && c <= 0x2F && c != '$';
}
bool IsFinalByte(char c) {
  return (c >= 0x40 && c <= 0x7E) || c == '$';
}

// The sequence runs from 0 to `end`, its parameters from `start`: either a complete key, or
// (a byte that cannot be part of it) an unknown key that leaves that byte to the next key.
template <typename Interpret>
Decoded FinishSequence(std::string_view bytes, std::size_t start, std::size_t end, bool alt,
                       Interpret interpret) {
  if (end == bytes.size()) return NeedMore();
  const char final_byte = bytes[end];
  if (!IsFinalByte(final_byte)) return Complete(Other(), end);
  return Complete(interpret(bytes.substr(start, end - start), final_byte, alt), end + 1);
}

// The console of one system sends F1 to F5 as ESC [ [ A to ESC [ [ E.
Decoded DecodeConsoleFunctionKey(std::string_view bytes, std::size_t at, bool alt) {
  if (at == bytes.size()) return NeedMore();
  const char letter = bytes[at];
  if (letter >= 'A' && letter <= 'E') {
    return Complete(Resolve(FunctionKey(letter - 'A' + 1), {.alt = alt}), at + 1);
  }
  if (IsFinalByte(letter)) return Complete(Other(), at + 1);
  return Complete(Other(), at);
}

// `start` is just after ESC [.
Decoded DecodeControlSequence(std::string_view bytes, std::size_t start, bool alt) {
  if (start < bytes.size() && bytes[start] == '[') {
    return DecodeConsoleFunctionKey(bytes, start + 1, alt);
  }
  std::size_t end = start;
  while (end < bytes.size() && (IsParameterByte(bytes[end]) || IsIntermediateByte(bytes[end]))) {
    if (end - start == kLongestParameters) return Complete(Other(), end);
    ++end;
  }
  return FinishSequence(bytes, start, end, alt, KeyOfControlSequence);
}

// `start` is just after ESC O.
Decoded DecodeSingleShift(std::string_view bytes, std::size_t start, bool alt) {
  std::size_t end = start;
  while (end < bytes.size() && IsParameterByte(bytes[end])) {
    if (end - start == kLongestParameters) return Complete(Other(), end);
    ++end;
  }
  return FinishSequence(bytes, start, end, alt, KeyOfSingleShift);
}

// A character beyond ASCII from a UTF-8 terminal: its code when the code page shows it, else a
// key of its own so the editor can refuse it aloud. Malformed bytes are no character at all.
Decoded DecodeUtf8(std::string_view bytes) {
  const unsigned char lead = Byte(bytes, 0);
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1Fu;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0Fu;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return Complete(Other(), 1);
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return NeedMore();
    const unsigned char next = Byte(bytes, i);
    if ((next & 0xC0u) != 0x80u) return Complete(Other(), i);
    code_point = (code_point << 6) | (next & 0x3Fu);
  }
  const bool valid = code_point >= smallest && code_point <= 0x10FFFF &&
                     !(code_point >= 0xD800 && code_point <= 0xDFFF);
  if (!valid) return Complete(Other(), length);
  const std::optional<std::uint8_t> code = CodeOfGlyph(code_point);
  return Complete(code ? Key::Character(*code) : Key::Named(KeyName::kUnmappable), length);
}

bool IsAltKey(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '=';
}

Decoded DecodeEscape(std::string_view bytes) {
  if (bytes.size() == 1) return NeedMore();
  const char second = bytes[1];
  if (second == '[') return DecodeControlSequence(bytes, 2, false);
  if (second == 'O') return DecodeSingleShift(bytes, 2, false);
  if (second == kEscape) {
    // Alt with a key that sends a sequence of its own puts one more ESC before it.
    if (bytes.size() == 2) return NeedMore();
    if (bytes[2] == '[') return DecodeControlSequence(bytes, 3, true);
    if (bytes[2] == 'O') return DecodeSingleShift(bytes, 3, true);
    return Complete(Key::Character(27), 1);
  }
  if (IsAltKey(second))
    return Complete(Key::Named(KeyName::kAlt, static_cast<std::uint8_t>(second)), 2);
  if (Byte(bytes, 1) >= 0x80) {
    // Alt with a character beyond ASCII is one key, however many bytes the character has.
    const Decoded character = DecodeUtf8(bytes.substr(1));
    if (character.status == Decoding::kNeedMore) return NeedMore();
    return Complete(Other(), 1 + character.length);
  }
  return Complete(Other(), 2);
}

Key KeyOfByte(unsigned char byte) {
  switch (byte) {
    case 0:
      return Key::Named(KeyName::kCtrlTwo);
    // Enter sends 13; 10 is Ctrl-J, the line feed, also what a terminal in new-line mode
    // sends after the 13 of Enter.
    case 8:
    case 127:
      return Key::Character(8);
    default:
      return Key::Character(byte);
  }
}

Decoded DecodeFront(std::string_view bytes) {
  const unsigned char first = Byte(bytes, 0);
  if (first == kEscape) return DecodeEscape(bytes);
  if (first >= 0x80) return DecodeUtf8(bytes);
  return Complete(KeyOfByte(first), 1);
}

// An Esc that nothing has followed, or two (Esc pressed twice, or Alt with Esc).
bool IsLoneEscape(std::string_view bytes) {
  return bytes == "\x1b" || bytes == "\x1b\x1b";
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  held_.erase(0, front_);
  front_ = 0;
  held_.append(bytes);
  escape_settled_ = false;
}

std::optional<Key> KeyDecoder::Next() {
  if (Empty()) return std::nullopt;
  Decoded decoded = DecodeFront(Held());
  if (decoded.status == Decoding::kNeedMore) {
    if (!escape_settled_ || !IsLoneEscape(Held())) return std::nullopt;
    decoded = Complete(Key::Character(27), 1);
  }
  front_ += decoded.length;
  return decoded.key;
}

bool KeyDecoder::Incomplete() const {
  return !Empty() && DecodeFront(Held()).status == Decoding::kNeedMore;
}

bool KeyDecoder::SettleLoneEscape() {
  if (!Incomplete() || !IsLoneEscape(Held())) return false;
  escape_settled_ = true;
  return true;
}

void KeyDecoder::Clear() {
  held_.clear();
  front_ = 0;
  escape_settled_ = false;
}

std::string_view KeyDecoder::Held() const {
  return std::string_view(held_).substr(front_);
}

}  // namespace tevlan
