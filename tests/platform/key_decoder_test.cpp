// SPDX-License-Identifier: MIT

// These tests check that the terminal key decoder turns the byte sequences of the terminals in
// common use into keys with their modifiers, whether a sequence arrives in one read or in pieces.
// The beginning of a key that a pause leaves incomplete is settled without taking any byte typed
// after it, and what the terminal reports of itself, late answers among it, is never a key.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "key_printing.hpp"
#include "terminal_internals/code_page_glyphs.hpp"
#include "terminal_internals/key_decoder.hpp"
#include "terminal_internals/key_table.hpp"

namespace tevlan {
namespace {

using enum KeyName;
using namespace ::tevlan::test_keys;
constexpr Key kUnknownKey = Key::Named(kUnknown);
constexpr Key kEsc = Key::Character(27);

std::vector<Key> Drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (const std::optional<Key> key = decoder.Next())
    keys.push_back(*key);
  return keys;
}

std::vector<Key> DecodeWhole(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  std::vector<Key> keys = Drain(decoder);
  EXPECT_FALSE(decoder.Incomplete()) << "bytes left waiting after the last key";
  return keys;
}

// DecodeSplit feeds the bytes as two reads, split before byte `split`, with no pause between them.
std::vector<Key> DecodeSplit(std::string_view bytes, std::size_t split) {
  KeyDecoder decoder;
  decoder.Feed(bytes.substr(0, split));
  std::vector<Key> keys = Drain(decoder);
  decoder.Feed(bytes.substr(split));
  const std::vector<Key> rest = Drain(decoder);
  keys.insert(keys.end(), rest.begin(), rest.end());
  EXPECT_FALSE(decoder.Incomplete());
  return keys;
}

// DecodeAcrossPause feeds the bytes before byte `pause`, then a pause that settles them, then the
// rest, and gives every key.
std::vector<Key> DecodeAcrossPause(std::string_view bytes, std::size_t pause) {
  KeyDecoder decoder;
  decoder.Feed(bytes.substr(0, pause));
  std::vector<Key> keys = Drain(decoder);
  decoder.Settle();
  const std::vector<Key> settled = Drain(decoder);
  keys.insert(keys.end(), settled.begin(), settled.end());
  EXPECT_TRUE(decoder.Empty()) << "the pause left bytes held";
  decoder.Feed(bytes.substr(pause));
  const std::vector<Key> rest = Drain(decoder);
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

// Every split of a read must give the keys the whole read gives.
void ExpectKeys(std::string_view bytes, const std::vector<Key>& expected) {
  EXPECT_EQ(DecodeWhole(bytes), expected);
  for (std::size_t split = 1; split < bytes.size(); ++split) {
    EXPECT_EQ(DecodeSplit(bytes, split), expected) << "split before byte " << split;
  }
}

std::string Shown(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    if (b == 0x1b) {
      text += "ESC ";
    } else if (b > 0x20 && b < 0x7f) {
      text += std::string(1, byte) + ' ';
    } else {
      text += '<';
      text += std::to_string(b);
      text += "> ";
    }
  }
  return text;
}

struct KeyCase {
  const char* terminal;
  std::string_view bytes;
  Key key;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
  return out << c.terminal << ": " << Shown(c.bytes);
}

// clang-format off
const KeyCase kKeyCases[] = {
    {"normal cursor keys", "\x1b[A", Named(kUp)},
    {"normal cursor keys", "\x1b[B", Named(kDown)},
    {"normal cursor keys", "\x1b[C", Named(kRight)},
    {"normal cursor keys", "\x1b[D", Named(kLeft)},
    {"normal cursor keys", "\x1b[H", Named(kHome)},
    {"normal cursor keys", "\x1b[F", Named(kEnd)},
    {"application cursor keys", "\x1bOA", Named(kUp)},
    {"application cursor keys", "\x1bOB", Named(kDown)},
    {"application cursor keys", "\x1bOC", Named(kRight)},
    {"application cursor keys", "\x1bOD", Named(kLeft)},
    {"application cursor keys", "\x1bOH", Named(kHome)},
    {"application cursor keys", "\x1bOF", Named(kEnd)},
    {"editing keypad", "\x1b[2~", Named(kInsert)},
    {"editing keypad", "\x1b[3~", Named(kDelete)},
    {"editing keypad", "\x1b[5~", Named(kPageUp)},
    {"editing keypad", "\x1b[6~", Named(kPageDown)},
    {"VT220 Home and End", "\x1b[1~", Named(kHome)},
    {"VT220 Home and End", "\x1b[4~", Named(kEnd)},
    {"rxvt Home and End", "\x1b[7~", Named(kHome)},
    {"rxvt Home and End", "\x1b[8~", Named(kEnd)},
    {"SS3 F1-F4", "\x1bOP", F(1)},
    {"SS3 F1-F4", "\x1bOQ", F(2)},
    {"SS3 F1-F4", "\x1bOR", F(3)},
    {"SS3 F1-F4", "\x1bOS", F(4)},
    {"VT220 F1-F4", "\x1b[11~", F(1)},
    {"VT220 F1-F4", "\x1b[12~", F(2)},
    {"VT220 F1-F4", "\x1b[13~", F(3)},
    {"VT220 F1-F4", "\x1b[14~", F(4)},
    {"F5-F12", "\x1b[15~", F(5)},
    {"F5-F12", "\x1b[17~", F(6)},
    {"F5-F12", "\x1b[18~", F(7)},
    {"F5-F12", "\x1b[19~", F(8)},
    {"F5-F12", "\x1b[20~", F(9)},
    {"F5-F12", "\x1b[21~", F(10)},
    {"F5-F12", "\x1b[23~", F(11)},
    {"F5-F12", "\x1b[24~", F(12)},
    {"F13-F20", "\x1b[25~", F(13)},
    {"F13-F20", "\x1b[26~", F(14)},
    {"F13-F20", "\x1b[28~", F(15)},
    {"F13-F20", "\x1b[29~", F(16)},
    {"F13-F20", "\x1b[31~", F(17)},
    {"F13-F20", "\x1b[32~", F(18)},
    {"F13-F20", "\x1b[33~", F(19)},
    {"F13-F20", "\x1b[34~", F(20)},
    {"Linux console F1-F5", "\x1b[[A", F(1)},
    {"Linux console F1-F5", "\x1b[[B", F(2)},
    {"Linux console F1-F5", "\x1b[[C", F(3)},
    {"Linux console F1-F5", "\x1b[[D", F(4)},
    {"Linux console F1-F5", "\x1b[[E", F(5)},
    {"back tab", "\x1b[Z", Char(9, kShift)},
    {"Ctrl modifier", "\x1b[1;5D", Named(kLeft, kCtrl)},
    {"Ctrl modifier", "\x1b[1;5C", Named(kRight, kCtrl)},
    {"Ctrl modifier", "\x1b[1;5H", Named(kHome, kCtrl)},
    {"Ctrl modifier", "\x1b[1;5F", Named(kEnd, kCtrl)},
    {"Ctrl modifier", "\x1b[1;5A", Named(kUp, kCtrl)},
    {"Ctrl modifier", "\x1b[5;5~", Named(kPageUp, kCtrl)},
    {"Ctrl modifier", "\x1b[6;5~", Named(kPageDown, kCtrl)},
    {"Ctrl modifier", "\x1b[1;5~", Named(kHome, kCtrl)},
    {"Ctrl modifier", "\x1b[8;5~", Named(kEnd, kCtrl)},
    {"Ctrl modifier", "\x1b[3;5~", Named(kDelete, kCtrl)},
    {"Ctrl modifier", "\x1bO1;5D", Named(kLeft, kCtrl)},
    {"modifier alone", "\x1bO5C", Named(kRight, kCtrl)},
    {"modifier alone", "\x1b[2D", Named(kLeft, kShift)},
    {"Ctrl with Shift", "\x1b[1;6D", Named(kLeft, kShift | kCtrl)},
    {"Shift", "\x1b[1;2D", Named(kLeft, kShift)},
    {"Shift", "\x1b[2;2~", Named(kInsert, kShift)},
    {"Shift", "\x1b[1;2Z", Char(9, kShift)},
    {"Alt", "\x1b[1;3D", Named(kLeft, kAlt)},
    {"Meta counts as Alt", "\x1b[1;9H", Named(kHome, kAlt)},
    {"Alt with Ctrl", "\x1b[1;7C", Named(kRight, kAlt | kCtrl)},
    {"all three", "\x1b[1;8B", Named(kDown, kShift | kAlt | kCtrl)},
    {"back tab with Ctrl", "\x1b[1;5Z", Char(9, kShift | kCtrl)},
    {"modified F keys", "\x1b[1;2P", F(1, kShift)},
    {"modified F keys", "\x1bO2Q", F(2, kShift)},
    {"modified F keys", "\x1b[15;5~", F(5, kCtrl)},
    {"modified F keys", "\x1b[24;3~", F(12, kAlt)},
    {"modified F keys", "\x1b[31;2~", F(17, kShift)},
    {"rxvt modifiers", "\x1b[7^", Named(kHome, kCtrl)},
    {"rxvt modifiers", "\x1b[8^", Named(kEnd, kCtrl)},
    {"rxvt modifiers", "\x1b[5^", Named(kPageUp, kCtrl)},
    {"rxvt modifiers", "\x1b[6^", Named(kPageDown, kCtrl)},
    {"rxvt modifiers", "\x1b[3^", Named(kDelete, kCtrl)},
    {"rxvt modifiers", "\x1b[7@", Named(kHome, kShift | kCtrl)},
    {"rxvt modifiers", "\x1b[7$", Named(kHome, kShift)},
    {"rxvt modifiers", "\x1b[2$", Named(kInsert, kShift)},
    {"rxvt modifiers", "\x1bOd", Named(kLeft, kCtrl)},
    {"rxvt modifiers", "\x1bOc", Named(kRight, kCtrl)},
    {"rxvt modifiers", "\x1bOa", Named(kUp, kCtrl)},
    {"rxvt modifiers", "\x1bOb", Named(kDown, kCtrl)},
    {"rxvt modifiers", "\x1b[d", Named(kLeft, kShift)},
    {"rxvt modifiers", "\x1b[a", Named(kUp, kShift)},
    {"rxvt modifiers", "\x1b[11^", F(1, kCtrl)},
    {"rxvt modifiers", "\x1b[23$", F(11, kShift)},
    {"rxvt modifiers", "\x1b[34@", F(20, kShift | kCtrl)},
    {"Alt as ESC prefix", "\x1b\x1b[A", Named(kUp, kAlt)},
    {"Alt as ESC prefix", "\x1b\x1bOD", Named(kLeft, kAlt)},
    {"Alt as ESC prefix", "\x1b\x1b[5~", Named(kPageUp, kAlt)},
    {"Alt as ESC prefix", "\x1b\x1b[11~", F(1, kAlt)},
    {"Alt as ESC prefix", "\x1b\x1b[[A", F(1, kAlt)},
    {"Alt as ESC prefix", "\x1b\x1b[1;5D", Named(kLeft, kAlt | kCtrl)},
    {"Alt with a key", "\x1b" "a", Char('a', kAlt)},
    {"Alt with a key", "\x1bZ", Char('Z', kAlt)},
    {"Alt with a key", "\x1b" "7", Char('7', kAlt)},
    {"Alt with a key", "\x1b-", Char('-', kAlt)},
    {"Alt with a key", "\x1b=", Char('=', kAlt)},
    {"Alt with a key", "\x1b!", Char('!', kAlt)},
    {"Alt with a key", "\x1b ", Char(' ', kAlt)},
    {"Alt with a key", "\x1b\r", Char(13, kAlt)},
    {"Alt with a key", "\x1b\x7f", Char(8, kAlt)},
    {"Alt with a key", "\x1b\xC3\xA9", Char(130, kAlt)},
    {"Alt with a key", "\x1b\u20AC", Named(kUnmappable, kAlt)},
    {"bytes", std::string_view("\0", 1), Char(0)},
    {"bytes", "\x01", Char(1)},
    {"bytes", "\x03", Char(3)},
    {"bytes", "\x08", Char(8)},
    {"bytes", "\x7f", Char(8)},
    {"bytes", "\t", Char(9)},
    {"bytes", "\r", Char(13)},
    {"bytes", "\n", Char(10)},
    {"bytes", "\x1f", Char(31)},
    {"bytes", " ", Char(' ')},
    {"bytes", "~", Char('~')},
    {"UTF-8", "\u263A", Char(1)},
    {"UTF-8", "\u00E9", Char(130)},
    {"UTF-8", "\u25A0", Char(254)},
    {"UTF-8", "\u00A0", Char(255)},
    {"UTF-8", "\u2302", Char(127)},
    {"UTF-8", "\u00DF", Char(225)},
    {"UTF-8", "\u2591", Char(176)},
    {"UTF-8 beyond the code page", "\u20AC", Named(kUnmappable)},
    {"UTF-8 beyond the code page", "\u0100", Named(kUnmappable)},
    {"UTF-8 beyond the code page", "\U0001F600", Named(kUnmappable)},
    {"modified F3, not a cursor report", "\x1b[1;5R", F(3, kCtrl)},
    {"modified F3, not a cursor report", "\x1b[1;2R", F(3, kShift)},
    {"modified F3, not a cursor report", "\x1b[5R", F(3, kCtrl)},
    {"keypad in application mode", "\x1bOp", Char('0')},
    {"keypad in application mode", "\x1bOq", Char('1')},
    {"keypad in application mode", "\x1bOr", Char('2')},
    {"keypad in application mode", "\x1bOs", Char('3')},
    {"keypad in application mode", "\x1bOt", Char('4')},
    {"keypad in application mode", "\x1bOu", Char('5')},
    {"keypad in application mode", "\x1bOv", Char('6')},
    {"keypad in application mode", "\x1bOw", Char('7')},
    {"keypad in application mode", "\x1bOx", Char('8')},
    {"keypad in application mode", "\x1bOy", Char('9')},
    {"keypad in application mode", "\x1bOn", Char('.')},
    {"keypad in application mode", "\x1bOk", Char('+')},
    {"keypad in application mode", "\x1bOm", Char('-')},
    {"keypad in application mode", "\x1bOj", Char('*')},
    {"keypad in application mode", "\x1bOo", Char('/')},
    {"keypad in application mode", "\x1bOX", Char('=')},
    {"keypad in application mode", "\x1bOl", Char(',')},
    {"keypad in application mode", "\x1bOM", Char(13)},
    {"keypad with a modifier", "\x1bO2M", Char(13, kShift)},
    {"keypad with a modifier", "\x1bO3q", Char('1', kAlt)},
    {"keypad middle key, Num Lock off", "\x1bOE", kUnknownKey},
    {"keypad middle key, Num Lock off", "\x1b[E", kUnknownKey},
    {"keypad middle key, Num Lock off", "\x1b[G", kUnknownKey},
};
// clang-format on

class NamedKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(NamedKeyTest, DecodesWholeAndInPieces) {
  ExpectKeys(GetParam().bytes, {GetParam().key});
}

INSTANTIATE_TEST_SUITE_P(Terminals, NamedKeyTest, testing::ValuesIn(kKeyCases));

// When one read holds many keys, no key may take a byte of the key after it.
TEST(KeyDecoder, KeysInOneReadStayApart) {
  std::string all;
  std::vector<Key> expected;
  for (const KeyCase& c : kKeyCases) {
    all += c.bytes;
    expected.push_back(c.key);
  }
  EXPECT_EQ(DecodeWhole(all), expected);

  KeyDecoder byte_by_byte;
  std::vector<Key> keys;
  for (const char byte : all) {
    byte_by_byte.Feed(std::string_view(&byte, 1));
    const std::vector<Key> more = Drain(byte_by_byte);
    keys.insert(keys.end(), more.begin(), more.end());
  }
  EXPECT_EQ(keys, expected);
}

struct StreamCase {
  const char* what;
  std::string_view bytes;
  std::vector<Key> keys;
};

// When what a terminal reports of itself, or any other whole sequence that no key sends, comes
// between two typed keys, only the keys come out.
TEST(KeyDecoder, ReportsAndSequencesOfNoKeyAreDropped) {
  const struct {
    const char* what;
    std::string_view bytes;
  } cases[] = {
      {"device attributes", "\x1b[?1;2c"},
      {"device attributes", "\x1b[?62;22c"},
      {"device attributes, many", "\x1b[?64;1;2;4;6;9;15;16;17;18;21;22;28;29c"},
      {"secondary device attributes", "\x1b[>0;95;0c"},
      {"secondary device attributes", "\x1b[>41;371;0c"},
      {"cursor position", "\x1b[6;1R"},
      {"cursor position", "\x1b[24;80R"},
      {"cursor position on the first row", "\x1b[1;1R"},
      {"cursor position, private form", "\x1b[?5;1R"},
      {"cursor position, private form with page", "\x1b[?24;1;1R"},
      {"focus in", "\x1b[I"},
      {"focus out", "\x1b[O"},
      {"paste begins", "\x1b[200~"},
      {"paste ends", "\x1b[201~"},
      {"mouse, SGR press", "\x1b[<0;10;5M"},
      {"mouse, SGR release", "\x1b[<0;10;5m"},
      {"mouse, X10", "\x1b[M *%"},
      {"mouse, X10 far out", "\x1b[M\x20\xff\xfe"},
      {"mouse, decimal", "\x1b[32;10;5M"},
      {"setting answered", "\x1bP1$r2 q\x1b\\"},
      {"setting unknown", "\x1bP0$r\x1b\\"},
      {"mode answered", "\x1b[?1;2$y"},
      {"status", "\x1b[0n"},
      {"window size", "\x1b[8;25;80t"},
      {"no such final", "\x1b[1;5Y"},
      {"no such code", "\x1b[9~"},
      {"no such code", "\x1b[16~"},
      {"no such code", "\x1b[35~"},
      {"no such single shift", "\x1bOz"},
      {"sub-parameters", "\x1b[1:5D"},
      {"too many parameters", "\x1b[1;5;1;1D"},
      {"leading number no key sends", "\x1b[2;5D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.what << ": " << Shown(c.bytes));
    std::string between_keys = "1";
    between_keys.append(c.bytes).append("2");
    ExpectKeys(between_keys, {Char('1'), Char('2')});
    ExpectKeys(c.bytes, {});
  }
}

TEST(KeyDecoder, ReportsBesideKeysLeaveTheKeysAsTheyAre) {
  const StreamCase cases[] = {
      {"a pasted text is keys, its markers are not",
       "\x1b[200~1\r2\x1b[201~",
       {Char('1'), Char(13), Char('2')}},
      {"Esc and a report after it", "\x1b\x1b[I", {kEsc}},
      {"Esc and a mouse report after it", "\x1b\x1b[M *%x", {kEsc, Char('x')}},
      {"a key after a report", "\x1b[?1;2c\x1b[A", {Named(kUp)}},
      {"ESC [ M cut by a control byte", "\x1b[M\r", {Char(13)}},
      {"Alt-Shift-P and keys",
       "\x1bPab\x1b[A",
       {Char('P', kAlt), Char('a'), Char('b'), Named(kUp)}},
      {"Alt-Shift-P and Alt-x", "\x1bP\x1bx", {Char('P', kAlt), Char('x', kAlt)}},
      // ESC [ [ is a whole sequence unless a key's string goes on from it.
      {"Linux console: no such key", "\x1b[[Fb", {Char('F'), Char('b')}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectKeys(c.bytes, c.keys);
  }
}

TEST(KeyDecoder, BrokenSequencesCostOneKeyAndNothingAfterThem) {
  const StreamCase cases[] = {
      {"control byte cuts a sequence", "\x1b[1\r", {kUnknownKey, Char(13)}},
      {"ESC cuts a sequence", "\x1b[1;5\x1b[A", {kUnknownKey, Named(kUp)}},
      {"ESC cuts a single shift", "\x1bO\x1b[B", {kUnknownKey, Named(kDown)}},
      {"Esc before Alt with a key",
       "\x1b\x1b"
       "a",
       {kEsc, Char('a', kAlt)}},
      {"rxvt Shift key before a typed key",
       "\x1b[7$"
       "x",
       {Named(kHome, kShift), Char('x')}},
      {"stray continuation byte",
       "\x80"
       "a",
       {kUnknownKey, Char('a')}},
      {"lead without continuation", "\xC3(", {kUnknownKey, Char('(')}},
      {"cut-off character", "\xE2\x96\r", {kUnknownKey, Char(13)}},
      {"Alt with a cut-off character", "\x1b\xC3(", {kUnknownKey, Char('(')}},
      {"overlong form", "\xC0\x80", {kUnknownKey, kUnknownKey}},
      {"overlong three bytes", "\xE0\x80\xA9", {kUnknownKey}},
      {"surrogate", "\xED\xA0\x80", {kUnknownKey}},
      {"beyond Unicode",
       "\xF4\x90\x80\x80"
       "z",
       {kUnknownKey, Char('z')}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectKeys(c.bytes, c.keys);
  }
}

TEST(KeyDecoder, AnEndlessParameterRunDoesNotStallTheKeyboard) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[" + std::string(1000, '1'));
  const std::optional<Key> first = decoder.Next();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, kUnknownKey);
}

TEST(KeyDecoder, ALoneEscapeIsTheEscKeyOnlyOnceThePauseHasCome) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  EXPECT_TRUE(decoder.Incomplete());
  decoder.Settle();
  EXPECT_FALSE(decoder.Incomplete());
  EXPECT_EQ(decoder.Next(), kEsc);
  EXPECT_TRUE(decoder.Empty());

  // The rest of a sequence that arrives before the pause still makes the sequence.
  decoder.Feed("\x1b");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  decoder.Feed("[D");
  EXPECT_EQ(decoder.Next(), Named(kLeft));

  // A pause with nothing held settles nothing that comes after it.
  decoder.Settle();
  decoder.Feed("\x1b[");
  EXPECT_TRUE(decoder.Incomplete());
  decoder.Feed("B");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Named(kDown)});
}

