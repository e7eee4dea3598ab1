// The terminal key decoder: the byte sequences of the terminals in common use become keys with
// their modifiers, whether a sequence arrives in one read or in pieces; the beginning of a key
// that a pause leaves incomplete is settled without taking any byte typed after it; a late
// answer of the terminal is never a typed key.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "code_page_glyphs.hpp"
#include "key_decoder.hpp"
#include "key_printing.hpp"
#include "key_table.hpp"

namespace tevlan {
namespace {

using enum KeyName;
using namespace ::tevlan::test_keys;
// Feeds byte strings to the key decoder and compares the keys that come out with expected lists.
// Feed adds bytes, Next hands out one key at a time or nothing, and Settle stands for a pause in
// typing, after which a held beginning has to be resolved. The helpers run this cycle for a whole
// read, for a read in two pieces and for a read cut by a pause. One table of sequences drives the
// single-key test, the run of all keys together and the cuts by a pause. The last tests cover the
// table built from terminfo names and the glyphs of the code page.
constexpr Key kUnknownKey = Key::Named(kUnknown);
constexpr Key kEsc = Key::Character(27);

// Next returns nothing both when no bytes are left and when only the beginning of a key is held,
// so callers that need to tell these apart ask Incomplete or Empty afterwards.
std::vector<Key> Drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (const std::optional<Key> key = decoder.Next())
    keys.push_back(*key);
  return keys;
}

// The check for leftover bytes is part of the helper, so a test using it also fails when the keys
// are right but the decoder still waits for more.
std::vector<Key> DecodeWhole(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  std::vector<Key> keys = Drain(decoder);
  EXPECT_FALSE(decoder.Incomplete()) << "bytes left waiting after the last key";
  return keys;
}

// The bytes as two reads, split before byte `split`, with no pause between them.
std::vector<Key> DecodeSplit(std::string_view bytes, std::size_t split) {
  KeyDecoder decoder;
  decoder.Feed(bytes.substr(0, split));
  // Draining between the two feeds makes the decoder judge the first piece by itself. Without it
  // both pieces could simply join up in the decoder and the split would test nothing.
  std::vector<Key> keys = Drain(decoder);
  decoder.Feed(bytes.substr(split));
  const std::vector<Key> rest = Drain(decoder);
  keys.insert(keys.end(), rest.begin(), rest.end());
  EXPECT_FALSE(decoder.Incomplete());
  return keys;
}

// `before`, then a pause that settles it, then `after`: every key.
std::vector<Key> DecodeAcrossPause(std::string_view before, std::string_view after,
                                   KeyDecoder decoder = {}) {
  decoder.Feed(before);
  // Keys that are already complete are taken out first, so that the pause meets only a beginning
  // that is still held.
  std::vector<Key> keys = Drain(decoder);
  decoder.Settle();
  // Settle returns no keys itself; what it has decided comes out through Next.
  const std::vector<Key> settled = Drain(decoder);
  keys.insert(keys.end(), settled.begin(), settled.end());
  // Nothing may stay held here, or the bytes fed next could be joined to those from before the
  // pause.
  EXPECT_TRUE(decoder.Empty()) << "the pause left bytes held";
  decoder.Feed(after);
  const std::vector<Key> rest = Drain(decoder);
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

// Every split of a read must give the keys the whole read gives.
void ExpectKeys(std::string_view bytes, const std::vector<Key>& expected) {
  EXPECT_EQ(DecodeWhole(bytes), expected);
  // Splits run from 1 to size - 1, so neither read is empty. A one-byte string is therefore
  // checked only whole.
  for (std::size_t split = 1; split < bytes.size(); ++split) {
    EXPECT_EQ(DecodeSplit(bytes, split), expected) << "split before byte " << split;
  }
}

// Makes a sequence readable in failure messages: the bytes of Ctrl-Left become "ESC [ 1 ; 5 D ",
// and the byte 0xC3 becomes "<195> ".
std::string Shown(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative and print as negative numbers.
    const auto b = static_cast<unsigned char>(byte);
    if (b == 0x1b) {
      // A space is shown as <32>, since a bare one could not be told from the separators.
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

// One sequence and the single key it must give. The terminal text only labels failures.
struct KeyCase {
  const char* terminal;
  // A view carries its own length, which the row holding a single zero byte needs; a plain C
  // string would end before it.
  std::string_view bytes;
  Key key;
};

// GoogleTest uses this to print the parameter of a failing case, and the pause test below puts it
// into its trace.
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
    {"no such key", "\x1b[1;5Y", kUnknownKey},
    {"no such key", "\x1b[9~", kUnknownKey},
    {"no such key", "\x1b[16~", kUnknownKey},
    {"no such key", "\x1b[35~", kUnknownKey},
    {"no such key", "\x1bO2M", kUnknownKey},
    {"late cursor report", "\x1b[?24;1R", kUnknownKey},
    {"late cursor report", "\x1b[?24;1;1R", kUnknownKey},
    {"late device attributes", "\x1b[?62;22c", kUnknownKey},
};
// clang-format on

class NamedKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(NamedKeyTest, DecodesWholeAndInPieces) {
  // The expected list has exactly one key, so a sequence that falls apart into several keys fails
  // even if the first of them is right.
  ExpectKeys(GetParam().bytes, {GetParam().key});
}

INSTANTIATE_TEST_SUITE_P(Terminals, NamedKeyTest, testing::ValuesIn(kKeyCases));

// One read holding many keys: no key may take a byte of the key after it.
TEST(KeyDecoder, KeysInOneReadStayApart) {
  std::string all;
  std::vector<Key> expected;
  // The rows can be strung together because none of them is only the beginning of a longer key; a
  // lone ESC, for one, is not in the table.
  for (const KeyCase& c : kKeyCases) {
    all += c.bytes;
    expected.push_back(c.key);
  }
  EXPECT_EQ(DecodeWhole(all), expected);

  KeyDecoder byte_by_byte;
  std::vector<Key> keys;
  // The same bytes arrive one per read, with a drain after each, so every sequence passes through
  // all its partial states and no key may come out early.
  for (const char byte : all) {
    byte_by_byte.Feed(std::string_view(&byte, 1));
    const std::vector<Key> more = Drain(byte_by_byte);
    keys.insert(keys.end(), more.begin(), more.end());
  }
  EXPECT_EQ(keys, expected);
}

// Bytes that give several keys. In the pause test, keys holds only what the bytes before the pause
// must give.
struct StreamCase {
  const char* what;
  std::string_view bytes;
  std::vector<Key> keys;
};

TEST(KeyDecoder, UnknownOrBrokenSequencesCostOneKeyAndNothingAfterThem) {
  // A byte that breaks a sequence off is decoded afresh: ESC [ 1 CR gives the unknown key and then
  // Enter. An unknown final byte belongs to its sequence, so in ESC [ 1;5Y q only the q is left
  // over. In UTF-8, E0 80 A9 costs one unknown key for all three bytes, while C0 80 costs one for
  // each byte.
  const StreamCase cases[] = {
      {"unknown code", "\x1b[200~x", {kUnknownKey, Char('x')}},
      {"unknown final", "\x1b[1;5Yq", {kUnknownKey, Char('q')}},
      {"private marker", "\x1b[?1;2c\r", {kUnknownKey, Char(13)}},
      {"sub-parameters",
       "\x1b[1:5D"
       "a",
       {kUnknownKey, Char('a')}},
      {"too many parameters",
       "\x1b[1;5;1;1D"
       "a",
       {kUnknownKey, Char('a')}},
      {"unknown SS3 final",
       "\x1bOz"
       "1",
       {kUnknownKey, Char('1')}},
      // ESC [ [ is a whole sequence unless a key's string goes on from it.
      {"Linux console: no such key", "\x1b[[Fb", {kUnknownKey, Char('F'), Char('b')}},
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
    // Since every split is tried too, the point where one read ends must not change how a broken
    // sequence is divided into keys.
    ExpectKeys(c.bytes, c.keys);
  }
}

TEST(KeyDecoder, AnEndlessParameterRunDoesNotStallTheKeyboard) {
  KeyDecoder decoder;
  // A hundred digits and no final byte: the decoder has to give up on its own, as no Settle is
  // called.
  decoder.Feed("\x1b[" + std::string(100, '1'));
  const std::optional<Key> first = decoder.Next();
  ASSERT_TRUE(first.has_value());
  // Only the first key is fixed here; how the remaining digits come out is left open.
  EXPECT_EQ(*first, kUnknownKey);
}

TEST(KeyDecoder, ALoneEscapeIsTheEscKeyOnlyOnceThePauseHasCome) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  EXPECT_TRUE(decoder.Incomplete());
  // The pause changes what Next will say: the held ESC is no longer a possible beginning, and the
  // following call returns it as the Esc key.
  decoder.Settle();
  EXPECT_FALSE(decoder.Incomplete());
  EXPECT_EQ(decoder.Next(), kEsc);
  EXPECT_TRUE(decoder.Empty());

  // The rest of a sequence that arrives before the pause still makes the sequence.
  decoder.Feed("\x1b");
  // Asking for a key in between must not use up the ESC, or the [D below would be typed text.
  EXPECT_EQ(decoder.Next(), std::nullopt);
  decoder.Feed("[D");
  EXPECT_EQ(decoder.Next(), Named(kLeft));

  // A pause with nothing held settles nothing that comes after it.
  decoder.Settle();
  decoder.Feed("\x1b[");
  // Had the earlier Settle stayed in force, ESC [ would be settled at once as Alt-[ and the B
  // would be a letter.
  EXPECT_TRUE(decoder.Incomplete());
  decoder.Feed("B");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Named(kDown)});
}

