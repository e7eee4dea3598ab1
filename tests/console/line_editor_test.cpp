// SPDX-License-Identifier: MIT

// These tests check what every command of the line editor does to the text (through redirected
// input, where each byte is a key and the accepted line comes back as its copy in the output), how
// the keyboard's keys map onto the commands, and what the screen shows while a line is being
// edited.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "input_harness.hpp"
#include "platform/memory_platform.hpp"
#include "runtime/run_state.hpp"
#include "runtime/run_time_error.hpp"

namespace tevlan {
namespace {

// Control codes as they stand in redirected input.
constexpr char kWordLeft = 2;
constexpr char kEraseToEnd = 5;
constexpr char kWordRight = 6;
constexpr char kBell = 7;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kHome = 11;
constexpr char kEnd = 14;
constexpr char kInsert = 18;
constexpr char kNoCommand = 20;
constexpr char kEraseLineU = 21;
constexpr char kEscape = 27;
constexpr char kRight = 28;
constexpr char kLeft = 29;

std::string Code(int code) {
  return std::string(1, static_cast<char>(code));
}
std::string Zeros(std::size_t count) {
  return std::string(count, '0');
}

struct EditCase {
  const char* name;
  std::string input;           // This is one line of redirected input, ended by a carriage return.
  std::string copied;          // The bells, then the line's copy, follow "? " in the output.
  std::optional<float> value;  // None means the line is no number and is refused.
};

// Both streams redirected: the line reaches the output only as its copy, so the copy shows the
// text exactly as the editor left it.
class RedirectedEditing : public testing::TestWithParam<EditCase> {};

TEST_P(RedirectedEditing, LeavesTheText) {
  const EditCase& edit = GetParam();
  InputHarness harness(StreamRoute::kRedirected, edit.input);
  std::optional<single> value;
  std::optional<ErrorCode> error;
  try {
    value = harness.Ask();
  } catch (const RunTimeError& raised) {
    error = raised.code();
  }
  const std::string line = "? " + edit.copied + "\r\n";
  if (edit.value) {
    EXPECT_EQ(harness.output(), line);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->value(), *edit.value);
  } else {
    // Refused, then asked again with nothing left to read.
    EXPECT_EQ(harness.output().substr(0, line.size()), line);
    EXPECT_EQ(error, kErrorInputPastEndOfFile);
  }
}

const std::vector<EditCase> kEditCases = {
    {"Typed", "12\r", "12", 12},
    {"LineFeedAloneEndsTheLine", "12\n", "12", 12},
    // Delete left.
    {"BackspaceAtEnd", "123\b\r", "12", 12},
    {"BackspaceInside", "123" + Code(kLeft) + Code(kLeft) + "\b\r", "23", 23},
    {"BackspaceAtZeroDeletesUnderCursor", "12" + Code(kHome) + "\b\r", "2", 2},
    {"BackspaceOnEmptyText", "\b5\r", "5", 5},
    // Tab puts in blanks up to the next multiple of 8, as if they were typed.
    {"TabAtThree", "123" + Code(kTab) + "4\r", "123     4", 1234},
    {"TabAtEight", "12345678" + Code(kTab) + "9\r", "12345678        9", 123456789},
    {"TabOverwrites", "1234567890" + Code(kHome) + Code(kTab) + "\r", "        90", 90},
    // Erasing.
    {"EscapeErasesLine", "123" + Code(kEscape) + "45\r", "45", 45},
    {"CtrlUErasesLine", "123" + Code(kEraseLineU) + "6\r", "6", 6},
    {"EraseToEnd", "1234" + Code(kLeft) + Code(kLeft) + Code(kEraseToEnd) + "\r", "12", 12},
    // Cursor moves; typing overwrites where the cursor went.
    {"Home", "23" + Code(kHome) + "1\r", "13", 13},
    {"End", "123" + Code(kHome) + Code(kEnd) + "4\r", "1234", 1234},
    {"RightAtEndAddsBlank", "12" + Code(kRight) + "3\r", "12 3", 123},
    {"RightInside", "12" + Code(kHome) + Code(kRight) + "5\r", "15", 15},
    {"Left", "12" + Code(kLeft) + "3\r", "13", 13},
    {"LeftAtZero", "1" + Code(kHome) + Code(kLeft) + "2\r", "2", 2},
    {"WordLeftOnce", "12 34" + Code(kWordLeft) + "9\r", "12 94", 1294},
    {"WordLeftTwice", "12 34" + Code(kWordLeft) + Code(kWordLeft) + "9\r", "92 34", 9234},
    {"WordLeftAtZero", "12 34" + Code(kHome) + Code(kWordLeft) + "9\r", "92 34", 9234},
    {"WordRightOnce", "12 34" + Code(kHome) + Code(kWordRight) + "9\r", "12 94", 1294},
    {"WordRightTwice", "12 34" + Code(kHome) + Code(kWordRight) + Code(kWordRight) + "9\r",
     "12 349", 12349},
    {"PointSeparatesWords", "12.34" + Code(kWordLeft) + "9\r", "12.94", 12.94F},
    // Insert mode, and the commands that end it before they act.
    {"InsertAtStart", "23" + Code(kHome) + Code(kInsert) + "1\r", "123", 123},
    {"InsertGroup", "56" + Code(kHome) + Code(kInsert) + "1234\r", "123456", 123456},
    {"InsertToggledTwice", "12" + Code(kHome) + Code(kInsert) + Code(kInsert) + "9\r", "92", 92},
    {"HomeEndsInsert", "123" + Code(kLeft) + Code(kInsert) + Code(kHome) + "9\r", "923", 923},
    {"RightEndsInsert", "123" + Code(kHome) + Code(kInsert) + Code(kRight) + "9\r", "193", 193},
    {"LeftEndsInsert", "123" + Code(kInsert) + Code(kLeft) + "9\r", "129", 129},
    {"WordLeftEndsInsert", "12 34" + Code(kInsert) + Code(kWordLeft) + "9\r", "12 94", 1294},
    {"WordRightEndsInsert", "12 34" + Code(kHome) + Code(kInsert) + Code(kWordRight) + "9\r",
     "12 94", 1294},
    {"BackspaceKeepsInsert", "123" + Code(kLeft) + Code(kInsert) + "\b9\r", "193", 193},
    {"TabKeepsInsert", "12" + Code(kHome) + Code(kInsert) + Code(kTab) + "9\r", "        912", 912},
    {"NoCommandKeepsInsert", "12" + Code(kHome) + Code(kInsert) + Code(kNoCommand) + "9\r", "912",
     912},
    {"BellKeepsInsert", "12" + Code(kHome) + Code(kInsert) + Code(kBell) + "9\r", "\a912", 912},
    // The codes that only sound the bell, and the one that does nothing.
    {"Bell7", "1" + Code(7) + "2\r", "\a12", 12},
    {"Bell12", "1" + Code(12) + "2\r", "\a12", 12},
    {"Bell30", "1" + Code(30) + "2\r", "\a12", 12},
    {"Bell31", "1" + Code(31) + "2\r", "\a12", 12},
    {"NoCommand", "1" + Code(kNoCommand) + "2\r", "12", 12},
    // Control codes taken as text; the null byte stands for the character 254.
    {"Text1", "1" + Code(1) + "2\r", "1" + Code(1) + "2", std::nullopt},
    {"Text4", "1" + Code(4) + "2\r", "1" + Code(4) + "2", std::nullopt},
    {"Text15", "1" + Code(15) + "2\r", "1" + Code(15) + "2", std::nullopt},
    {"Text16", "1" + Code(16) + "2\r", "1" + Code(16) + "2", std::nullopt},
    {"Text17", "1" + Code(17) + "2\r", "1" + Code(17) + "2", std::nullopt},
    {"Text19", "1" + Code(19) + "2\r", "1" + Code(19) + "2", std::nullopt},
    {"Text22", "1" + Code(22) + "2\r", "1" + Code(22) + "2", std::nullopt},
    {"Text23", "1" + Code(23) + "2\r", "1" + Code(23) + "2", std::nullopt},
    {"Text24", "1" + Code(24) + "2\r", "1" + Code(24) + "2", std::nullopt},
    {"Text25", "1" + Code(25) + "2\r", "1" + Code(25) + "2", std::nullopt},
    {"Text26", "1" + Code(26) + "2\r", "1" + Code(26) + "2", std::nullopt},
    {"TextCodeInserted", "12" + Code(kHome) + Code(kInsert) + Code(1) + "\r", Code(1) + "12",
     std::nullopt},
    {"NullAfterPending", "12" + Code(0) + "3\r", "12" + Code(254) + "3", std::nullopt},
    // The 255-character limit. Code 20 puts the gathered characters in without changing them.
    {"OneTooMany", Zeros(255) + Code(kNoCommand) + "1\r", "\a" + Zeros(255), 0},
    {"OverwriteAtLimit", Zeros(255) + Code(kNoCommand) + Code(kLeft) + "7\r", Zeros(254) + "7", 7},
    {"OverwriteGroupAtLimit", Zeros(255) + Code(kNoCommand) + Code(kHome) + "12\r",
     "12" + Zeros(253), std::nullopt},
    {"InsertAtLimit", Zeros(255) + Code(kNoCommand) + Code(kHome) + Code(kInsert) + "7\r",
     "\a" + Zeros(255), 0},
    {"RightAtLimit", Zeros(255) + Code(kNoCommand) + Code(kRight) + "\r", "\a" + Zeros(255), 0},
    {"NullAtLimit", Zeros(255) + Code(0) + "\r", "\a" + Zeros(255), 0},
    {"TabRefusedWhole", Zeros(250) + Code(kTab) + "\r", "\a" + Zeros(250), 0},
    {"GroupRefusedWhole", Zeros(250) + Code(kNoCommand) + "123456\r", "\a" + Zeros(250), 0},
    // Redirected input is gathered 16 characters at a time: 15 groups fit, the next three
    // would pass 255 and are refused whole, the last 12 fit again.
    {"GatheredAcrossLongLine", Zeros(300) + "\r", "\a\a\a" + Zeros(252), 0},
};

INSTANTIATE_TEST_SUITE_P(Commands, RedirectedEditing, testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<EditCase>& info) {
                           return std::string(info.param.name);
                         });