// Each case is the beginning of a key that Alt with a key sends, or that a terminal cut off,
// followed by a pause and then by the keys typed after it, "2" and Enter.
TEST(KeyDecoder, APauseSettlesWhatIsHeldAndTakesNoByteTypedAfterIt) {
  const Key alt_bracket = Char('[', kAlt);
  const StreamCase cases[] = {
      {"Alt-[", "\x1b[", {alt_bracket}},
      {"Alt-Shift-O", "\x1bO", {Char('O', kAlt)}},
      {"Alt-[ and a parameter", "\x1b[1;", {alt_bracket, Char('1'), Char(';')}},
      {"a key's string from the table, begun", "\x1b[[", {alt_bracket, Char('[')}},
      {"rxvt Shift form, begun", "\x1b[7", {alt_bracket, Char('7')}},
      {"an answer's start: no key begins so", "\x1b[?", {}},
      {"an answer, begun", "\x1b[?24;", {}},
      {"a setting's answer, begun", "\x1bP1$r", {Char('P', kAlt), Char('1'), Char('$'), Char('r')}},
      {"a mouse report, begun", "\x1b[M ", {alt_bracket, Char('M'), Char(' ')}},
      {"Esc", "\x1b", {kEsc}},
      {"Esc twice", "\x1b\x1b", {kEsc, kEsc}},
      {"Esc and Alt-[", "\x1b\x1b[", {kEsc, alt_bracket}},
      {"Esc and a sequence, begun", "\x1b\x1b[1;", {kEsc, alt_bracket, Char('1'), Char(';')}},
      {"a character, cut off", "\xE2\x98", {kUnknownKey}},
      {"Alt with a character, cut off", "\x1b\xE2\x98", {kUnknownKey}},
      {"a key, then a beginning", "x\x1bO", {Char('x'), Char('O', kAlt)}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Key> expected = c.keys;
    expected.push_back(Char('2'));
    expected.push_back(Char(13));
    EXPECT_EQ(DecodeAcrossPause(std::string(c.bytes) + "2\r", c.bytes.size()), expected);
    // A sequence after the pause is a key of its own too.
    expected.resize(c.keys.size());
    expected.push_back(Named(kUp));
    EXPECT_EQ(DecodeAcrossPause(std::string(c.bytes) + "\x1b[A", c.bytes.size()), expected);
  }
}

// When a pause cuts any key sequence at any position, the part before the pause is Esc, or Alt with
// the byte after ESC, and every byte after the pause is a key of its own.
TEST(KeyDecoder, EverySequenceCutByAPauseLosesNoByte) {
  for (const KeyCase& c : kKeyCases) {
    const std::string_view bytes = c.bytes;
    const bool one_sequence = bytes.size() >= 3 && bytes[0] == '\x1b' &&
                              (bytes[1] == '[' || bytes[1] == 'O') && bytes[2] != '?';
    if (!one_sequence) continue;
    for (std::size_t split = 1; split < bytes.size(); ++split) {
      SCOPED_TRACE(::testing::Message() << c << "| pause before byte " << split);
      std::vector<Key> expected;
      expected.push_back(split == 1 ? kEsc : Char(static_cast<std::uint8_t>(bytes[1]), kAlt));
      for (std::size_t at = split == 1 ? 1 : 2; at < bytes.size(); ++at) {
        expected.push_back(Char(static_cast<std::uint8_t>(bytes[at])));
      }
      expected.push_back(Char('5'));
      EXPECT_EQ(DecodeAcrossPause(std::string(bytes) + "5", split), expected);
    }
  }
}

// An answer to the start-up questions that comes too late for them is dropped wherever a pause cuts
// it. Before the pause a lone ESC is the Esc key and ESC [ is Alt-[, which show nothing.
TEST(KeyDecoder, ALateAnswerCutByAPauseIsNoTypedText) {
  for (const std::string_view answer : {"\x1b[?24;1R", "\x1b[?24;80;1R", "\x1b[?62;22c"}) {
    for (std::size_t split = 1; split < answer.size(); ++split) {
      SCOPED_TRACE(::testing::Message() << Shown(answer) << "| pause before byte " << split);
      std::vector<Key> expected;
      if (split == 1) expected.push_back(kEsc);
      if (split == 2) expected.push_back(Char('[', kAlt));
      expected.push_back(Char('5'));
      EXPECT_EQ(DecodeAcrossPause(std::string(answer) + "5", split), expected);
    }
  }
}

// Only the whole rest of an answer is taken for one, so what breaks the form off, and a second
// pause, leave keys.
TEST(KeyDecoder, WhatOnlyBeginsLikeTheRestOfAnAnswerIsKeys) {
  EXPECT_EQ(DecodeAcrossPause("\x1b[x", 1), (std::vector<Key>{kEsc, Char('['), Char('x')}));
  EXPECT_EQ(DecodeAcrossPause("\x1b[A", 1), (std::vector<Key>{kEsc, Char('['), Char('A')}));
  EXPECT_EQ(DecodeAcrossPause("\x1b[5~", 2),
            (std::vector<Key>{Char('[', kAlt), Char('5'), Char('~')}));
  EXPECT_EQ(DecodeAcrossPause("\x1b[?1;2\r", 5), (std::vector<Key>{Char('2'), Char(13)}));

  KeyDecoder decoder;
  decoder.Feed("\x1b");
  decoder.Settle();
  EXPECT_EQ(decoder.Next(), kEsc);
  decoder.Feed("[");
  EXPECT_TRUE(decoder.Incomplete()) << "a [ after the Esc may begin the rest of an answer";
  decoder.Settle();
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Char('[')});
  decoder.Feed("?1R");
  EXPECT_EQ(Drain(decoder), (std::vector<Key>{Char('?'), Char('1'), Char('R')}));
}