// The beginnings of keys that Alt with a key sends, or that a terminal cut off, each followed
// by a pause and then by the keys typed after it: "2" and Enter.
TEST(KeyDecoder, APauseSettlesWhatIsHeldAndTakesNoByteTypedAfterIt) {
  const Key alt_bracket = Char('[', kAlt);
  // A held ESC and the byte after it become one Alt key, and further bytes become keys of their
  // own: ESC [ 1 ; gives Alt-[, 1 and ;. Two kinds of beginning collapse into a single unknown key
  // instead: those starting with ESC [ ?, and a character cut off in the middle.
  const StreamCase cases[] = {
      {"Alt-[", "\x1b[", {alt_bracket}},
      {"Alt-Shift-O", "\x1bO", {Char('O', kAlt)}},
      {"Alt-[ and a parameter", "\x1b[1;", {alt_bracket, Char('1'), Char(';')}},
      {"a key's string from the table, begun", "\x1b[[", {alt_bracket, Char('[')}},
      {"rxvt Shift form, begun", "\x1b[7", {alt_bracket, Char('7')}},
      {"an answer's start: no key begins so", "\x1b[?", {kUnknownKey}},
      {"an answer, begun", "\x1b[?24;", {kUnknownKey}},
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
    // The digit is a deliberate choice, as it would fit as a parameter after ESC [ 1 ; if the
    // decoder still held that beginning.
    expected.push_back(Char('2'));
    expected.push_back(Char(13));
    EXPECT_EQ(DecodeAcrossPause(c.bytes, "2\r"), expected);
    // A sequence after the pause is a key of its own too.
    expected.resize(c.keys.size());
    expected.push_back(Named(kUp));
    // The new ESC must not pair with an old one either: after a settled Esc, ESC [ A is Up and not
    // Alt-Up.
    EXPECT_EQ(DecodeAcrossPause(c.bytes, "\x1b[A"), expected);
  }
}