// Redirected input is taken many bytes at once where they are at hand, however the reads of
// the input fall. A whole session of answers must come out as when every byte is read alone:
// the same bells and copies, values, end and bytes left unread, with the reads' edges at a
// carriage return, between a carriage return and its line feed, at a group's edge and inside
// a command.
struct Session {
  std::string output;
  std::vector<float> values;
  std::optional<ErrorCode> error;
  std::optional<int> exit_code;
  std::size_t input_left = 0;
};

Session AnswerToTheEnd(const std::string& input, std::size_t bytes_per_read) {
  InputHarness harness(MemoryPlatform::Redirected(input).InputReads(bytes_per_read));
  Session session;
  try {
    for (;;)
      session.values.push_back(harness.Ask().value());
  } catch (const RunTimeError& raised) {
    session.error = raised.code();
  } catch (const ProgramExit& exit) {
    session.exit_code = exit.exit_code;
  }
  session.output = harness.output();
  session.input_left = harness.streams().input_left();
  return session;
}

struct ReadsCase {
  const char* name;
  std::string input;
};

std::string Repeated(const std::string& text, std::size_t times) {
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i)
    repeated += text;
  return repeated;
}

const std::vector<ReadsCase> kReadsCases = {
    {"LongLine", Zeros(1000) + "\r1\r"},
    {"LineOfTheLimitAndOnePast", Zeros(255) + "\r" + Zeros(256) + "\r"},
    {"LinesEndingAtGroupEdges",
     Zeros(240) + "\r" + Zeros(256) + "\r" + Zeros(272) + "\r" + Zeros(16) + "\r"},
    {"LineEndVariants", "1\r\n2\n3\r\r\n4\n\r5\r\n\n7\r89\n" + Zeros(300) + "\r\n6\r"},
    {"NullBytes", Zeros(250) + Code(0) + Zeros(20) + "\r" + Code(0) + Code(0) + "7\r"},
    {"InputEndsInALongLine", "5\r" + Zeros(300)},
    {"InputEndsAfterACarriageReturn", Zeros(17) + "\r"},
    {"BreakInALongLine", Zeros(300) + Code(3) + "5\r"},
    {"InsertIntoALongLine", Zeros(100) + Code(kHome) + Code(kInsert) + Zeros(200) + "\r"},
    {"OverwriteFromHome", Zeros(255) + Code(kHome) + std::string(300, '1') + "\r"},
    {"EditsAmongLongRuns", Zeros(270) + "\b12" + Code(kTab) + Zeros(40) + Code(kLeft) +
                               Code(kLeft) + Code(kEscape) + Zeros(33) + Code(kRight) + "9\r"},
    {"CodesTakenAsCharacters", Repeated(Code(1) + "x" + Code(26), 120) + "\r"},
    {"EightBitCharacters", std::string(400, static_cast<char>(0xB2)) + "\r"},
    {"ManyShortLines", Repeated("x\r", 40) + Repeated("1\r\n", 40)},
};