TEST(KeyDecoder, ClearDropsAPartialSequenceToo) {
  KeyDecoder decoder;
  decoder.Feed("ab\x1b[1");
  decoder.Clear();
  EXPECT_TRUE(decoder.Empty());
  decoder.Feed("A");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Char('A')});
}

// The strings of a terminal's entry come before the built-in variants and beside the general
// parser, which still decodes every sequence the entry does not name. These are the console
// entry of one system, with F1 and Insert in forms the general parser does not know, and Delete as
// the byte 127, which stays Backspace.
TEST(KeyDecoder, TheTerminalsOwnKeyStringsAreAddedToTheGeneralParser) {
  const std::vector<KeyString> entry = {
      {"kf1", "\x1b[M"},
      {"kich1", "\x1b[L"},
      {"kdch1", "\x7f"},
      {"kcub1", "\b"},
      {"kcuu1",
       "\x1b"
       "A"},
      {"kf2", "\x1b["},
      {"kf12", "\x1bOM"},
      {"kbs", "\x1b[X"},
      {"kLFT5", "\x1b[5D"},
  };
  const std::vector<Key> with_entry = {F(1),
                                       Named(kInsert),
                                       Char(8),
                                       Char(8),
                                       Named(kUp),
                                       Named(kDown),
                                       F(12),
                                       Named(kLeft, kCtrl),
                                       Named(kLeft, kCtrl),
                                       F(1),
                                       Char('x')};
  const std::string_view bytes =
      "\x1b[M\x1b[L\x7f\b\x1b"
      "A\x1b[B\x1bOM\x1b[X\x1b[5D\x1b[1;5D\x1b[[Ax";
  KeyDecoder decoder{KeyTable(entry)};
  decoder.Feed(bytes);
  EXPECT_EQ(Drain(decoder), with_entry);
  EXPECT_FALSE(decoder.Incomplete());

  // ESC [ M, ESC [ L and ESC [ X are not keys of the general form.
  const std::vector<Key> without_entry = {Char(8),
                                          Char(8),
                                          Char('A', kAlt),
                                          Named(kDown),
                                          Char(13),
                                          Named(kLeft, kCtrl),
                                          Named(kLeft, kCtrl),
                                          F(1),
                                          Char('x')};
  EXPECT_EQ(DecodeWhole(bytes), without_entry);
}

