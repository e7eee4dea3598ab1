// The terminal key decoder: the byte sequences of the terminals in common use become the keys
// of the keyboard, whether a sequence arrives in one read or in pieces.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "code_page_glyphs.hpp"
#include "key_decoder.hpp"

namespace tevlan {

void PrintTo(const Key& key, std::ostream* out) {
  static constexpr std::array<const char*, 26> kNames = {"Character",
                                                         "Delete",
                                                         "Insert",
                                                         "Home",
                                                         "End",
                                                         "Left",
                                                         "Right",
                                                         "Up",
                                                         "Down",
                                                         "PageUp",
                                                         "PageDown",
                                                         "CtrlLeft",
                                                         "CtrlRight",
                                                         "CtrlHome",
                                                         "CtrlEnd",
                                                         "CtrlPageUp",
                                                         "CtrlPageDown",
                                                         "ShiftTab",
                                                         "CtrlPrintScreen",
                                                         "CtrlBreak",
                                                         "CtrlTwo",
                                                         "Function",
                                                         "ModifiedFunction",
                                                         "Alt",
                                                         "Unmappable",
                                                         "Other"};
  *out << kNames.at(static_cast<std::size_t>(key.name)) << "(" << static_cast<int>(key.code) << ")";
}

namespace {

using enum KeyName;

constexpr Key Char(std::uint8_t c) {
  return Key::Character(c);
}
constexpr Key Named(KeyName name, std::uint8_t code = 0) {
  return Key::Named(name, code);
}
constexpr Key kOtherKey = Key::Named(kOther);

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

// The bytes as two reads, split before byte `split`.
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

// Every split of a read must give the keys the whole read gives.
void ExpectKeys(std::string_view bytes, const std::vector<Key>& expected) {
  EXPECT_EQ(DecodeWhole(bytes), expected);
  for (std::size_t split = 1; split < bytes.size(); ++split) {
    EXPECT_EQ(DecodeSplit(bytes, split), expected) << "split before byte " << split;
  }
}

struct KeyCase {
  const char* terminal;
  std::string_view bytes;
  Key key;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
  out << c.terminal << ": ";
  for (const char byte : c.bytes) {
    const auto b = static_cast<unsigned char>(byte);
    if (b == 0x1b) {
      out << "ESC ";
    } else if (b > 0x20 && b < 0x7f) {
      out << byte << ' ';
    } else {
      out << "<" << static_cast<int>(b) << "> ";
    }
  }
  return out;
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
    {"SS3 F1-F4", "\x1bOP", Named(kFunction, 1)},
    {"SS3 F1-F4", "\x1bOQ", Named(kFunction, 2)},
    {"SS3 F1-F4", "\x1bOR", Named(kFunction, 3)},
    {"SS3 F1-F4", "\x1bOS", Named(kFunction, 4)},
    {"VT220 F1-F4", "\x1b[11~", Named(kFunction, 1)},
    {"VT220 F1-F4", "\x1b[14~", Named(kFunction, 4)},
    {"F5-F12", "\x1b[15~", Named(kFunction, 5)},
    {"F5-F12", "\x1b[17~", Named(kFunction, 6)},
    {"F5-F12", "\x1b[18~", Named(kFunction, 7)},
    {"F5-F12", "\x1b[19~", Named(kFunction, 8)},
    {"F5-F12", "\x1b[20~", Named(kFunction, 9)},
    {"F5-F12", "\x1b[21~", Named(kFunction, 10)},
    {"F5-F12", "\x1b[23~", Named(kFunction, 11)},
    {"F5-F12", "\x1b[24~", Named(kFunction, 12)},
    {"Linux console F1-F5", "\x1b[[A", Named(kFunction, 1)},
    {"Linux console F1-F5", "\x1b[[B", Named(kFunction, 2)},
    {"Linux console F1-F5", "\x1b[[C", Named(kFunction, 3)},
    {"Linux console F1-F5", "\x1b[[D", Named(kFunction, 4)},
    {"Linux console F1-F5", "\x1b[[E", Named(kFunction, 5)},
    {"back tab", "\x1b[Z", Named(kShiftTab)},
    {"Ctrl modifier", "\x1b[1;5D", Named(kCtrlLeft)},
    {"Ctrl modifier", "\x1b[1;5C", Named(kCtrlRight)},
    {"Ctrl modifier", "\x1b[1;5H", Named(kCtrlHome)},
    {"Ctrl modifier", "\x1b[1;5F", Named(kCtrlEnd)},
    {"Ctrl modifier", "\x1b[5;5~", Named(kCtrlPageUp)},
    {"Ctrl modifier", "\x1b[6;5~", Named(kCtrlPageDown)},
    {"Ctrl modifier", "\x1b[1;5~", Named(kCtrlHome)},
    {"Ctrl modifier", "\x1b[8;5~", Named(kCtrlEnd)},
    {"Ctrl modifier", "\x1bO1;5D", Named(kCtrlLeft)},
    {"Ctrl modifier alone", "\x1bO5C", Named(kCtrlRight)},
    {"Ctrl with Shift", "\x1b[1;6D", Named(kCtrlLeft)},
    {"Shift keeps the key", "\x1b[1;2D", Named(kLeft)},
    {"Shift keeps the key", "\x1b[2;2~", Named(kInsert)},
    {"Shift keeps the key", "\x1b[1;2Z", Named(kShiftTab)},
    {"no command", "\x1b[1;5A", kOtherKey},
    {"no command", "\x1b[1;5B", kOtherKey},
    {"no command", "\x1b[3;5~", kOtherKey},
    {"no command", "\x1b[1;3D", kOtherKey},
    {"no command", "\x1b[1;7C", kOtherKey},
    {"no command", "\x1b[1;9H", kOtherKey},
    {"no command", "\x1b[1;5Z", kOtherKey},
    {"modified F keys", "\x1b[1;2P", Named(kModifiedFunction, 1)},
    {"modified F keys", "\x1bO2Q", Named(kModifiedFunction, 2)},
    {"modified F keys", "\x1b[15;5~", Named(kModifiedFunction, 5)},
    {"modified F keys", "\x1b[24;3~", Named(kModifiedFunction, 12)},
    {"modified F keys", "\x1b[25~", Named(kModifiedFunction, 13)},
    {"rxvt modifiers", "\x1b[7^", Named(kCtrlHome)},
    {"rxvt modifiers", "\x1b[8^", Named(kCtrlEnd)},
    {"rxvt modifiers", "\x1b[5^", Named(kCtrlPageUp)},
    {"rxvt modifiers", "\x1b[6^", Named(kCtrlPageDown)},
    {"rxvt modifiers", "\x1b[7@", Named(kCtrlHome)},
    {"rxvt modifiers", "\x1b[7$", Named(kHome)},
    {"rxvt modifiers", "\x1bOd", Named(kCtrlLeft)},
    {"rxvt modifiers", "\x1bOc", Named(kCtrlRight)},
    {"rxvt modifiers", "\x1bOa", kOtherKey},
    {"rxvt modifiers", "\x1b[d", Named(kLeft)},
    {"rxvt modifiers", "\x1b[11^", Named(kModifiedFunction, 1)},
    {"rxvt modifiers", "\x1b[23$", Named(kModifiedFunction, 11)},
    {"Alt as ESC prefix", "\x1b\x1b[A", kOtherKey},
    {"Alt as ESC prefix", "\x1b\x1bOD", kOtherKey},
    {"Alt as ESC prefix", "\x1b\x1b[5~", kOtherKey},
    {"Alt as ESC prefix", "\x1b\x1b[11~", Named(kModifiedFunction, 1)},
    {"Alt as ESC prefix", "\x1b\x1b[[A", Named(kModifiedFunction, 1)},
    {"Alt with a key", "\x1b" "a", Named(kAlt, 'a')},
    {"Alt with a key", "\x1bZ", Named(kAlt, 'Z')},
    {"Alt with a key", "\x1b" "7", Named(kAlt, '7')},
    {"Alt with a key", "\x1b-", Named(kAlt, '-')},
    {"Alt with a key", "\x1b=", Named(kAlt, '=')},
    {"Alt with a key", "\x1b\r", kOtherKey},
    {"Alt with a key", "\x1b\x7f", kOtherKey},
    {"Alt with a key", "\x1b!", kOtherKey},
    {"Alt with a key", "\x1b\xC3\xA9", kOtherKey},
    {"bytes", std::string_view("\0", 1), Named(kCtrlTwo)},
    {"bytes", "\x01", Char(1)},
    {"bytes", "\x03", Char(3)},
    {"bytes", "\x08", Char(8)},
    {"bytes", "\x7f", Char(8)},
    {"bytes", "\t", Char(9)},
    {"bytes", "\r", Char(13)},
    {"bytes", "\n", Char(10)},
    {"keypad Enter", "\x1bOM", Char(13)},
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
    {"late cursor report", "\x1b[?24;1R", kOtherKey},
    {"late cursor report", "\x1b[?24;1;1R", kOtherKey},
    {"late device attributes", "\x1b[?62;22c", kOtherKey},
};
// clang-format on

class NamedKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(NamedKeyTest, DecodesWholeAndInPieces) {
  ExpectKeys(GetParam().bytes, {GetParam().key});
}

INSTANTIATE_TEST_SUITE_P(Terminals, NamedKeyTest, testing::ValuesIn(kKeyCases));

// One read holding many keys: no key may take a byte of the key after it.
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

TEST(KeyDecoder, UnknownOrBrokenSequencesCostOneKeyAndNothingAfterThem) {
  const StreamCase cases[] = {
      {"unknown code", "\x1b[200~x", {kOtherKey, Char('x')}},
      {"unknown final", "\x1b[1;5Yq", {kOtherKey, Char('q')}},
      {"private marker", "\x1b[?1;2c\r", {kOtherKey, Char(13)}},
      {"sub-parameters",
       "\x1b[1:5D"
       "a",
       {kOtherKey, Char('a')}},
      {"too many parameters",
       "\x1b[1;5;1;1D"
       "a",
       {kOtherKey, Char('a')}},
      {"unknown SS3 final",
       "\x1bOz"
       "1",
       {kOtherKey, Char('1')}},
      {"Linux console: no such key", "\x1b[[Fb", {kOtherKey, Char('b')}},
      {"control byte cuts a sequence", "\x1b[1\r", {kOtherKey, Char(13)}},
      {"ESC cuts a sequence", "\x1b[1;5\x1b[A", {kOtherKey, Named(kUp)}},
      {"ESC cuts a single shift", "\x1bO\x1b[B", {kOtherKey, Named(kDown)}},
      {"Esc before Alt with a key",
       "\x1b\x1b"
       "a",
       {Char(27), Named(kAlt, 'a')}},
      {"stray continuation byte",
       "\x80"
       "a",
       {kOtherKey, Char('a')}},
      {"lead without continuation", "\xC3(", {kOtherKey, Char('(')}},
      {"cut-off character", "\xE2\x96\r", {kOtherKey, Char(13)}},
      {"overlong form", "\xC0\x80", {kOtherKey, kOtherKey}},
      {"overlong three bytes", "\xE0\x80\xA9", {kOtherKey}},
      {"surrogate", "\xED\xA0\x80", {kOtherKey}},
      {"beyond Unicode",
       "\xF4\x90\x80\x80"
       "z",
       {kOtherKey, Char('z')}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectKeys(c.bytes, c.keys);
  }
}

TEST(KeyDecoder, AnEndlessParameterRunDoesNotStallTheKeyboard) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[" + std::string(100, '1'));
  const std::optional<Key> first = decoder.Next();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, kOtherKey);
}

TEST(KeyDecoder, ALoneEscapeIsTheEscKeyOnlyOnceTheWaitIsOver) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  EXPECT_TRUE(decoder.Incomplete());
  ASSERT_TRUE(decoder.SettleLoneEscape());
  EXPECT_EQ(decoder.Next(), Char(27));
  EXPECT_TRUE(decoder.Empty());