TEST(RedirectedReads, AnswerAsWhenEveryByteIsReadAlone) {
  const std::vector<std::size_t> read_sizes = {2,  3,  7,   15,  16,  17,   31,
                                               32, 33, 255, 256, 257, 1000, kReadAllInput};
  for (const ReadsCase& c : kReadsCases) {
    const Session alone = AnswerToTheEnd(c.input, 1);
    for (const std::size_t size : read_sizes) {
      SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(size));
      const Session session = AnswerToTheEnd(c.input, size);
      EXPECT_EQ(session.output, alone.output);
      EXPECT_EQ(session.values, alone.values);
      EXPECT_EQ(session.error, alone.error);
      EXPECT_EQ(session.exit_code, alone.exit_code);
      EXPECT_EQ(session.input_left, alone.input_left);
    }
  }
}

// The session's figures, stated for a few cases, so that the comparison above compares runs
// that did read what they should.
TEST(RedirectedReads, ALineOfManyGroupsRingsOnceForEachGroupRefused) {
  // 1000 characters: 62 groups of 16 and 8 more. 15 groups fit, 47 are refused, the last 8
  // fit again.
  const Session session = AnswerToTheEnd(Zeros(1000) + "\r1\r", kReadAllInput);
  EXPECT_EQ(session.output.substr(0, 2 + 47 + 248 + 2),
            "? " + std::string(47, kBell) + Zeros(248) + "\r\n");
  EXPECT_EQ(session.values, (std::vector<float>{0, 1}));
  EXPECT_EQ(session.error, kErrorInputPastEndOfFile);
  // A line that ends where its last group of 16 ends has that group refused at the line end.
  const Session at_edge = AnswerToTheEnd(Zeros(272) + "\r", kReadAllInput);
  EXPECT_EQ(at_edge.output.substr(0, 2 + 2 + 240 + 2),
            "? " + std::string(2, kBell) + Zeros(240) + "\r\n");
  // A break leaves the bytes after it unread.
  const Session broken = AnswerToTheEnd(Zeros(300) + Code(3) + "5\r", kReadAllInput);
  EXPECT_EQ(broken.exit_code, 0);
  EXPECT_EQ(broken.input_left, 2U);
}