// The cases are the keypad strings of three entries (one whose keys send the keypad's own
// sequences, one that names the key labelled 1 as the keypad's upper left (ka1) and one of the
// oldest terminals' form ESC ? final), and the middle keys of two others, which type nothing but
// are keys all the same.
TEST(KeyDecoder, TheEntrysKeypadStringsTypeTheirCharacters) {
  const struct {
    const char* terminal;
    std::vector<KeyString> entry;
    std::string_view bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"keypad sequences",
       {{"ka1", "\x1bOw"}, {"kb2", "\x1bOu"}, {"kpADD", "\x1bOk"}, {"kp5", "\x1bOE"}},
       "\x1bOw\x1bOu\x1bOk\x1bOE",
       {Char('7'), Char('5'), Char('+'), kUnknownKey}},
      {"upper left is the key labelled 1",
       {{"ka1", "\x1bOq"}, {"kc1", "\x1bOp"}, {"kc3", "\x1bOn"}, {"kent", "\x1bOM"}},
       "\x1bOq\x1bOp\x1bOn\x1bOM",
       {Char('1'), Char('0'), Char('.'), Char(13)}},
      {"ESC ? final",
       {{"ka1", "\x1b?q"}, {"kb2", "\x1b?r"}, {"kc3", "\x1b?n"}},
       "\x1b?q\x1b?r\x1b?n",
       {Char('1'), Char('2'), Char('.')}},
      {"middle key of a console", {{"kb2", "\x1b[G"}}, "\x1b[G", {kUnknownKey}},
      {"middle key as a code", {{"kb2", "\x1b[218z"}}, "\x1b[218z", {kUnknownKey}},
      {"keypad names with their own strings",
       {{"kpDOT", "\x1b[3;2~"}, {"kpZRO", "\x1b[2;2~"}},
       "\x1b[3;2~\x1b[2;2~",
       {Char('.'), Char('0')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.terminal);
    KeyDecoder decoder{KeyTable(c.entry)};
    decoder.Feed(c.bytes);
    EXPECT_EQ(Drain(decoder), c.keys);
    EXPECT_TRUE(decoder.Empty());
  }
  // Without the entry ESC ? is Alt-?, and the code that no key of the general form sends is
  // dropped.
  EXPECT_EQ(DecodeWhole("\x1b?q\x1b[218z"), (std::vector<Key>{Char('?', kAlt), Char('q')}));
}