// Every key sequence cut at every position by a pause: the part before the pause is Esc, or
// Alt with the byte after ESC, and every byte after the pause is a key of its own.
TEST(KeyDecoder, EverySequenceCutByAPauseLosesNoByte) {
  for (const KeyCase& c : kKeyCases) {
    const std::string_view bytes = c.bytes;
    // Picks the rows that start with ESC [ or ESC O and have at least one more byte. Rows with a
    // doubled ESC or Alt with a plain key are left out, and so are the answers with a question
    // mark, which follow other rules and have their own test below. The size is tested first
    // because bytes[2] is read last.
    const bool one_sequence = bytes.size() >= 3 && bytes[0] == '\x1b' &&
                              (bytes[1] == '[' || bytes[1] == 'O') && bytes[2] != '?';
    if (!one_sequence) continue;
    for (std::size_t split = 1; split < bytes.size(); ++split) {
      SCOPED_TRACE(::testing::Message() << c << "| pause before byte " << split);
      std::vector<Key> expected;
      // With ESC [ 5 ~ cut before byte 1, the keys are Esc, [, 5, ~. Cut before byte 2 or 3, they
      // are Alt-[, 5, ~, because the [ has already gone into the Alt key.
      expected.push_back(split == 1 ? kEsc : Char(static_cast<std::uint8_t>(bytes[1]), kAlt));
      for (std::size_t at = split == 1 ? 1 : 2; at < bytes.size(); ++at) {
        // The selected rows hold only printable ASCII after the ESC, so each byte is its own
        // character code.
        expected.push_back(Char(static_cast<std::uint8_t>(bytes[at])));
      }
      // One more typed key at the end shows that the decoder is back to normal and swallows
      // nothing after the remains of the sequence.
      expected.push_back(Char('5'));
      // The joined string is a temporary that lives until the whole statement ends, so the view
      // passed to the helper stays valid during the call.
      EXPECT_EQ(DecodeAcrossPause(bytes.substr(0, split), std::string(bytes.substr(split)) + "5"),
                expected);
    }
  }
}