// The word moves over "1", c and "2": a word character joins the digits into one word, any
// other character parts them. The ends of each range of letters and digits, and their
// neighbours outside it.
std::vector<EditCase> WordCharacterCases() {
  std::vector<EditCase> cases;
  const auto add = [&](char c, const char* name, bool in_word) {
    const std::string text = std::string("1") + c + "2";
    const std::string left = in_word ? "9" + text.substr(1) : text.substr(0, 2) + "9";
    const std::string right = in_word ? text + "9" : text.substr(0, 1) + c + "9";
    cases.push_back({name, text + Code(kWordLeft) + "9\r", left, std::nullopt});
    cases.push_back({name, text + Code(kHome) + Code(kWordRight) + "9\r", right, std::nullopt});
  };
  add('A', "UpperA", true);
  add('Z', "UpperZ", true);
  add('a', "LowerA", true);
  add('z', "LowerZ", true);
  add('@', "BeforeUpperA", false);
  add('[', "AfterUpperZ", false);
  add('`', "BeforeLowerA", false);
  add('{', "AfterLowerZ", false);
  add('/', "BeforeDigitZero", false);
  add(':', "AfterDigitNine", false);
  add(static_cast<char>(0xC1), "EightBitLetter", false);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(WordCharacters, RedirectedEditing, testing::ValuesIn(WordCharacterCases()),
                         [](const testing::TestParamInfo<EditCase>& info) {
                           return std::string(info.param.name) +
                                  (info.index % 2 == 0 ? "Left" : "Right");
                         });

// Keys at the keyboard, each followed by the state of the screen at the next wait for a key.
struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  std::string row;    // This is screen row 1 while the next key is awaited.
  int cursor_column;  // The cursor stands in this column of row 1 then.
  int bells;
};

