// SPDX-License-Identifier: MIT

// These tests check the trace of whole runs on the in-memory platform: every record of a run in
// order, written as the run goes, for the normal end, the faults and the early ends, under both
// arithmetics, and every store's exact and working values against an independent computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>
#include <mpfr.h>

#include "json_value.hpp"
#include "platform/memory_platform.hpp"
#include "solver/run.hpp"
#include "trace/run_trace.hpp"
#include "typical_run.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::JsonValue;
using ::tevlan::testing::ParseJson;

// Each Write becomes one element, so a test can join the bytes and also count how many writes
// there were and which records came together. The view is copied into a string, so the bytes
// outlast the buffer the trace passed in.
class MemorySink final : public trace::ByteSink {
 public:
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::vector<std::string> writes;
};

// The exit code starts at -1 so that a result nobody filled in does not look like a normal end
// with 0.
struct TracedRun {
  int exit_code = -1;
  std::string transcript;
  std::vector<std::string> lines;   // These are the records, each without its line end.
  std::vector<std::string> writes;  // These are the bytes of each write the trace made.
};

// Splits at each '\n' and drops it. Bytes after the last '\n' are not returned but fail the check
// at the end: "a\nb" gives {"a"} with start at 2 and a size of 3. Empty input gives no lines and
// passes.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The loop sets start just past the line end it found, so after the last record start equals the
  // size exactly when the text ends in '\n'.
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "the last record has no line end";
  return lines;
}

// Runs the whole program with a trace attached and collects what both left behind. The sink is
// declared before the trace that holds a pointer to it, so it is destroyed after it.
TracedRun RunTraced(MemorySetup setup) {
  MemoryPlatform memory(std::move(setup));
  MemorySink sink;
  trace::RunTrace trace({.records = &sink});
  TracedRun run;
  run.exit_code = RunTevlan(memory.platform, &trace);
  // Finish comes before the sink is read, so that any bytes written at that point are part of
  // writes and lines too.
  trace.Finish();
  run.transcript = memory.streams.output();
  run.writes = sink.writes;
  std::string bytes;
  // The writes are joined before they are split, because one write can hold several records.
  for (const std::string& write : sink.writes)
    bytes += write;
  run.lines = Lines(bytes);
  return run;
}

// Ends each answer with a carriage return, as the Enter key does: {"2", "1"} becomes "2\r1\r". For
// input that stops inside an answer or holds a break, pass the raw text to RunTraced instead.
std::string Answers(const std::vector<std::string>& answers) {
  std::string input;
  for (const std::string& answer : answers)
    input += answer + "\r";
  return input;
}

// With the default empty environment the build decides the arithmetic; an entry named NO87 selects
// the software one.
TracedRun RunRedirected(const std::vector<std::string>& answers,
                        std::map<std::string, std::string, std::less<>> environment = {}) {
  return RunTraced(
      MemoryPlatform::Redirected(Answers(answers)).Environment(std::move(environment)));
}

std::string Record(const std::string& line) {
  return ParseJson(line)["record"].String();
}

// The arithmetic named here follows the build's TEVLAN_SOFTWARE_FLOAT, so the tests that use this
// line hold in both builds. The records after it are written out as fixed text because they do not
// depend on the arithmetic.
const std::string kStart =
    std::string(
        R"json({"record":"start","program":"tevlan","version":"0.1.0","arithmetic":")json") +
    (TEVLAN_SOFTWARE_FLOAT ? "software" : "hardware") + R"("})";