TEST(KeyTable, NamesTheKeysOfTerminfoCapabilities) {
  const struct {
    std::string_view name;
    std::optional<Key> key;
  } cases[] = {
      {"kcuu1", Named(kUp)},
      {"kcud1", Named(kDown)},
      {"kcub1", Named(kLeft)},
      {"kcuf1", Named(kRight)},
      {"khome", Named(kHome)},
      {"kend", Named(kEnd)},
      {"kich1", Named(kInsert)},
      {"kdch1", Named(kDelete)},
      {"kpp", Named(kPageUp)},
      {"knp", Named(kPageDown)},
      {"kcbt", Char(9, kShift)},
      {"kent", Char(13)},
      {"kf1", F(1)},
      {"kf12", F(12)},
      {"kf20", F(20)},
      {"kLFT", Named(kLeft, kShift)},
      {"kLFT3", Named(kLeft, kAlt)},
      {"kLFT5", Named(kLeft, kCtrl)},
      {"kRIT5", Named(kRight, kCtrl)},
      {"kUP6", Named(kUp, kShift | kCtrl)},
      {"kDN7", Named(kDown, kAlt | kCtrl)},
      {"kEND8", Named(kEnd, kShift | kAlt | kCtrl)},
      {"kHOM4", Named(kHome, kShift | kAlt)},
      {"kIC5", Named(kInsert, kCtrl)},
      {"kDC", Named(kDelete, kShift)},
      {"kPRV5", Named(kPageUp, kCtrl)},
      {"kNXT3", Named(kPageDown, kAlt)},
      {"kLFT1", std::nullopt},
      {"kLFT9", std::nullopt},
      {"kLFT55", std::nullopt},
      {"kLFTx", std::nullopt},
      {"kf0", std::nullopt},
      {"kf05", std::nullopt},
      {"kf64", std::nullopt},
      {"kf", std::nullopt},
      {"kbs", std::nullopt},
      {"kmous", std::nullopt},
      {"cup", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyOfCapability(c.name), c.key);
  }
}

// Whatever the screen shows can be typed back as the same code, and no glyph is a control.
TEST(CodePageGlyphs, EveryGlyphIsPrintableAndTypesBackAsItsCode) {
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string_view glyph = GlyphOf(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(glyph.empty());
    for (const char byte : glyph) {
      const auto b = static_cast<unsigned char>(byte);
      EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "control byte " << int{b};
    }
    KeyDecoder decoder;
    decoder.Feed(glyph);
    EXPECT_EQ(Drain(decoder), std::vector<Key>{Char(static_cast<std::uint8_t>(code))});
  }
  EXPECT_EQ(GlyphOf(0), " ");
  EXPECT_EQ(GlyphOf(1), "\u263A");
  EXPECT_EQ(GlyphOf(219), "\u2588");
  EXPECT_EQ(GlyphOf('A'), "A");
}

}  // namespace
}  // namespace tevlan