// An answer to the start-up questions that comes too late for them is dropped wherever a pause
// cuts it: before the pause a lone ESC is the Esc key and ESC [ is Alt-[, which show nothing.
TEST(KeyDecoder, ALateAnswerCutByAPauseIsNoTypedText) {
  for (const std::string_view answer : {"\x1b[?24;1R", "\x1b[?24;80;1R", "\x1b[?62;22c"}) {
    for (std::size_t split = 1; split < answer.size(); ++split) {
      SCOPED_TRACE(::testing::Message() << Shown(answer) << "| pause before byte " << split);
      // From the third byte on, the question mark has been seen and the part before the pause is
      // an unknown key.
      const Key before = split == 1 ? kEsc : split == 2 ? Char('[', kAlt) : kUnknownKey;
      // The rest counts as one unknown key whatever its length. For ESC [ ? 2 cut from 4;1R, the
      // keys are unknown, unknown and the typed 5, and no digit or letter of the answer shows up
      // as text.
      EXPECT_EQ(DecodeAcrossPause(answer.substr(0, split), std::string(answer.substr(split)) + "5"),
                (std::vector<Key>{before, kUnknownKey, Char('5')}));
    }
  }
}

// Only the whole rest of an answer is taken for one: what breaks the form off, and a second
// pause, leave keys.
TEST(KeyDecoder, WhatOnlyBeginsLikeTheRestOfAnAnswerIsKeys) {
  // The [ after Esc is held as a possible rest of an answer until the x, which is no question
  // mark, releases both as typed keys.
  EXPECT_EQ(DecodeAcrossPause("\x1b", "[x"), (std::vector<Key>{kEsc, Char('['), Char('x')}));
  EXPECT_EQ(DecodeAcrossPause("\x1b", "[A"), (std::vector<Key>{kEsc, Char('['), Char('A')}));
  // After Alt-[ the rest of an answer would have to start with a question mark, so the 5 is typed
  // text at once.
  EXPECT_EQ(DecodeAcrossPause("\x1b[", "5~"),
            (std::vector<Key>{Char('[', kAlt), Char('5'), Char('~')}));
  // Here the 2 could continue the answer's parameters, but Enter breaks the form, and both must
  // come out as keys.
  EXPECT_EQ(DecodeAcrossPause("\x1b[?1;", "2\r"),
            (std::vector<Key>{kUnknownKey, Char('2'), Char(13)}));

  KeyDecoder decoder;
  decoder.Feed("\x1b");
  decoder.Settle();
  EXPECT_EQ(decoder.Next(), kEsc);
  decoder.Feed("[");
  EXPECT_TRUE(decoder.Incomplete()) << "a [ after the Esc may begin the rest of an answer";
  decoder.Settle();
  // The second pause ends the wait, and the held bracket turns into an ordinary typed character.
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Char('[')});
  // These bytes would have completed the answer before that pause. Now nothing connects them with
  // the earlier ESC and [, so they are three typed keys.
  decoder.Feed("?1R");
  EXPECT_EQ(Drain(decoder), (std::vector<Key>{Char('?'), Char('1'), Char('R')}));
}