// Every record of 2x + y = 3, x + 3y = 5, checked by hand.
const std::
    vector<std::string>
        kTypicalTrace =
            {
                kStart,
                R"json({"record":"input","name":"N","text":"2","single":"40000000","value":2})json",
                R"json({"record":"input","name":"A(1,1)","text":"2","single":"40000000","value":2})json",
                R"json({"record":"input","name":"A(1,2)","text":"1","single":"3f800000","value":1})json",
                R"json({"record":"input","name":"B(1)","text":"3","single":"40400000","value":3})json",
                R"json({"record":"input","name":"A(2,1)","text":"1","single":"3f800000","value":1})json",
                R"json({"record":"input","name":"A(2,2)","text":"3","single":"40400000","value":3})json",
                R"json({"record":"input","name":"B(2)","text":"5","single":"40a00000","value":5})json",
                R"json({"record":"store","phase":"copy","target":"P","expression":"A(1,1)","operands":{"A(1,1)":"40000000"},"exact":"2","extended":"40008000000000000000","single":"40000000","nearest":"40000000","double_rounded":false,"value":2})json",
                R"json({"record":"store","phase":"forward","target":"A(1,1)","expression":"A(1,1) / P","operands":{"A(1,1)":"40000000","P":"40000000"},"exact":"1","extended":"3fff8000000000000000","single":"3f800000","nearest":"3f800000","double_rounded":false,"value":1})json",
                R"json({"record":"store","phase":"forward","target":"A(1,2)","expression":"A(1,2) / P","operands":{"A(1,2)":"3f800000","P":"40000000"},"exact":"1/2","extended":"3ffe8000000000000000","single":"3f000000","nearest":"3f000000","double_rounded":false,"value":0.5})json",
                R"json({"record":"store","phase":"forward","target":"B(1)","expression":"B(1) / P","operands":{"B(1)":"40400000","P":"40000000"},"exact":"3/2","extended":"3fffc000000000000000","single":"3fc00000","nearest":"3fc00000","double_rounded":false,"value":1.5})json",
                R"json({"record":"store","phase":"copy","target":"M","expression":"A(2,1)","operands":{"A(2,1)":"3f800000"},"exact":"1","extended":"3fff8000000000000000","single":"3f800000","nearest":"3f800000","double_rounded":false,"value":1})json",
                R"json({"record":"store","phase":"forward","target":"A(2,1)","expression":"A(2,1) - A(1,1) * M","operands":{"A(2,1)":"3f800000","A(1,1)":"3f800000","M":"3f800000"},"exact":"0","extended":"00000000000000000000","single":"00000000","nearest":"00000000","double_rounded":false,"value":0})json",
                R"json({"record":"store","phase":"forward","target":"A(2,2)","expression":"A(2,2) - A(1,2) * M","operands":{"A(2,2)":"40400000","A(1,2)":"3f000000","M":"3f800000"},"exact":"5/2","extended":"4000a000000000000000","single":"40200000","nearest":"40200000","double_rounded":false,"value":2.5})json",
                R"json({"record":"store","phase":"forward","target":"B(2)","expression":"B(2) - B(1) * M","operands":{"B(2)":"40a00000","B(1)":"3fc00000","M":"3f800000"},"exact":"7/2","extended":"4000e000000000000000","single":"40600000","nearest":"40600000","double_rounded":false,"value":3.5})json",
                R"json({"record":"store","phase":"copy","target":"P","expression":"A(2,2)","operands":{"A(2,2)":"40200000"},"exact":"5/2","extended":"4000a000000000000000","single":"40200000","nearest":"40200000","double_rounded":false,"value":2.5})json",
                R"json({"record":"store","phase":"forward","target":"A(2,1)","expression":"A(2,1) / P","operands":{"A(2,1)":"00000000","P":"40200000"},"exact":"0","extended":"00000000000000000000","single":"00000000","nearest":"00000000","double_rounded":false,"value":0})json",
                R"json({"record":"store","phase":"forward","target":"A(2,2)","expression":"A(2,2) / P","operands":{"A(2,2)":"40200000","P":"40200000"},"exact":"1","extended":"3fff8000000000000000","single":"3f800000","nearest":"3f800000","double_rounded":false,"value":1})json",
                R"json({"record":"store","phase":"forward","target":"B(2)","expression":"B(2) / P","operands":{"B(2)":"40600000","P":"40200000"},"exact":"7/5","extended":"3fffb333333333333333","single":"3fb33333","nearest":"3fb33333","double_rounded":false,"value":1.4})json",
                R"json({"record":"store","phase":"copy","target":"M2","expression":"A(1,2)","operands":{"A(1,2)":"3f000000"},"exact":"1/2","extended":"3ffe8000000000000000","single":"3f000000","nearest":"3f000000","double_rounded":false,"value":0.5})json",
                R"json({"record":"store","phase":"backward","target":"A(1,1)","expression":"A(1,1) - A(2,1) * M2","operands":{"A(1,1)":"3f800000","A(2,1)":"00000000","M2":"3f000000"},"exact":"1","extended":"3fff8000000000000000","single":"3f800000","nearest":"3f800000","double_rounded":false,"value":1})json",
                R"json({"record":"store","phase":"backward","target":"A(1,2)","expression":"A(1,2) - A(2,2) * M2","operands":{"A(1,2)":"3f000000","A(2,2)":"3f800000","M2":"3f000000"},"exact":"0","extended":"00000000000000000000","single":"00000000","nearest":"00000000","double_rounded":false,"value":0})json",
                R"json({"record":"store","phase":"backward","target":"B(1)","expression":"B(1) - B(2) * M2","operands":{"B(1)":"3fc00000","B(2)":"3fb33333","M2":"3f000000"},"exact":"13421773/16777216","extended":"3ffecccccd0000000000","single":"3f4ccccd","nearest":"3f4ccccd","double_rounded":false,"value":0.8})json",
                R"json({"record":"store","phase":"copy","target":"X(1)","expression":"B(1)","operands":{"B(1)":"3f4ccccd"},"exact":"13421773/16777216","extended":"3ffecccccd0000000000","single":"3f4ccccd","nearest":"3f4ccccd","double_rounded":false,"value":0.8})json",
                R"json({"record":"store","phase":"copy","target":"X(2)","expression":"B(2)","operands":{"B(2)":"3fb33333"},"exact":"11744051/8388608","extended":"3fffb333330000000000","single":"3fb33333","nearest":"3fb33333","double_rounded":false,"value":1.4})json",
                R"json({"record":"solution","status":"unique","exact":["4/5","7/5"],"nearest":["3f4ccccd","3fb33333"],"computed":["3f4ccccd","3fb33333"],"ulps_from_nearest":[0,0],"residual":["0","1/16777216"],"backward_error":5.6230797463820095e-09,"forward_error":1.7029898507254463e-08,"condition":3.2,"growth":1,"pivoting":{"computed":["3f4ccccd","3fb33333"],"fault":null,"forward_error":1.7029898507254463e-08}})json",
                R"json({"record":"end","ending":"normal"})json",
};

