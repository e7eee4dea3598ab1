// SPDX-License-Identifier: MIT

#include "key_decoder.hpp"

#include <algorithm>
#include <array>

#include "code_page_glyphs.hpp"
#include "platform/control_codes.hpp"

namespace tevlan {
namespace {

// This is longer than any key or report a terminal sends (an attributes answer lists a dozen
// numbers). A run of parameter bytes beyond it is neither, and holding on to it would stall the
// keyboard.
constexpr std::size_t kLongestParameters = 128;
// The same holds for the text of a device control string.
constexpr std::size_t kLongestControlString = 256;
constexpr int kLargestParameter = 10000;
// Every answer of a terminal to the questions a program sends it begins so.
constexpr std::string_view kAnswerStart = "\x1b[?";

// A piece is a key decoded from the front of the bytes. It is not complete while the bytes are only
// its beginning.
struct Piece {
  bool complete = false;
  Key key{};
  std::size_t length = 0;
  // A report is what the terminal says of itself, or another sequence that no key sends, and is no
  // key at all.
  bool report = false;
};

constexpr Piece NeedMore() {
  return {};
}
constexpr Piece Complete(Key key, std::size_t length) {
  return {true, key, length};
}
constexpr Piece Report(std::size_t length) {
  return {true, Key{}, length, true};
}
constexpr Key Unknown() {
  return Key::Named(KeyName::kUnknown);
}

unsigned char Byte(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// The numeric parameters are separated by ";", and an empty one is 0.
struct Parameters {
  std::array<int, 3> values{};
  std::size_t count = 0;

  [[nodiscard]] int At(std::size_t index) const { return index < count ? values[index] : 0; }
  // Cursor and function keys send the modifier second (ESC [ 1 ; 5 D); older terminals send
  // it alone (ESC O 5 P).
  [[nodiscard]] int Modifier() const { return count >= 2 ? values[1] : At(0); }
};

// ParseParameters gives nothing for private markers, sub-parameters or intermediate bytes, which no
// key uses.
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

// KeyOfFinalLetter gives the keys of the letters that end cursor and function key sequences, and
// nothing for a letter no key sends.
std::optional<Key> KeyOfFinalLetter(char letter) {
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
      return Key::Function(static_cast<std::uint8_t>(letter - 'P' + 1));
    case 'Z':
      // Back tab is Tab with Shift.
      return Key::Character(control_code::kTab, KeyModifiers::kShift);
    case 'E':
    case 'G':
      // The middle key of the keypad with Num Lock off is a key, but one that names nothing.
      return Unknown();
    default:
      return std::nullopt;
  }
}

Key FunctionKey(int number) {
  return Key::Function(static_cast<std::uint8_t>(number));
}

std::optional<Key> KeyOfTildeCode(int code) {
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
  // Among the rest are the markers around a bracketed paste, 200 and 201.
  return std::nullopt;
}

std::optional<Key> WithModifierParameter(std::optional<Key> key, int parameter) {
  if (!key || key->name == KeyName::kUnknown) return key;
  return key->With(ModifiersOfParameter(parameter));
}

// KeyOfControlSequence reads ESC [ params final, and gives nothing when no key sends it. A key with
// a modifier sends 1 before it (ESC [ 1 ; 5 D), so another number there is a report: the row of a
// cursor position, among others. ESC [ row ; column R for the first row would read as F3 with a
// modifier of 1, which no terminal sends for a key, so it is a report too.
std::optional<Key> KeyOfControlSequence(std::string_view parameter_text, char final_byte) {
  const std::optional<Parameters> parameters = ParseParameters(parameter_text);
  if (!parameters) return std::nullopt;
  if (final_byte == '~') {
    return WithModifierParameter(KeyOfTildeCode(parameters->At(0)), parameters->At(1));
  }
  if (parameters->count >= 2) {
    if (parameters->At(0) > 1) return std::nullopt;
    if (final_byte == 'R' && parameters->Modifier() <= 1) return std::nullopt;
  }
  return WithModifierParameter(KeyOfFinalLetter(final_byte), parameters->Modifier());
}

// KeyOfSingleShift reads ESC O params final, which the cursor and function keys send, and the
// keypad in application mode.
std::optional<Key> KeyOfSingleShift(std::string_view parameter_text, char final_byte) {
  const std::optional<Parameters> parameters = ParseParameters(parameter_text);
  if (!parameters) return std::nullopt;
  std::optional<Key> key = KeyOfKeypadFinal(final_byte);
  if (!key) key = KeyOfFinalLetter(final_byte);
  return WithModifierParameter(key, parameters->Modifier());
}

bool IsParameterByte(char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool IsIntermediateByte(char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool IsFinalByte(char c) {
  return c >= 0x40 && c <= 0x7E;
}
// An answer holds only these between ESC [ ? and its final byte.
bool IsAnswerParameter(char c) {
  return (c >= '0' && c <= '9') || c == ';';
}
bool IsAnswerFinal(char c) {
  return c == 'R' || c == 'c';
}

// The sequence runs from 0 to `end`, and its parameters from `start`. It is a complete key, a
// complete sequence that is no key, or (at a byte that cannot be part of it) an unknown key that
// leaves that byte to the next key.
template <typename Interpret>
Piece FinishSequence(std::string_view bytes, std::size_t start, std::size_t end,
                     Interpret interpret) {
  if (end == bytes.size()) return NeedMore();
  const char final_byte = bytes[end];
  if (!IsFinalByte(final_byte)) return Complete(Unknown(), end);
  const std::optional<Key> key = interpret(bytes.substr(start, end - start), final_byte);
  return key ? Complete(*key, end + 1) : Report(end + 1);
}

// A mouse report in its oldest form is ESC [ M and three bytes of 32 and above: the button, column
// and row. The parse begins at the M.
Piece ParseMouseReport(std::string_view bytes, std::size_t at) {
  constexpr std::size_t kReportBytes = 3;
  for (std::size_t i = 1; i <= kReportBytes; ++i) {
    if (at + i == bytes.size()) return NeedMore();
    if (Byte(bytes, at + i) < 0x20) return Report(at + 1);
  }
  return Report(at + 1 + kReportBytes);
}

// `start` is just after ESC [.
Piece ParseControlSequence(std::string_view bytes, std::size_t start) {
  if (start < bytes.size() && bytes[start] == 'M') return ParseMouseReport(bytes, start);
  std::size_t end = start;
  while (end < bytes.size() && (IsParameterByte(bytes[end]) || IsIntermediateByte(bytes[end]))) {
    if (end - start == kLongestParameters) return Complete(Unknown(), end);
    ++end;
  }
  return FinishSequence(bytes, start, end, KeyOfControlSequence);
}

// `start` is just after ESC O.
Piece ParseSingleShift(std::string_view bytes, std::size_t start) {
  std::size_t end = start;
  while (end < bytes.size() && IsParameterByte(bytes[end])) {
    if (end - start == kLongestParameters) return Complete(Unknown(), end);
    ++end;
  }
  return FinishSequence(bytes, start, end, KeyOfSingleShift);
}

// A character beyond ASCII from a UTF-8 terminal gives its code when the code page shows it, and
// otherwise a key of its own so that the editor can refuse it aloud. Malformed bytes are no
// character at all.
Piece DecodeUtf8(std::string_view bytes) {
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
    return Complete(Unknown(), 1);
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return NeedMore();
    const unsigned char next = Byte(bytes, i);
    if ((next & 0xC0u) != 0x80u) return Complete(Unknown(), i);
    code_point = (code_point << 6) | (next & 0x3Fu);
  }
  const bool valid = code_point >= smallest && code_point <= 0x10FFFF &&
                     !(code_point >= 0xD800 && code_point <= 0xDFFF);
  if (!valid) return Complete(Unknown(), length);
  const std::optional<std::uint8_t> code = CodeOfGlyph(code_point);
  return Complete(code ? Key::Character(*code) : Key::Named(KeyName::kUnmappable), length);
}

// Enter sends 13; 10 is Ctrl-J, also what a terminal in new-line mode sends after the 13 of
// Enter. Backspace sends 127 on most terminals, 8 on the others; a null byte is Ctrl-2.
Key KeyOfByte(unsigned char byte) {
  return Key::Character(byte == control_code::kDelete ? control_code::kBackspace : byte);
}

Key WithAlt(Key key) {
  return key.name == KeyName::kUnknown ? key : key.With(KeyModifiers::kAlt);
}

// A terminal answers a question about its settings with ESC P text ESC \. What Alt-Shift-P sends
// begins so too, so when an ESC that does not end the string comes first, or the text runs on too
// long, the bytes were keys.
Piece ParseControlString(std::string_view bytes) {
  const Piece alt_p = Complete(KeyOfByte('P').With(KeyModifiers::kAlt), 2);
  const std::size_t escape = bytes.find(static_cast<char>(control_code::kEscape), 2);
  if (escape == std::string_view::npos) {
    return bytes.size() - 2 > kLongestControlString ? alt_p : NeedMore();
  }
  if (escape + 1 == bytes.size()) return NeedMore();
  return bytes[escape + 1] == '\\' ? Report(escape + 2) : alt_p;
}

Piece DecodeKey(std::string_view bytes, const KeyTable& table);

Piece DecodeEscape(std::string_view bytes, const KeyTable& table) {
  if (bytes.size() == 1) return NeedMore();
  const char second = bytes[1];
  if (second == '[') return ParseControlSequence(bytes, 2);
  if (second == 'O') return ParseSingleShift(bytes, 2);
  if (second == 'P') return ParseControlString(bytes);
  if (second == control_code::kEscape) {
    // Alt with a key that sends a sequence of its own puts one more ESC before it. A report
    // right after Esc is no key, so Esc stays a key of its own.
    if (bytes.size() == 2) return NeedMore();
    if (bytes[2] != '[' && bytes[2] != 'O') {
      return Complete(Key::Character(control_code::kEscape), 1);
    }
    const Piece inner = DecodeKey(bytes.substr(1), table);
    if (!inner.complete) return inner;
    if (inner.report) return Complete(Key::Character(control_code::kEscape), 1);
    return Complete(WithAlt(inner.key), 1 + inner.length);
  }
  if (Byte(bytes, 1) >= 0x80) {
    // Alt with a character beyond ASCII is one key, however many bytes the character has.
    const Piece character = DecodeUtf8(bytes.substr(1));
    if (!character.complete) return NeedMore();
    return Complete(WithAlt(character.key), 1 + character.length);
  }
  return Complete(KeyOfByte(Byte(bytes, 1)).With(KeyModifiers::kAlt), 2);
}

Piece DecodeKey(std::string_view bytes, const KeyTable& table) {
  const unsigned char first = Byte(bytes, 0);
  if (first == control_code::kEscape) {
    const KeyTable::Match match = table.Find(bytes);
    if (match.could_grow) return NeedMore();
    if (match.length > 0) return Complete(match.key, match.length);
    return DecodeEscape(bytes, table);
  }
  if (first >= 0x80) return DecodeUtf8(bytes);
  return Complete(KeyOfByte(first), 1);
}

// An answer begins with ESC [ ? and has nothing after it but what an answer holds.
bool IsAnswerBeginning(std::string_view bytes) {
  return bytes.starts_with(kAnswerStart) &&
         std::all_of(bytes.begin() + kAnswerStart.size(), bytes.end(), IsAnswerParameter);
}

}  // namespace

struct KeyDecoder::Decoded {
  Piece piece;
  AnswerRest rest_after = AnswerRest::kNone;
};

void KeyDecoder::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  held_.erase(0, front_);
  settled_end_ -= std::min(settled_end_, front_);
  front_ = 0;
  held_.append(bytes);
  DropReports();
}

std::optional<Key> KeyDecoder::Next() {
  if (Empty()) return std::nullopt;
  bool settled = false;
  const std::string_view bytes = Front(settled);
  const Decoded decoded = Decode(bytes, settled);
  if (!decoded.piece.complete) return std::nullopt;
  front_ += decoded.piece.length;
  answer_rest_ = decoded.rest_after;
  DropReports();
  return decoded.piece.key;
}

void KeyDecoder::DropReports() {
  while (!Empty()) {
    bool settled = false;
    const std::string_view bytes = Front(settled);
    const Decoded decoded = Decode(bytes, settled);
    if (!decoded.piece.complete || !decoded.piece.report) return;
    front_ += decoded.piece.length;
    answer_rest_ = decoded.rest_after;
  }
}

bool KeyDecoder::Incomplete() const {
  if (Empty()) return false;
  bool settled = false;
  const std::string_view bytes = Front(settled);
  return !Decode(bytes, settled).piece.complete;
}

void KeyDecoder::Settle() {
  settled_end_ = held_.size();
  DropReports();
}

void KeyDecoder::Clear() {
  held_.clear();
  front_ = 0;
  settled_end_ = 0;
  answer_rest_ = AnswerRest::kNone;
}

std::string_view KeyDecoder::Front(bool& settled) const {
  const std::string_view held = std::string_view(held_).substr(front_);
  settled = front_ < settled_end_;
  return settled ? held.substr(0, settled_end_ - front_) : held;
}

KeyDecoder::Decoded KeyDecoder::Decode(std::string_view bytes, bool settled) const {
  if (answer_rest_ != AnswerRest::kNone) {
    if (const std::optional<Decoded> rest = DecodeAnswerRest(bytes, settled)) return *rest;
  }
  const Piece piece = DecodeKey(bytes, table_);
  if (piece.complete || !settled) return {piece};
  return Resolve(bytes);
}

std::optional<KeyDecoder::Decoded> KeyDecoder::DecodeAnswerRest(std::string_view bytes,
                                                                bool settled) const {
  // After a pause before the answer is complete, or at a byte it cannot hold, the bytes are keys.
  const std::optional<Decoded> not_an_answer;
  const std::optional<Decoded> incomplete = settled ? not_an_answer : Decoded{};
  std::size_t at = 0;
  if (answer_rest_ == AnswerRest::kAfterEscape) {
    if (bytes[at] != '[') return not_an_answer;
    ++at;
  }
  if (answer_rest_ != AnswerRest::kInParameters) {
    if (at == bytes.size()) return incomplete;
    if (bytes[at] != '?') return not_an_answer;
    ++at;
  }
  const std::size_t parameters = at;
  while (at < bytes.size() && IsAnswerParameter(bytes[at])) {
    if (at - parameters == kLongestParameters) return not_an_answer;
    ++at;
  }
  if (at == bytes.size()) return incomplete;
  if (!IsAnswerFinal(bytes[at])) return not_an_answer;
  return Decoded{Report(at + 1)};
}

KeyDecoder::Decoded KeyDecoder::Resolve(std::string_view bytes) const {
  const KeyTable::Match match = table_.Find(bytes);
  if (match.length > 0) return {Complete(match.key, match.length)};
  // This is a character cut off.
  if (Byte(bytes, 0) != control_code::kEscape) return {Complete(Unknown(), bytes.size())};
  const Key escape = Key::Character(control_code::kEscape);
  if (bytes.size() == 1) return {Complete(escape, 1), AnswerRest::kAfterEscape};
  if (bytes[1] == control_code::kEscape) return {Complete(escape, 1)};
  if (IsAnswerBeginning(bytes)) return {Report(bytes.size()), AnswerRest::kInParameters};
  if (Byte(bytes, 1) >= 0x80) return {Complete(Unknown(), bytes.size())};
  const AnswerRest rest =
      bytes.size() == 2 && bytes[1] == '[' ? AnswerRest::kAfterBracket : AnswerRest::kNone;
  return {Complete(KeyOfByte(Byte(bytes, 1)).With(KeyModifiers::kAlt), 2), rest};
}

}  // namespace tevlan