Key Char(char c) {
  return Key::Character(static_cast<std::uint8_t>(c));
}
Key Named(KeyName name, KeyModifiers held = KeyModifiers::kNone) {
  return Key::Named(name, held);
}
constexpr KeyModifiers kCtrl = KeyModifiers::kCtrl;

std::vector<Key> Keys(std::string_view typed, std::vector<Key> then = {}) {
  std::vector<Key> keys;
  for (const char c : typed)
    keys.push_back(Char(c));
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

class KeyboardEditing : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyboardEditing, ShowsTheLine) {
  const KeyCase& edit = GetParam();
  InputHarness harness(StreamRoute::kConsole);
  for (const Key key : edit.keys)
    harness.keyboard().Press(key);
  EXPECT_THROW(harness.Ask(), KeyboardExhausted);
  EXPECT_EQ(harness.screen().Row(1), edit.row);
  EXPECT_EQ(harness.Cursor(), "1," + std::to_string(edit.cursor_column));
  EXPECT_EQ(harness.screen().bells(), edit.bells);
}

const std::vector<KeyCase> kKeyCases = {
    {"Typed", Keys("12"), "? 12", 5, 0},
    {"Left", Keys("12", {Named(KeyName::kLeft), Char('3')}), "? 13", 5, 0},
    {"Right", Keys("12", {Named(KeyName::kHome), Named(KeyName::kRight), Char('5')}), "? 15", 5, 0},
    {"Home", Keys("23", {Named(KeyName::kHome)}), "? 23", 3, 0},
    {"End", Keys("12", {Named(KeyName::kHome), Named(KeyName::kEnd)}), "? 12", 5, 0},
    {"CtrlLeft", Keys("12 34", {Named(KeyName::kLeft, kCtrl)}), "? 12 34", 6, 0},
    {"CtrlRight", Keys("12 34", {Named(KeyName::kHome), Named(KeyName::kRight, kCtrl)}), "? 12 34",
     6, 0},
    {"CtrlEnd",
     Keys("1234", {Named(KeyName::kLeft), Named(KeyName::kLeft), Named(KeyName::kEnd, kCtrl)}),
     "? 12", 5, 0},
    {"Insert", Keys("23", {Named(KeyName::kHome), Named(KeyName::kInsert), Char('1')}), "? 123", 4,
     0},
    {"DeleteUnderCursor", Keys("123", {Named(KeyName::kHome), Named(KeyName::kDelete)}), "? 23", 3,
     0},
    {"DeleteAtEnd", Keys("12", {Named(KeyName::kDelete)}), "? 12", 5, 0},
    {"BackspaceBlanksOldEnd", Keys("123", {Named(KeyName::kLeft), Named(KeyName::kLeft), Char(8)}),
     "? 23", 3, 0},
    {"EscapeBlanksText", Keys("123", {Char(27)}), "?", 3, 0},
    {"Tab", Keys("1", {Char(9), Char('2')}), "? 1       2", 12, 0},
    {"CtrlJDoesNothing", Keys("12", {Char(10), Char('3')}), "? 123", 6, 0},
    {"FunctionKeyDoesNothing", Keys("1", {Key::Function(1), Char('2')}), "? 12", 5, 0},
    {"UnknownKeyIgnored", Keys("1", {Named(KeyName::kUnknown), Char('2')}), "? 12", 5, 0},
    {"ModifiedKeyWithoutCommandIgnored",
     Keys("1", {Named(KeyName::kLeft, KeyModifiers::kAlt), Char('2')}), "? 12", 5, 0},
    {"ShiftLeavesACursorKey", Keys("12", {Named(KeyName::kLeft, KeyModifiers::kShift), Char('3')}),
     "? 13", 5, 0},
    {"UpRings", Keys("1", {Named(KeyName::kUp), Char('2')}), "? 12", 5, 1},
    {"ShiftF1Rings", Keys("1", {Key::Function(1, KeyModifiers::kShift)}), "? 1", 4, 1},
    {"CtrlPrintScreenRings", Keys("1", {Named(KeyName::kPrintScreen, kCtrl)}), "? 1", 4, 1},
    {"AltRings", Keys("1", {Key::Character('x', KeyModifiers::kAlt)}), "? 1", 4, 1},
    // The keyboard's null character is Ctrl-2: not the 254 of a null byte in redirected input.
    {"CtrlTwoRings", Keys("1", {Char(0), Char('2')}), "? 12", 5, 1},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardEditing, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return std::string(info.param.name);
                         });