// The lines of a trace against the expected ones, where "solution" stands for any solution
// record.
void ExpectTrace(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  // The sizes are asserted first because the loop uses an index into lines for expected as well. A
  // failure here returns from this helper only, and the calling test goes on.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The bare word cannot be confused with a real expected line, since each record is a JSON
    // object and starts with a brace.
    if (expected[i] == "solution") {
      EXPECT_EQ(Record(lines[i]), "solution") << "record " << i;
    } else {
      EXPECT_EQ(lines[i], expected[i]) << "record " << i;
    }
  }
}

// The records are compared as text, so the order of members and the spelling of numbers are part
// of what is checked. The transcript check shows that the program's own output is the expected one
// with a trace attached.
TEST(RunTrace, TheTypicalSystemGivesEveryRecordInOrder) {
  const TracedRun run = RunRedirected(testing::kTypicalAnswers);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.transcript, testing::kTypicalTranscript);
  ExpectTrace(run.lines, kTypicalTrace);
}

// Written as the run goes: after every answer, when a step is shown and the key wait is
// about to wait, and at the end; the console run shows where its key waits are.
TEST(RunTrace, RecordsAreWrittenAfterEachAnswerAtEachKeyWaitAndAtTheEnd) {
  // This builds its platform by hand instead of calling RunTraced, because it needs a keyboard
  // that looks at the sink in the middle of the run.
  MemoryPlatform console;
  // All the answers are typed ahead, before the run starts, and the run then takes them one after
  // another.
  for (const std::string& answer : testing::kTypicalAnswers)
    console.keyboard.Type(answer + "\r");
  MemorySink sink;
  std::vector<std::size_t> writes_at_waits;
  // Each key wait notes how many writes had been made when it took its key.
  struct CountingKeyboard final : Keyboard {
    // Holds references only, so the real keyboard, the sink and the notes must outlive it; all
    // three are locals declared earlier in the test.
    CountingKeyboard(Keyboard& keys, MemorySink& sink, std::vector<std::size_t>& notes)
        : keys_(keys), sink_(sink), notes_(notes) {}
    [[nodiscard]] bool Present() const override { return keys_.Present(); }
    Key ReadKey() override { return keys_.ReadKey(); }
    [[nodiscard]] bool KeyWaiting() override { return keys_.KeyWaiting(); }
    void DiscardTypeAhead() override { keys_.DiscardTypeAhead(); }
    // The count is noted before the call is passed on, so it shows what had been written before
    // the wait began. The other methods only forward.
    WaitEnd WaitForKeyDown() override {
      notes_.push_back(sink_.writes.size());
      return keys_.WaitForKeyDown();
    }
    Keyboard& keys_;
    MemorySink& sink_;
    std::vector<std::size_t>& notes_;
  } keyboard(console.keyboard, sink, writes_at_waits);
  // One key press for each of the two key waits of this run, which come after the forward steps of
  // the two equations.
  console.keyboard.PressWithoutCharacter();
  console.keyboard.PressWithoutCharacter();
  Platform platform{console.screen, keyboard, console.streams, console.process};
  trace::RunTrace trace({.records = &sink});
  ASSERT_EQ(RunTevlan(platform, &trace), 0);
  // The count is taken between the run and Finish, so the equality below shows that the run itself
  // had already written its last record.
  const std::size_t writes_before_finish = sink.writes.size();
  trace.Finish();
  EXPECT_EQ(sink.writes.size(), writes_before_finish) << "nothing was left for the end";

  // The start and N, then each answer, then the stores of each step, then the rest.
  std::vector<std::size_t> records_per_write;
  for (const std::string& write : sink.writes)
    records_per_write.push_back(Lines(write).size());
  // The first 2 is the start and N, and the six ones are the coefficients. The 8 is P, row 1, M
  // and row 2 of step 1; the 4 is P and row 2 of step 2. The last 8 is M2, three backward stores,
  // X(1), X(2), the solution and the end. That makes 28, the length of kTypicalTrace.
  const std::vector<std::size_t> expected = {2, 1, 1, 1, 1, 1, 1, 8, 4, 8};
  EXPECT_EQ(records_per_write, expected);
  // Seven writes bring in the start and the answers, so step 1's records are the eighth and step
  // 2's the ninth. Each wait finds its own step already written.
  EXPECT_EQ(writes_at_waits, (std::vector<std::size_t>{8, 9})) << "the step's records first";
}