  // The rest of a sequence that arrives within the wait still makes the sequence.
  decoder.Feed("\x1b");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  decoder.Feed("[D");
  EXPECT_EQ(decoder.Next(), Named(kLeft));
}

TEST(KeyDecoder, EscPressedTwiceIsTwoEscKeys) {
  KeyDecoder decoder;
  decoder.Feed("\x1b\x1b");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  ASSERT_TRUE(decoder.SettleLoneEscape());
  EXPECT_EQ(Drain(decoder), (std::vector<Key>{Char(27), Char(27)}));
  EXPECT_TRUE(decoder.Empty());
}

TEST(KeyDecoder, OnlyALoneEscapeIsSettledByTheWait) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.SettleLoneEscape());
  decoder.Feed("\x1b[1");
  EXPECT_FALSE(decoder.SettleLoneEscape());
  EXPECT_EQ(decoder.Next(), std::nullopt);
  decoder.Feed("~");
  EXPECT_EQ(decoder.Next(), Named(kHome));

  decoder.Feed("\xE2\x98");  // the first two bytes of a three-byte character
  EXPECT_FALSE(decoder.SettleLoneEscape());
  decoder.Feed("\xBA");
  EXPECT_EQ(decoder.Next(), Char(1));
}

TEST(KeyDecoder, ClearDropsAPartialSequenceToo) {
  KeyDecoder decoder;
  decoder.Feed("ab\x1b[1");
  decoder.Clear();
  EXPECT_TRUE(decoder.Empty());
  decoder.Feed("A");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Char('A')});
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