// The cursor's shape while the next key is awaited shows whether insert mode is on.
struct ShapeCase {
  const char* name;
  std::vector<Key> keys;
  CursorShape shape;
};

class CursorShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(CursorShapes, FollowInsertMode) {
  InputHarness harness(StreamRoute::kConsole);
  for (const Key key : Keys("12 34", GetParam().keys))
    harness.keyboard().Press(key);
  EXPECT_THROW(harness.Ask(), KeyboardExhausted);
  EXPECT_EQ(harness.screen().cursor_shape(), GetParam().shape);
}

const Key kIns = Key::Named(KeyName::kInsert);
const std::vector<ShapeCase> kShapeCases = {
    {"Overwrite", {}, CursorShape::kUnderline},
    {"Insert", {kIns}, CursorShape::kHalfBlock},
    {"InsertTwice", {kIns, kIns}, CursorShape::kUnderline},
    {"InsertByCode", {Char(kInsert)}, CursorShape::kHalfBlock},
    {"EndEnds", {kIns, Named(KeyName::kEnd)}, CursorShape::kUnderline},
    {"HomeEnds", {kIns, Named(KeyName::kHome)}, CursorShape::kUnderline},
    {"LeftEnds", {kIns, Named(KeyName::kLeft)}, CursorShape::kUnderline},
    {"RightEnds", {kIns, Named(KeyName::kRight)}, CursorShape::kUnderline},
    {"WordLeftEnds", {kIns, Named(KeyName::kLeft, kCtrl)}, CursorShape::kUnderline},
    {"WordRightEnds", {kIns, Named(KeyName::kRight, kCtrl)}, CursorShape::kUnderline},
    {"EraseToEndEnds", {kIns, Named(KeyName::kEnd, kCtrl)}, CursorShape::kUnderline},
    {"EraseToEndCodeEnds", {kIns, Char(kEraseToEnd)}, CursorShape::kUnderline},
    {"EscapeEnds", {kIns, Char(kEscape)}, CursorShape::kUnderline},
    {"CtrlUEnds", {kIns, Char(kEraseLineU)}, CursorShape::kUnderline},
    {"LineFeedEnds", {kIns, Char(10)}, CursorShape::kUnderline},
    {"BackspaceKeeps", {kIns, Char(kBackspace)}, CursorShape::kHalfBlock},
    {"DeleteKeeps", {kIns, Named(KeyName::kDelete)}, CursorShape::kHalfBlock},
    {"TabKeeps", {kIns, Char(kTab)}, CursorShape::kHalfBlock},
    {"NoCommandKeeps", {kIns, Char(kNoCommand)}, CursorShape::kHalfBlock},
    {"FunctionKeyKeeps", {kIns, Key::Function(5)}, CursorShape::kHalfBlock},
    {"BellKeyKeeps", {kIns, Named(KeyName::kDown)}, CursorShape::kHalfBlock},
    {"TextCodeKeeps", {kIns, Char(1)}, CursorShape::kHalfBlock},
};