// The last records of a run whose row reduction faults: the fault, the solution of the system
// as entered, the end.
struct FaultCase {
  // This becomes part of the test's name, so it must be unique in its suite and hold only letters,
  // digits and underscores.
  const char* name;
  std::vector<std::string> answers;
  // The whole fault record as text, compared byte for byte.
  std::string fault;
};

// GoogleTest finds this function by the argument's type and prints the case by its name.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class RunTraceFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(RunTraceFault, EndsWithTheFaultTheSolutionAndTheError) {
  const FaultCase& c = GetParam();
  const TracedRun run = RunRedirected(c.answers);
  // Three records are needed before last - 2 can be used as an index: with fewer, the unsigned
  // subtraction would wrap around.
  ASSERT_GE(run.lines.size(), 3U);
  const std::size_t last = run.lines.size() - 1;
  EXPECT_EQ(run.lines[last - 2], c.fault);
  EXPECT_EQ(Record(run.lines[last - 1]), "solution");
  // Both cases end with error 6, the zero pivot as well as the overflow; what tells them apart is
  // the cause in the fault record.
  EXPECT_EQ(run.lines[last], R"json({"record":"end","ending":"run-time error","error":6})json");
  // The faulted statement stored nothing, so its record must not offer a stored single.
  EXPECT_FALSE(ParseJson(run.lines[last - 2]).Has("single"));
  EXPECT_NE(run.transcript.find("Overflow in module TEVLAN"), std::string::npos);
}

// In the second case the pivot quotient 1E-30 / 1E-30 succeeds, and B(1) / P is the one that
// faults. Its extended exponent field 40c6 is 16582, less the bias 16383 gives 2^199, while the
// largest single lies below 2^128. The exact value is a fraction of the two singles as stored, so
// it is not exactly 1E60.
const FaultCase kFaults[] = {
    // 0x + y = 1, x + y = 2: the first pivot is zero, and 0 / 0 has no value at all.
    {"zero_pivot",
     {"2", "0", "1", "1", "1", "1", "2"},
     R"json({"record":"fault","error":6,"message":"Overflow","cause":"invalid operation","target":"A(1,1)","expression":"A(1,1) / P","operands":{"A(1,1)":"00000000","P":"00000000"},"exact":null,"extended":null})json"},
    // 1E30 / 1E-30 is an extended value far beyond the singles.
    {"overflowing_store",
     {"1", "1E-30", "1E30"},
     R"json({"record":"fault","error":6,"message":"Overflow","cause":"overflow","target":"B(1)","expression":"B(1) / P","operands":{"B(1)":"7149f2ca","P":"0da24260"},"exact":"110769001315535769832643534772422549565078537397843474312509521920/110769","extended":"40c69f4f2745d5c1e67b"})json"},
};