TEST(KeyDecoder, ClearDropsAPartialSequenceToo) {
  KeyDecoder decoder;
  // The decoder holds two complete keys nobody has taken and the beginning of a sequence; Clear
  // has to drop both kinds.
  decoder.Feed("ab\x1b[1");
  decoder.Clear();
  EXPECT_TRUE(decoder.Empty());
  decoder.Feed("A");
  // The A must be a plain letter and not the final byte of the dropped ESC [ 1.
  EXPECT_EQ(Drain(decoder), std::vector<Key>{Char('A')});
}

// The strings of a terminal's entry come before the built-in variants and beside the general
// parser, which still decodes every sequence the entry does not name. These are the console
// entry of one system: F1 and Insert in forms the general parser does not know, and Delete as
// the byte 127, which stays Backspace.
TEST(KeyDecoder, TheTerminalsOwnKeyStringsAreAddedToTheGeneralParser) {
  // Not every string of an entry takes effect. The single bytes 127 and 8 stay Backspace although
  // they are named as Delete and Left. The kf2 string ESC [ is only the start of other sequences
  // and must not cut them short, so ESC [ B is still Down. The kbs name stands for no key in the
  // table, which leaves ESC [ X unknown. In contrast, ESC A becomes Up instead of Alt-A, and ESC O
  // M becomes F12 instead of Enter.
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
  // One key for each sequence in bytes, in the same order; the list without the entry below lines
  // up with it.
  const std::vector<Key> with_entry = {F(1),
                                       Named(kInsert),
                                       Char(8),
                                       Char(8),
                                       Named(kUp),
                                       Named(kDown),
                                       F(12),
                                       kUnknownKey,
                                       Named(kLeft, kCtrl),
                                       Named(kLeft, kCtrl),
                                       F(1),
                                       Char('x')};
  // The literal is broken after \x1b where an A follows, because a hex escape takes in every hex
  // digit after it and would read \x1bA as one number.
  const std::string_view bytes =
      "\x1b[M\x1b[L\x7f\b\x1b"
      "A\x1b[B\x1bOM\x1b[X\x1b[5D\x1b[1;5D\x1b[[Ax";
  KeyDecoder decoder{KeyTable(entry)};
  decoder.Feed(bytes);
  EXPECT_EQ(Drain(decoder), with_entry);
  EXPECT_FALSE(decoder.Incomplete());

  // The same bytes with a default decoder. The results differ in exactly four places: the first
  // two sequences, ESC A and ESC O M.
  const std::vector<Key> without_entry = {
      kUnknownKey,         kUnknownKey,         Char(8),  Char(8),
      Char('A', kAlt),     Named(kDown),        Char(13), kUnknownKey,
      Named(kLeft, kCtrl), Named(kLeft, kCtrl), F(1),     Char('x')};
  EXPECT_EQ(DecodeWhole(bytes), without_entry);
}

TEST(KeyTable, NamesTheKeysOfTerminfoCapabilities) {
  // The digit after a name such as kLFT is one more than the sum of Shift 1, Alt 2 and Ctrl 4, so
  // kUP6 is 5 = Shift and Ctrl. No digit means Shift. Only a single digit from 2 to 8 is accepted,
  // although 9 counts as Alt in a key sequence. Function key numbers may not be 0, start with a
  // zero or be missing.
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
  // Code 0 is left out because its glyph is a space, which types back as 32.
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string_view glyph = GlyphOf(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(glyph.empty());
    for (const char byte : glyph) {
      // As signed values the bytes of a multi-byte glyph would be negative and fail the test for
      // control bytes.
      const auto b = static_cast<unsigned char>(byte);
      EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "control byte " << int{b};
    }
    KeyDecoder decoder;
    decoder.Feed(glyph);
    // A glyph of several UTF-8 bytes must come back as exactly one key with no modifier.
    EXPECT_EQ(Drain(decoder), std::vector<Key>{Char(static_cast<std::uint8_t>(code))});
  }
  EXPECT_EQ(GlyphOf(0), " ");
  EXPECT_EQ(GlyphOf(1), "\u263A");
  EXPECT_EQ(GlyphOf(219), "\u2588");
  EXPECT_EQ(GlyphOf('A'), "A");
}

}  // namespace
}  // namespace tevlan