INSTANTIATE_TEST_SUITE_P(Keys, CursorShapes, testing::ValuesIn(kShapeCases),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(LineEditorScreen, InsertRedrawsFromTheCursorOn) {
  InputHarness harness(StreamRoute::kConsole);
  harness.keyboard().Type("1234");
  for (const Key key : {Named(KeyName::kLeft), Named(KeyName::kLeft), kIns}) {
    harness.keyboard().Press(key);
  }
  harness.keyboard().Type("9");
  EXPECT_THROW(harness.Ask("uravn"), KeyboardExhausted);
  EXPECT_EQ(harness.screen().Row(1), "uravn? 12934");
  EXPECT_EQ(harness.Cursor(), "1,11");
}

TEST(LineEditorScreen, CursorHiddenOnceTheLineIsEntered) {
  InputHarness harness(StreamRoute::kConsole);
  harness.keyboard().Type("7\r");
  EXPECT_EQ(harness.Ask().value(), 7.0F);
  EXPECT_EQ(harness.screen().cursor_shape(), CursorShape::kHidden);
  EXPECT_EQ(harness.Cursor(), "2,1");
}

// A pasted answer longer than what is left of row 1 ("? " takes columns 1 and 2, so 78
// characters fill it), then keys, then the screen while the next key is awaited.
struct WrapCase {
  const char* name;
  std::size_t pasted;
  std::vector<Key> keys;
  std::string row1;
  std::string row2;
  std::string cursor;
};

class WrappedLine : public testing::TestWithParam<WrapCase> {};

TEST_P(WrappedLine, FollowsTheTextAcrossRows) {
  const WrapCase& wrap = GetParam();
  InputHarness harness(StreamRoute::kConsole);
  harness.keyboard().Paste(std::string(wrap.pasted, '1'));
  for (const Key key : wrap.keys)
    harness.keyboard().Press(key);
  EXPECT_THROW(harness.Ask(), KeyboardExhausted);
  EXPECT_EQ(harness.screen().Row(1), wrap.row1);
  EXPECT_EQ(harness.screen().Row(2), wrap.row2);
  EXPECT_EQ(harness.Cursor(), wrap.cursor);
}

const std::string kFullRow = "? " + std::string(78, '1');
const std::vector<Key> kEightBackspaces(8, Char(kBackspace));
const std::vector<WrapCase> kWrapCases = {
    {"Wraps", 85, {}, kFullRow, "1111111", "2,8"},
    {"HomeGoesBackAcrossRows", 85, {Named(KeyName::kHome)}, kFullRow, "1111111", "1,3"},
    {"EndComesBack", 85, {Named(KeyName::kHome), Named(KeyName::kEnd)}, kFullRow, "1111111", "2,8"},
    {"BackspaceAcrossRows", 85, kEightBackspaces, "? " + std::string(77, '1'), "", "1,80"},
    // The cursor never waits beyond the edge: after column 80 it stands in column 1 below.
    {"ExactlyFull", 78, {}, kFullRow, "", "2,1"},
    {"BackToTheEdge", 78, {Char(kBackspace)}, "? " + std::string(77, '1'), "", "1,80"},
    {"InsertPushesAcrossRows",
     78,
     {Named(KeyName::kHome), kIns, Char('9')},
     "? 9" + std::string(77, '1'),
     "1",
     "1,4"},
};

INSTANTIATE_TEST_SUITE_P(Screen, WrappedLine, testing::ValuesIn(kWrapCases),
                         [](const testing::TestParamInfo<WrapCase>& info) {
                           return std::string(info.param.name);
                         });

// At the keyboard only the keys already waiting are gathered: a paste goes in 16 at a time, so
// its last group of 16 passes the limit and is refused whole, while keys typed one by one fill
// the line to 255. "? " and 242 characters end in column 2 of row 4; 257 in column 17.
TEST(LineEditorScreen, PasteIsGatheredTypingIsNot) {
  struct Entry {
    bool pasted;
    std::string row4;
  };
  for (const Entry& entry : {Entry{true, "00"}, Entry{false, Zeros(17)}}) {
    InputHarness harness(StreamRoute::kConsole);
    if (entry.pasted) {
      harness.keyboard().Paste(Zeros(256));
    } else {
      harness.keyboard().Type(Zeros(256));
    }
    EXPECT_THROW(harness.Ask(), KeyboardExhausted);
    EXPECT_EQ(harness.screen().Row(4), entry.row4) << (entry.pasted ? "pasted" : "typed");
    EXPECT_EQ(harness.screen().bells(), 1);
  }
}

// A prompt that leaves the line full: the answer starts on the next row, and the cursor waits
// there, not at the edge of the prompt's row.
TEST(LineEditorScreen, AnswerAfterAFullPromptStartsOnTheNextRow) {
  InputHarness harness(StreamRoute::kConsole);
  const std::string prompt(78, 'p');
  EXPECT_THROW(harness.Ask(prompt), KeyboardExhausted);
  EXPECT_EQ(harness.screen().Row(1), prompt + "?");
  EXPECT_EQ(harness.Cursor(), "2,1");
}

// One column short of full, the answer starts in the prompt's row, in its last column.
TEST(LineEditorScreen, AnswerAfterAPromptEndingInTheNextToLastColumnStaysOnItsRow) {
  InputHarness harness(StreamRoute::kConsole);
  const std::string prompt(77, 'p');
  harness.keyboard().Type("56");
  EXPECT_THROW(harness.Ask(prompt), KeyboardExhausted);
  EXPECT_EQ(harness.screen().Row(1), prompt + "? 5");
  EXPECT_EQ(harness.screen().Row(2), "6");
  EXPECT_EQ(harness.Cursor(), "2,2");
}

TEST(LineEditorScreen, AnswerAfterAFullPromptOnTheLastRowScrolls) {
  InputHarness harness(StreamRoute::kConsole, {}, ScreenGeometry{.cursor_row = 24});
  const std::string prompt(78, 'p');
  harness.keyboard().Type("5");
  EXPECT_THROW(harness.Ask(prompt), KeyboardExhausted);
  EXPECT_EQ(harness.screen().Row(23), prompt + "?");
  EXPECT_EQ(harness.screen().Row(24), "5");
  EXPECT_EQ(harness.Cursor(), "24,2");
}

}  // namespace
}  // namespace tevlan