INSTANTIATE_TEST_SUITE_P(Faults, RunTraceFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A run that ends before the whole system is read leaves every record up to there and its
// end, but no solution record.
struct EarlyEndCase {
  const char* name;
  bool console;      // The answers are typed at the console, or else redirected.
  std::string keys;  // These are the answers as typed or as the input holds them.
  // Counts N as well as the coefficients. The trace then holds this many records plus the start
  // and the end.
  std::size_t answers_recorded;
  std::string end;
};

void PrintTo(const EarlyEndCase& c, std::ostream* os) {
  *os << c.name;
}

class RunTraceEarlyEnd : public ::testing::TestWithParam<EarlyEndCase> {};

TEST_P(RunTraceEarlyEnd, LeavesTheRecordsUpToThereAndNoSolution) {
  const EarlyEndCase& c = GetParam();
  TracedRun run;
  // The console branch repeats the steps of RunTraced because the keys must be typed on the
  // platform's keyboard before the run; it leaves the transcript and writes of the result empty.
  if (c.console) {
    MemoryPlatform memory;
    MemorySink sink;
    memory.keyboard.Type(c.keys);
    memory.keyboard.Type("k");  // answers the key prompt of a break
    trace::RunTrace trace({.records = &sink});
    run.exit_code = RunTevlan(memory.platform, &trace);
    trace.Finish();
    std::string bytes;
    for (const std::string& write : sink.writes)
      bytes += write;
    run.lines = Lines(bytes);
  } else {
    // The keys go in unchanged rather than through Answers, which would put a carriage return
    // after the break character.
    run = RunTraced(MemoryPlatform::Redirected(c.keys));
  }
  // A break and a run-time error both give exit code 0 here, so the ending must be read from the
  // end record.
  EXPECT_EQ(run.exit_code, 0);
  // The 2 stands for the start and the end. The exact size is also what rules out a solution
  // record, and it keeps the index in the loop below within range.
  ASSERT_EQ(run.lines.size(), c.answers_recorded + 2);
  EXPECT_EQ(run.lines.front(), kStart);
  for (std::size_t i = 1; i <= c.answers_recorded; ++i)
    EXPECT_EQ(Record(run.lines[i]), "input") << i;
  EXPECT_EQ(run.lines.back(), c.end);
}

const std::string kBreak = R"json({"record":"end","ending":"break"})json";
// Error 62 is the ending when the redirected input runs out while an answer is still wanted.
const std::string kPastEnd = R"json({"record":"end","ending":"run-time error","error":62})json";

// Each count is the number of answers finished before the end. "2\r1\r\x03" gives N and A(1,1),
// with the break in place of A(1,2). "2\r2\r1\r3\r1\r3\r" gives N and five coefficients, so only
// B(2) is missing.
const EarlyEndCase kEarlyEnds[] = {
    {"break_at_the_console", true, "2\r1\r\x03", 2, kBreak},
    {"break_in_the_input", false, "2\r1\r3\r\x03", 3, kBreak},
    {"input_ends_within_the_system", false, "2\r2\r1\r3\r1\r3\r", 6, kPastEnd},
    {"input_ends_after_n", false, "3\r", 1, kPastEnd},
};

INSTANTIATE_TEST_SUITE_P(Ends, RunTraceEarlyEnd, ::testing::ValuesIn(kEarlyEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// The input loops compare single counters with N: the system as entered is the rows they
// reach, and a solution record follows only where that is at least one row.
TEST(RunTrace, TheSystemIsTheRowsTheLoopsReach) {
  // Rows are read while their number is not above N. With 2.5 that is rows 1 and 2, so N and 2 * 3
  // coefficients make seven inputs. With 1.99 it is row 1 alone, three inputs. With 0.5 or -3 no
  // row is reached, and the end follows N directly.
  const struct {
    std::vector<std::string> answers;
    std::vector<std::string> records;
  } cases[] = {
      {{"2.5", "2", "1", "3", "1", "3", "5"},
       {"start", "input", "input", "input", "input", "input", "input", "input"}},
      {{"0.5"}, {"start", "input", "end"}},
      {{"-3"}, {"start", "input", "end"}},
      {{"1.99", "4", "2"}, {"start", "input", "input", "input"}},
  };
  for (const auto& c : cases) {
    const TracedRun run = RunRedirected(c.answers);
    std::vector<std::string> records;
    for (const std::string& line : run.lines)
      records.push_back(Record(line));
    // The stores, the solution and the end follow a complete system.
    if (records.size() > c.records.size() && c.records.back() != "end") {
      // The last two records are checked before the tail is cut off, since the comparison after
      // this block sees only the start and the inputs. A case expected to stop at "end" is not
      // cut, so extra records there fail the comparison.
      EXPECT_EQ(records[records.size() - 2], "solution") << c.answers[0];
      EXPECT_EQ(records.back(), "end") << c.answers[0];
      records.resize(c.records.size());
    }
    EXPECT_EQ(records, c.records) << c.answers[0];
  }
  const TracedRun run = RunRedirected({"2.5", "2", "1", "3", "1", "3", "5"});
  EXPECT_EQ(run.lines[7], kTypicalTrace[7]) << "B(2) by its converted subscript";
}

// 8388609 - 2048.0009765625 * -0.000244140509 is 8388609.5 less 2^-43: to 64 bits that is
// the tie 8388609.5, which the store rounds to even, 8388610, where one rounding gives
// 8388609.
TEST(RunTrace, ADoubleRoundedStoreIsMarked) {
  // A(1,1) is 1, so dividing row 1 by the pivot leaves B(1) as entered, and M is a copy of A(2,1).
  // All three operands therefore reach the statement unchanged. The integer part of the result
  // takes 24 of the 64 bits and leaves 40 for the fraction, too few to keep the 2^-43.
  const TracedRun run =
      RunRedirected({"2", "1", "0", "2048.0009765625", "-0.000244140509", "1", "8388609"});
  // With two equations this expression occurs once, in forward step 1; the backward phase has B(1)
  // - B(2) * M2 instead.
  const auto store = std::find_if(run.lines.begin(), run.lines.end(), [](const std::string& l) {
    return l.find(R"("expression":"B(2) - B(1) * M")") != std::string::npos;
  });
  // The iterator is dereferenced below, so a missing record must stop the test here.
  ASSERT_NE(store, run.lines.end());
  EXPECT_EQ(
      *store,
      R"json({"record":"store","phase":"forward","target":"B(2)","expression":"B(2) - B(1) * M","operands":{"B(2)":"4b000001","B(1)":"45000004","M":"b97ffff8"},"exact":"73786989488977739775/8796093022208","extended":"40168000018000000000","single":"4b000002","nearest":"4b000001","double_rounded":true,"value":8388610})json");
  std::size_t double_rounded = 0;
  for (const std::string& line : run.lines) {
    const JsonValue record = ParseJson(line);
    // The kind is tested first because double_rounded belongs to the store records; start and
    // input records have no such member.
    if (record["record"].String() == "store" && record["double_rounded"].Bool()) ++double_rounded;
  }
  EXPECT_EQ(double_rounded, 1U) << "only that store";
}

// The software arithmetic computes the same results, so the trace differs in the start
// record alone.
TEST(RunTrace, TheSoftwareArithmeticGivesTheSameRecordsButTheStart) {
  // The dialogues cover a normal end, a fault on 0 / 0, a fault on overflow and a larger system of
  // three equations.
  const std::vector<std::string> dialogues[] = {
      testing::kTypicalAnswers,
      {"2", "0", "1", "1", "1", "1", "2"},
      {"1", "1E-30", "1E30"},
      {"3", "4", "1", "0", "5", "1", "5", "2", "1", "3", "1", "6", "-2.5"},
  };
  for (const auto& answers : dialogues) {
    const TracedRun hardware = RunRedirected(answers);
    // NO87 in the environment selects the software arithmetic at run time. In a build where
    // software is already the default, both runs use it and the comparison still holds.
    const TracedRun software = RunRedirected(answers, {{"NO87", ""}});
    ASSERT_EQ(hardware.lines.size(), software.lines.size());
    ASSERT_FALSE(software.lines.empty());
    EXPECT_EQ(
        software.lines.front(),
        R"json({"record":"start","program":"tevlan","version":"0.1.0","arithmetic":"software"})json");
    for (std::size_t i = 1; i < hardware.lines.size(); ++i)
      EXPECT_EQ(software.lines[i], hardware.lines[i]) << answers[0] << " record " << i;
  }
}

// --- Every store against an independent computation ------------------------------------------

mpq_class SingleFromHex(const std::string& hex) {
  // Decodes the bit pattern with integers and rationals only, so no floating-point arithmetic
  // takes part in the check. For 3f4ccccd the exponent field is 126 and the significand with its
  // hidden bit is 13421773; the scale is 126 - 150 = -24, which gives 13421773/16777216, the exact
  // value in the typical trace.
  const auto bits = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
  const bool negative = (bits >> 31U) != 0;
  const auto exponent = static_cast<int>((bits >> 23U) & 0xFFU);
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  // An exponent field of 255 means infinity or NaN, which a rational cannot hold.
  EXPECT_NE(exponent, 0xFF) << hex << " is not finite";
  // value = significand * 2^(exponent - 150), subnormals with exponent 1 and no integer bit
  mpz_class significand = exponent == 0 ? fraction : (fraction | 0x800000U);
  mpq_class value(significand);
  const int scale = (exponent == 0 ? 1 : exponent) - 150;
  // GMP's shift counts are unsigned, so the sign of scale chooses between multiplying and
  // dividing.
  if (scale > 0) mpq_mul_2exp(value.get_mpq_t(), value.get_mpq_t(), scale);
  if (scale < 0) mpq_div_2exp(value.get_mpq_t(), value.get_mpq_t(), -scale);
  // A rational has no negative zero, so 80000000 and 00000000 both come out as 0 and compare
  // equal.
  return negative ? mpq_class(-value) : value;
}

// The first four digits are the sign and the 15-bit exponent, and the other sixteen the
// significand. Its integer bit is stored, unlike in a single, so none is added. For
// 4000a000000000000000 the scale is 16384 - 16383 - 63 = -62 and the significand is 5 * 2^61,
// which gives 5/2.
mpq_class ExtendedFromHex(const std::string& hex) {
  EXPECT_EQ(hex.size(), 20U);
  const auto head = static_cast<unsigned>(std::stoul(hex.substr(0, 4), nullptr, 16));
  mpz_class significand(hex.substr(4), 16);
  const bool negative = (head & 0x8000U) != 0;
  const auto exponent = static_cast<int>(head & 0x7FFFU);
  mpq_class value(significand);
  // The 16383 is the exponent bias, and the 63 accounts for the bits below the integer bit,
  // because the significand was read as a whole number.
  const long scale = (exponent == 0 ? 1 : exponent) - 16383 - 63;
  if (scale > 0) mpq_mul_2exp(value.get_mpq_t(), value.get_mpq_t(), scale);
  if (scale < 0) mpq_div_2exp(value.get_mpq_t(), value.get_mpq_t(), -scale);
  return negative ? mpq_class(-value) : value;
}

// `exact` rounded to nearest, ties to even, to `precision` bits, with an exponent range wide
// enough for every result of singles.
mpq_class Rounded(const mpq_class& exact, mpfr_prec_t precision) {
  // MPFR rounds the rational once, directly to the wanted precision, so no double rounding can
  // slip into the reference.
  mpfr_t rounded;
  mpfr_init2(rounded, precision);
  mpfr_set_q(rounded, exact.get_mpq_t(), MPFR_RNDN);
  mpq_class result;
  // Zero has no leading bit to take an exponent from, so it is left out here and result keeps its
  // initial 0.
  if (mpfr_zero_p(rounded) == 0) {
    mpz_class significand;
    // The value is significand * 2^exponent, without loss. For 7/5 at 24 bits that is 11744051 *
    // 2^-23, the X(2) of the typical trace.
    const mpfr_exp_t exponent = mpfr_get_z_2exp(significand.get_mpz_t(), rounded);
    result = significand;
    if (exponent > 0) mpq_mul_2exp(result.get_mpq_t(), result.get_mpq_t(), exponent);
    if (exponent < 0) mpq_div_2exp(result.get_mpq_t(), result.get_mpq_t(), -exponent);
  }
  // An mpfr_t has no destructor, so a return added above this line would have to clear it too.
  mpfr_clear(rounded);
  return result;
}

// The single nearest to `value` (no subnormal arises from these systems' results).
mpq_class NearestSingleValue(const mpq_class& value) {
  // A single has 24 significant bits with the hidden one. The range is not limited here: a value
  // too large for a single comes back as a large number, not as infinity, so use this only for
  // values that were stored.
  return Rounded(value, 24);
}

// Systems of random sizes with random coefficients from a wide range of magnitudes, several
// digits long, so that most stores round; a few zeros among them.
std::vector<std::string> RandomSystem(std::mt19937& random) {
  // The draws happen in a fixed order, so one more or one fewer changes every system after it. The
  // standard leaves the algorithm of these distributions open, so the same seed can give other
  // systems with another standard library.
  std::uniform_int_distribution<int> size(1, 5);
  std::uniform_int_distribution<int> digits(1, 9);
  std::uniform_int_distribution<int> exponent(-6, 6);
  std::uniform_int_distribution<int> coin(0, 9);
  const int n = size(random);
  std::vector<std::string> answers = {std::to_string(n)};
  // Each of the n rows has n coefficients and a right-hand side: n = 3 gives 12 numbers after N.
  for (int i = 0; i < n * (n + 1); ++i) {
    // One value in ten is zero. As this can hit a pivot, some of the runs may end in a fault,
    // which the test allows for.
    if (coin(random) == 0) {
      answers.emplace_back("0");
      continue;
    }
    // A fresh draw makes four in ten of the other numbers negative. The digits run from 1 to 9, so
    // no number starts with a zero, and nine of them are more than a single can hold.
    std::string number = coin(random) < 4 ? "-" : "";
    const int count = digits(random);
    for (int d = 0; d < count; ++d)
      number += static_cast<char>('1' + (random() % 9));
    number.append("E").append(std::to_string(exponent(random)));
    answers.push_back(number);
  }
  return answers;
}

class RunTraceSample : public ::testing::TestWithParam<bool> {};

TEST_P(RunTraceSample, EveryStoreAgreesWithItsExactValueAndItsRoundings) {
  const bool software = GetParam();
  // The seed is fixed, and both arithmetics start from it, so they are checked on the same 60
  // systems.
  std::mt19937 random(20240601);
  std::size_t stores = 0;
  std::size_t computed = 0;  // It counts the quotients and differences, which may round.
  std::size_t rounded = 0;
  for (int system = 0; system < 60; ++system) {
    const std::vector<std::string> answers = RandomSystem(random);
    std::map<std::string, std::string, std::less<>> environment;
    if (software) environment.emplace("NO87", "");
    const TracedRun run = RunRedirected(answers, environment);
    for (const std::string& line : run.lines) {
      const JsonValue record = ParseJson(line);
      const std::string kind = record["record"].String();
      if (kind != "store" && kind != "fault") continue;
      const std::vector<std::string> keys = record.Keys();
      // The operands by name; the form follows from the expression.
      std::vector<mpq_class> operands;
      // The operands are used by position below, so they must come in the order of the expression:
      // A(2,2), A(1,2), M for A(2,2) - A(1,2) * M.
      for (const auto& [name, value] : record["operands"].Members())
        operands.push_back(SingleFromHex(value.String()));
      const std::string expression = record["expression"].String();
      std::optional<mpq_class> exact;
      // The number of operands gives the form of the statement: one is a copy, two a quotient,
      // three a difference with a product.
      if (operands.size() == 1) {
        exact = operands[0];
      } else if (operands.size() == 2) {
        ASSERT_NE(expression.find(" / "), std::string::npos) << expression;
        // A zero divisor leaves exact empty, and the record must then hold null. GMP must not be
        // asked for this quotient, since it treats division by zero as an error.
        if (sgn(operands[1]) != 0) exact = operands[0] / operands[1];
      } else {
        ASSERT_EQ(operands.size(), 3U) << expression;
        ASSERT_NE(expression.find(" - "), std::string::npos) << expression;
        exact = operands[0] - operands[1] * operands[2];
      }
      if (exact) {
        ASSERT_FALSE(record["exact"].IsNull()) << line;
        EXPECT_EQ(mpq_class(record["exact"].String()), *exact) << line;
        EXPECT_EQ(record["exact"].String(), exact->get_str()) << "in lowest terms: " << line;
      } else {
        EXPECT_TRUE(record["exact"].IsNull()) << line;
      }
      // The exact value of a fault has been checked by now, but nothing was stored, so there are
      // no roundings to compare.
      if (kind == "fault") continue;
      ++stores;
      // A store without an exact value would be a division by zero that went on instead of
      // faulting.
      ASSERT_TRUE(exact) << line;
      const mpq_class extended = ExtendedFromHex(record["extended"].String());
      // The product of two singles fits in 64 bits, so each statement rounds once before
      // its store.
      EXPECT_EQ(extended, Rounded(*exact, 64)) << line;
      // The stored single is checked against the extended value and not against the exact one,
      // because the store rounds what the arithmetic has already rounded to 64 bits.
      const mpq_class single = SingleFromHex(record["single"].String());
      EXPECT_EQ(single, NearestSingleValue(extended)) << line;
      // Here the exact value is rounded only once. The two singles differ just where the double
      // rounding matters, as with 8388610 against 8388609 in the test above, and double_rounded
      // must say so.
      const mpq_class nearest = NearestSingleValue(*exact);
      EXPECT_EQ(SingleFromHex(record["nearest"].String()), nearest) << line;
      EXPECT_EQ(record["double_rounded"].Bool(), single != nearest) << line;
      // The decimal text must read back as the same single: 0.8 gives 3f4ccccd again.
      EXPECT_EQ(std::stof(record["value"].Number().text), single.get_d()) << line;
      if (operands.size() > 1) ++computed;
      // A copied single fits in 64 bits and cannot count here, so rounded is a part of computed.
      // 7/5 counts, 5/2 does not.
      if (extended != *exact) ++rounded;
    }
  }
  // These floors keep the test from passing on almost nothing, for instance if most systems
  // faulted at their first pivot.
  EXPECT_GT(stores, 1000U);
  // Many quotients and differences are exact (the zeros below the pivots among them).
  EXPECT_GT(rounded, computed / 10) << "the sample must round";
}

INSTANTIATE_TEST_SUITE_P(Arithmetics, RunTraceSample, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "software" : "hardware"; });

}  // namespace
}  // namespace tevlan
