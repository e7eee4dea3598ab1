// SPDX-License-Identifier: MIT

// These tests script the system calls of the standard streams and the keyboards. Every read, write
// and wait of a small run is interrupted, refused for now as by a non-blocking descriptor, cut
// short or failed, one at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/device_error.hpp"
#include "platform/memory_platform.hpp"
#include "platform/output_lost.hpp"
#include "platform/posix_streams.hpp"
#include "platform/stream_calls.hpp"
#include "run_ending.hpp"
#include "solver/run.hpp"
#include "terminal_internals/line_mode_keyboard.hpp"
#include "terminal_internals/terminal_cursor_report.hpp"
#include "terminal_internals/terminal_input.hpp"
#include "terminal_internals/terminal_keyboard.hpp"
#include "terminal_unit_fixture.hpp"
#include "typical_run.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::kTypicalTranscript;
using ::tevlan::testing::MaskAddresses;

enum class CallKind { kRead, kWrite, kPoll };

struct Call {
  CallKind kind;
  int fd;
  short events = 0;        // of a poll
  std::string bytes = {};  // written
};

// The scripted calls hand input over one line (through its carriage return) per read, so that a run
// makes a read for every answer, and keep everything written. A call can be made to fail once by
// its place among all calls, writes can be cut short, and the end of the input can be a failure.
class ScriptedCalls final : public StreamCalls {
 public:
  explicit ScriptedCalls(std::string input) : input_(std::move(input)) {}

  void FailAt(std::size_t call, int error) { faults_[call] = error; }
  void LimitWrites(std::size_t at_most) { write_limit_ = at_most; }
  // With this, reads take as much as they ask for, as from a paste that has all arrived.
  void ReadWhole() { whole_reads_ = true; }
  // Once the input is used up, every read fails with `error` (with 0 it gives nothing), and a wait
  // reports a hang-up if `hung_up`.
  void EndWith(int error, bool hung_up) {
    end_error_ = error;
    end_hung_up_ = hung_up;
  }

  ssize_t Read(int fd, void* into, std::size_t size) override {
    calls_.push_back({CallKind::kRead, fd});
    if (Fails()) return -1;
    if (read_ == input_.size()) {
      if (end_error_ == 0) return 0;
      errno = end_error_;
      return -1;
    }
    std::size_t line = input_.find('\r', read_);
    line = line == std::string::npos || whole_reads_ ? input_.size() - read_ : line + 1 - read_;
    const std::size_t count = std::min(line, size);
    largest_read_ = std::max(largest_read_, count);
    std::memcpy(into, input_.data() + read_, count);
    read_ += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t Write(int fd, const void* bytes, std::size_t size) override {
    const std::size_t count = std::min(size, write_limit_);
    calls_.push_back(
        {CallKind::kWrite, fd, 0, std::string(static_cast<const char*>(bytes), count)});
    if (Fails()) {
      calls_.back().bytes.clear();
      return -1;
    }
    output_.append(calls_.back().bytes);
    return static_cast<ssize_t>(count);
  }

  int Poll(pollfd* fds, nfds_t count, int /*timeout_ms*/) override {
    calls_.push_back({CallKind::kPoll, fds[0].fd, fds[0].events});
    if (Fails()) return -1;
    for (nfds_t i = 0; i < count; ++i) {
      fds[i].revents = fds[i].events;
      if (read_ == input_.size() && end_hung_up_) fds[i].revents |= POLLHUP;
    }
    return static_cast<int>(count);
  }

  int Queued(int /*fd*/, int& count) override {
    count = static_cast<int>(unread());
    return 0;
  }

  [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
  [[nodiscard]] std::size_t read() const { return read_; }
  [[nodiscard]] std::size_t largest_read() const { return largest_read_; }
  [[nodiscard]] const std::string& output() const { return output_; }
  [[nodiscard]] std::size_t unread() const { return input_.size() - read_; }

 private:
  bool Fails() {
    const auto fault = faults_.find(calls_.size() - 1);
    if (fault == faults_.end()) return false;
    errno = fault->second;
    return true;
  }

  std::string input_;
  std::size_t read_ = 0;
  std::string output_;
  std::vector<Call> calls_;
  std::map<std::size_t, int> faults_;
  std::size_t write_limit_ = std::string::npos;
  bool whole_reads_ = false;
  std::size_t largest_read_ = 0;
  int end_error_ = 0;
  bool end_hung_up_ = false;
};

std::string TypicalAnswers() {
  std::string answers;
  for (const std::string& answer : testing::kTypicalAnswers)
    answers += answer + "\r";
  return answers;
}

// The null device is a descriptor that is no terminal. The streams and keyboards ask it what they
// ask of the descriptor itself beside the scripted calls.
class NullDevice {
 public:
  NullDevice() : fd_(open("/dev/null", O_RDWR | O_CLOEXEC)) {}
  ~NullDevice() { close(fd_); }
  NullDevice(const NullDevice&) = delete;
  NullDevice& operator=(const NullDevice&) = delete;
  [[nodiscard]] int fd() const { return fd_; }

 private:
  int fd_;
};

// A redirected run is the whole program with both standard streams on the scripted calls and no
// console, with the loss its streams report at the end.
struct RedirectedRun {
  explicit RedirectedRun(std::string input) : calls(std::move(input)) {}

  int Run() {
    PosixStreams streams(line_mode, calls, input.fd(), output_fd.value_or(output.fd()));
    Platform platform{screen, keyboard, streams, process};
    const int exit_code = RunTevlan(platform);
    try {
      streams.Close();
    } catch (const OutputLost& lost) {
      lost_error = lost.error_number;
    }
    return exit_code;
  }

  // Standard output goes to this descriptor instead of the null device; in line mode a terminal
  // there is written as a stream.
  std::optional<int> output_fd;
  bool line_mode = false;
  std::optional<int> lost_error;  // the errno that the end reports
  ScriptedCalls calls;
  NullDevice input;
  NullDevice output;
  MemoryScreen screen;
  ScriptedKeyboard keyboard{false};
  MemoryProcess process;
};

struct PlainRun {
  std::string output;
  std::vector<Call> calls;
};

PlainRun Plain(const std::string& input) {
  RedirectedRun run(input);
  EXPECT_EQ(run.Run(), 0);
  return {run.calls.output(), run.calls.calls()};
}

const char* ErrorName(int error) {
  switch (error) {
    case EINTR:
      return "EINTR";
    case EAGAIN:
      return "EAGAIN";
    case EIO:
      return "EIO";
    case EISDIR:
      return "EISDIR";
    case EBADF:
      return "EBADF";
    case ENOSPC:
      return "ENOSPC";
    case EPIPE:
      return "EPIPE";
    case EFBIG:
      return "EFBIG";
    default:
      return "another error";
  }
}

short EventsOf(CallKind kind) {
  return kind == CallKind::kRead ? POLLIN : POLLOUT;
}

// --- The standard streams ----------------------------------------------------------------------

// The input at hand is what a read took in and no ReadByte has given yet.
TEST(StreamFaults, InputIsBufferedOnlyWhileBytesOfAReadAreLeft) {
  ScriptedCalls calls{"12\r3"};
  const NullDevice input;
  const NullDevice output;
  PosixStreams streams(false, calls, input.fd(), output.fd());
  EXPECT_FALSE(streams.InputBuffered()) << "nothing read yet";
  EXPECT_EQ(streams.ReadByte(), '1');
  EXPECT_TRUE(streams.InputBuffered());
  EXPECT_EQ(streams.ReadByte(), '2');
  EXPECT_EQ(streams.ReadByte(), '\r');
  EXPECT_FALSE(streams.InputBuffered()) << "the read took one line";
  EXPECT_EQ(streams.ReadByte(), '3');
  EXPECT_FALSE(streams.InputBuffered());
  EXPECT_EQ(streams.ReadByte(), -1);
  EXPECT_FALSE(streams.InputBuffered());
}

// The bytes at hand are the rest of the last read; what is taken of them ReadByte no longer
// gives, and only once they are all taken does the next ReadByte read again.
TEST(StreamFaults, TheBytesAtHandAreTheRestOfTheLastRead) {
  ScriptedCalls calls{"123\r45\r"};
  const NullDevice input;
  const NullDevice output;
  PosixStreams streams(false, calls, input.fd(), output.fd());
  EXPECT_EQ(streams.BufferedInput(), "") << "nothing read yet";
  EXPECT_EQ(streams.ReadByte(), '1');
  EXPECT_EQ(streams.BufferedInput(), "23\r");
  streams.ConsumeBufferedInput(2);
  EXPECT_EQ(streams.BufferedInput(), "\r");
  EXPECT_TRUE(streams.InputBuffered());
  EXPECT_EQ(streams.ReadByte(), '\r');
  EXPECT_EQ(streams.BufferedInput(), "");
  EXPECT_EQ(streams.ReadByte(), '4');
  streams.ConsumeBufferedInput(2);
  EXPECT_FALSE(streams.InputBuffered()) << "all of the second read taken";
  EXPECT_EQ(streams.ReadByte(), -1);
  EXPECT_EQ(streams.BufferedInput(), "");
  const auto reads = std::count_if(calls.calls().begin(), calls.calls().end(),
                                   [](const Call& call) { return call.kind == CallKind::kRead; });
  EXPECT_EQ(reads, 3) << "two lines and the end";
}

// In line mode the streams on terminals are no console, yet the user sits at them. A line typed
// there is shown by the terminal's own echo only on the one terminal, while it echoes.
TEST(StreamFaults, InLineModeTheInputIsEchoedOnTheOutputOnlyOnOneEchoingTerminal) {
  const testing_terminal::PseudoTerminal first(25, 80);
  const testing_terminal::PseudoTerminal second(25, 80);
  const NullDevice file;
  termios settings{};
  tcgetattr(first.device(), &settings);
  settings.c_lflag |= ECHO;
  tcsetattr(first.device(), TCSANOW, &settings);
  struct Case {
    const char* name;
    int input;
    int output;
    bool console;
    bool echoed;
  };
  const Case cases[] = {
      {"one terminal", first.device(), first.device(), true, true},
      {"two terminals", first.device(), second.device(), true, false},
      {"output to a file", first.device(), file.fd(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedCalls calls{""};
    const PosixStreams streams(true, calls, c.input, c.output);
    EXPECT_FALSE(streams.InputIsConsole());
    EXPECT_FALSE(streams.OutputIsConsole());
    EXPECT_EQ(streams.LineModeConsole(), c.console);
    EXPECT_EQ(streams.InputEchoedOnOutput(), c.echoed);
  }
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(first.device(), TCSANOW, &settings);
  ScriptedCalls calls{""};
  const PosixStreams quiet(true, calls, first.device(), first.device());
  EXPECT_TRUE(quiet.LineModeConsole());
  EXPECT_FALSE(quiet.InputEchoedOnOutput()) << "the terminal does not echo";
}

// Output waits until a block of 64 KiB is full, and that block goes out in one write at once.
TEST(StreamFaults, AFullBlockOfOutputIsWrittenAtOnce) {
  constexpr std::size_t kBlock = 65536;
  ScriptedCalls calls{""};
  const NullDevice input;
  const NullDevice output;
  PosixStreams streams(false, calls, input.fd(), output.fd());
  streams.Write(std::string(kBlock - 2, 'a'));
  streams.Write("b");
  EXPECT_TRUE(calls.calls().empty()) << "a byte short of the block";
  streams.Write("c");
  ASSERT_EQ(calls.calls().size(), 1U);
  EXPECT_EQ(calls.output().size(), kBlock);
  EXPECT_TRUE(calls.output().ends_with("bc"));
  streams.Write("d");
  EXPECT_EQ(calls.calls().size(), 1U) << "the next block has begun";
  streams.Flush();
  EXPECT_EQ(calls.output().size(), kBlock + 1);
}

// A short piece, which the streams copy as its whole block, makes the same writes of the same
// bytes as Write with its text, wherever the block of output stands: far from its end, where the
// piece's block would pass the end, and where the piece itself fills the block or passes it.
TEST(StreamFaults, AShortPieceIsWrittenAsWriteWouldWriteItsText) {
  constexpr std::size_t kBlock = 65536;
  const NullDevice input;
  const NullDevice output;
  const auto writes = [](const ScriptedCalls& calls) {
    std::vector<std::string> written;
    for (const Call& call : calls.calls())
      written.push_back(call.bytes);
    return written;
  };
  for (const std::size_t pending : {std::size_t{0}, kBlock - 40, kBlock - 17, kBlock - 16,
                                    kBlock - 15, kBlock - 14, kBlock - 2, kBlock - 1}) {
    for (const std::string_view text :
         {"", "7", " 1.5 \r\n", "-1.234568E+07 ", "0123456789abcdef"}) {
      ShortPiece piece(text);
      // What the block holds past the piece's text must never be written.
      std::fill(piece.bytes.begin() + static_cast<std::ptrdiff_t>(piece.length), piece.bytes.end(),
                '#');
      ScriptedCalls by_text{""};
      ScriptedCalls by_piece{""};
      PosixStreams plain(false, by_text, input.fd(), output.fd());
      PosixStreams pieces(false, by_piece, input.fd(), output.fd());
      const std::string before(pending, 'a');
      plain.Write(before);
      pieces.Write(before);
      plain.Write(text);
      pieces.WriteShort(piece);
      EXPECT_EQ(writes(by_piece), writes(by_text))
          << pending << " pending, \"" << text << "\" just written";
      // The bytes after it show where each way went on.
      plain.Write("tail");
      pieces.Write("tail");
      plain.Flush();
      pieces.Flush();
      EXPECT_EQ(writes(by_piece), writes(by_text)) << pending << " pending, \"" << text << "\"";
      EXPECT_EQ(by_piece.output(), before + std::string(text) + "tail");
    }
  }
}

// The plain run that the fault cases below are measured against. It also checks a cost: where
// each read gives a line, the run makes one read for each answer and none more.
TEST(StreamFaults, TheSmallRunCostsOneReadPerAnswerAndWritesItsTranscript) {
  const PlainRun plain = Plain(TypicalAnswers());
  EXPECT_EQ(plain.output, kTypicalTranscript);
  std::size_t reads = 0;
  for (const Call& call : plain.calls)
    reads += call.kind == CallKind::kRead ? 1 : 0;
  EXPECT_EQ(reads, testing::kTypicalAnswers.size());
}

// An interruption makes the same call again; a descriptor with nothing to give or no room
// for now is waited for with poll, and only then called again. Either way, at any call, the
// run is the same to the byte.
TEST(StreamFaults, AnInterruptionOrAWaitAtAnyCallLeavesTheRunAsItWas) {
  const PlainRun plain = Plain(TypicalAnswers());
  for (std::size_t at = 0; at < plain.calls.size(); ++at) {
    const Call& failed = plain.calls[at];
    for (const int error : {EINTR, EAGAIN}) {
      // The wait itself is interrupted as well.
      for (const bool wait_interrupted : {false, true}) {
        if (error == EINTR && wait_interrupted) continue;
        SCOPED_TRACE(std::string(ErrorName(error)) + (wait_interrupted ? " then EINTR" : "") +
                     " at call " + std::to_string(at));
        RedirectedRun run(TypicalAnswers());
        run.calls.FailAt(at, error);
        if (wait_interrupted) run.calls.FailAt(at + 1, EINTR);
        EXPECT_EQ(run.Run(), 0);
        EXPECT_EQ(run.calls.output(), plain.output);
        EXPECT_EQ(run.lost_error, std::nullopt);

        const std::vector<Call>& calls = run.calls.calls();
        std::size_t next = at + 1;
        if (error == EAGAIN) {
          for (int poll = 0; poll < (wait_interrupted ? 2 : 1); ++poll, ++next) {
            ASSERT_LT(next, calls.size());
            EXPECT_EQ(calls[next].kind, CallKind::kPoll) << "no wait before the call again";
            EXPECT_EQ(calls[next].fd, failed.fd);
            EXPECT_EQ(calls[next].events, EventsOf(failed.kind));
          }
        }
        ASSERT_LT(next, calls.size());
        EXPECT_EQ(calls[next].kind, failed.kind) << "the call is made again";
        EXPECT_EQ(calls.size(), plain.calls.size() + (next - at));
      }
    }
  }
}

// A read that fails for another reason than the end of the input is the device error. Its full
// report follows what was written so far, and the run reads nothing more.
TEST(StreamFaults, AReadThatFailsReportsTheDeviceErrorAndEndsTheRun) {
  const PlainRun plain = Plain(TypicalAnswers());
  std::string written;
  for (std::size_t at = 0; at < plain.calls.size(); ++at) {
    const Call& call = plain.calls[at];
    if (call.kind == CallKind::kWrite) written += call.bytes;
    if (call.kind != CallKind::kRead) continue;
    for (const int error : {EIO, EISDIR, EBADF}) {
      SCOPED_TRACE(std::string(ErrorName(error)) + " at call " + std::to_string(at));
      RedirectedRun run(TypicalAnswers());
      run.calls.FailAt(at, error);
      EXPECT_EQ(run.Run(), 0);
      EXPECT_EQ(MaskAddresses(run.calls.output()),
                MaskAddresses(written) +
                    "\r\nDevice I/O error in module TEVLAN   at address SSSS:OOOO\r\n");
      for (std::size_t later = at + 1; later < run.calls.calls().size(); ++later)
        EXPECT_NE(run.calls.calls()[later].kind, CallKind::kRead) << "call " << later;
    }
  }
}

// A block that the descriptor refuses is dropped. The run goes on, reads every answer and writes
// the blocks after it, and the end reports the failure.
TEST(StreamFaults, AWriteThatFailsDropsItsBlockAndTheRunGoesOn) {
  const PlainRun plain = Plain(TypicalAnswers());
  for (std::size_t at = 0; at < plain.calls.size(); ++at) {
    if (plain.calls[at].kind != CallKind::kWrite) continue;
    std::string expected;
    for (std::size_t i = 0; i < plain.calls.size(); ++i) {
      if (i != at) expected += plain.calls[i].bytes;
    }
    for (const int error : {ENOSPC, EIO, EPIPE, EFBIG, EBADF}) {
      SCOPED_TRACE(std::string(ErrorName(error)) + " at call " + std::to_string(at));
      RedirectedRun run(TypicalAnswers());
      run.calls.FailAt(at, error);
      EXPECT_EQ(run.Run(), 0);
      EXPECT_EQ(run.lost_error, error);
      EXPECT_EQ(run.calls.output(), expected);
      EXPECT_EQ(run.calls.unread(), 0U);
      EXPECT_EQ(run.calls.calls().size(), plain.calls.size()) << "the failed write is not retried";
    }
  }
}

// A write that takes only part of the bytes is followed by one for the rest, and a failure after a
// part has gone drops only what is left of that block.
TEST(StreamFaults, AShortWriteGoesOnWithTheRest) {
  const PlainRun plain = Plain(TypicalAnswers());
  for (const std::size_t at_most : {1U, 3U, 64U}) {
    SCOPED_TRACE("at most " + std::to_string(at_most) + " bytes a write");
    RedirectedRun run(TypicalAnswers());
    run.calls.LimitWrites(at_most);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(run.calls.output(), plain.output);
    EXPECT_EQ(run.lost_error, std::nullopt);
  }

  // The first block, "uravn? ", goes out 3 bytes at a time; the third write, of the blank
  // that is left, fails.
  RedirectedRun run(TypicalAnswers());
  run.calls.LimitWrites(3);
  run.calls.FailAt(2, ENOSPC);
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.calls.output(), "uravn?" + plain.output.substr(7));
  EXPECT_EQ(run.lost_error, ENOSPC);
}

// The end reports the first failure, a failed wait as well. It reports none for a descriptor that
// is not open at all (a closed output drops what it gets) or for a terminal written as a stream.
TEST(StreamFaults, TheEndReportsTheFirstFailureOfAWriteOfAFileOrPipe) {
  const PlainRun plain = Plain(TypicalAnswers());
  std::vector<std::size_t> writes;
  for (std::size_t at = 0; at < plain.calls.size(); ++at) {
    if (plain.calls[at].kind == CallKind::kWrite) writes.push_back(at);
  }
  ASSERT_GE(writes.size(), 2U);
  const std::size_t first = writes.front();
  const std::size_t last = writes.back();
  const testing_terminal::PseudoTerminal terminal(25, 80);
  // Nothing holds this descriptor number open.
  const int closed = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 900);
  ASSERT_GE(closed, 0);
  close(closed);
  enum class Output { kFile, kClosed, kTerminal };
  struct Case {
    const char* name;
    std::map<std::size_t, int> faults;  // by the call's place among all calls
    Output output;
    std::optional<int> reported;
  };
  const Case cases[] = {
      {"two failures", {{first, EIO}, {last, ENOSPC}}, Output::kFile, EIO},
      {"the last write alone", {{last, EFBIG}}, Output::kFile, EFBIG},
      {"a wait that fails", {{first, EAGAIN}, {first + 1, ENOMEM}}, Output::kFile, ENOMEM},
      {"a closed descriptor", {{first, EBADF}, {last, EBADF}}, Output::kClosed, std::nullopt},
      {"a terminal", {{first, EIO}}, Output::kTerminal, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RedirectedRun run(TypicalAnswers());
    for (const auto& [at, error] : c.faults)
      run.calls.FailAt(at, error);
    if (c.output == Output::kClosed) run.output_fd = closed;
    if (c.output == Output::kTerminal) {
      run.output_fd = terminal.device();
      run.line_mode = true;
    }
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(run.lost_error, c.reported);
    EXPECT_EQ(run.calls.unread(), 0U);
  }
}

// --- The keyboards ------------------------------------------------------------------------------

constexpr Key kTerminalLost = Key::Named(KeyName::kTerminalLost);

// A terminal keyboard reports its terminal lost once the terminal has hung up, which ends the
// keys.
std::vector<Key> KeysUntilHangUp(Keyboard& keyboard) {
  std::vector<Key> keys;
  for (int i = 0; i < 100; ++i) {
    keys.push_back(keyboard.ReadKey());
    if (keys.back() == kTerminalLost) break;
  }
  return keys;
}

constexpr std::string_view kTypedKeys = "12\x1b[D\x1b[1;5C3\r\x1bOP4\r";

TEST(KeyboardFaults, AnInterruptionOrAWaitAtAnyCallLosesNoKey) {
  MemoryScreen screen;
  const NullDevice terminal;
  ScriptedCalls plain_calls{std::string(kTypedKeys)};
  TerminalKeyboard plain(terminal.fd(), screen, {}, {}, plain_calls);
  const std::vector<Key> expected = KeysUntilHangUp(plain);
  ASSERT_EQ(expected.size(), 10U);
  for (std::size_t at = 0; at < plain_calls.calls().size(); ++at) {
    for (const int error : {EINTR, EAGAIN}) {
      SCOPED_TRACE(std::string(ErrorName(error)) + " at call " + std::to_string(at));
      ScriptedCalls calls{std::string(kTypedKeys)};
      calls.FailAt(at, error);
      TerminalKeyboard keyboard(terminal.fd(), screen, {}, {}, calls);
      EXPECT_EQ(KeysUntilHangUp(keyboard), expected);
    }
  }
}

struct TerminalEnd {
  const char* name;
  int error;  // of the read once the keys are used up; with 0 the read gives nothing
  bool hung_up;
  bool fails;                                       // the read throws DeviceError
  std::optional<Key> line_mode_key = std::nullopt;  // what the line-mode keyboard gives then
};

// A hang-up gives nothing to read, or EIO from a terminal whose other side has gone, and both come
// with POLLHUP. Any other failure is a device error.
const TerminalEnd kTerminalEnds[] = {
    {"nothing_after_a_hang_up", 0, true, false},
    {"eio_after_a_hang_up", EIO, true, false},
    {"eio_of_a_terminal_still_there", EIO, false, true},
    {"ebadf", EBADF, false, true},
    {"eisdir", EISDIR, true, true},
};

TEST(KeyboardFaults, AHangUpIsALostTerminalAndAnyOtherFailureIsADeviceError) {
  for (const TerminalEnd& end : kTerminalEnds) {
    SCOPED_TRACE(end.name);
    MemoryScreen screen;
    const NullDevice terminal;
    ScriptedCalls calls{"5\r"};
    calls.EndWith(end.error, end.hung_up);
    TerminalKeyboard keyboard(terminal.fd(), screen, {}, {}, calls);
    EXPECT_EQ(keyboard.ReadKey(), Key::Character('5'));
    EXPECT_EQ(keyboard.ReadKey(), Key::Character(13));
    if (end.fails) {
      EXPECT_THROW(static_cast<void>(keyboard.ReadKey()), DeviceError);
      EXPECT_THROW(keyboard.WaitForKeyDown(), DeviceError);
    } else {
      EXPECT_EQ(keyboard.ReadKey(), kTerminalLost);
      EXPECT_EQ(keyboard.WaitForKeyDown(), WaitEnd::kTerminalLost);
      EXPECT_EQ(keyboard.ReadKey(), kTerminalLost) << "lost for good";
      EXPECT_FALSE(keyboard.KeyWaiting());
    }
  }
}

TEST(KeyboardFaults, InLineModeAHangUpIsALostTerminalAndAnyOtherFailureIsADeviceError) {
  const NullDevice terminal;
  for (const TerminalEnd& end : kTerminalEnds) {
    SCOPED_TRACE(end.name);
    ScriptedCalls calls{"5\r"};
    calls.EndWith(end.error, end.hung_up);
    LineModeKeyboard keyboard(terminal.fd(), calls);
    EXPECT_EQ(keyboard.ReadKey(), Key::Character('5'));
    EXPECT_EQ(keyboard.ReadKey(), Key::Character(13));
    if (end.fails) {
      EXPECT_THROW(static_cast<void>(keyboard.ReadKey()), DeviceError);
    } else {
      EXPECT_EQ(keyboard.ReadKey(), kTerminalLost);
      EXPECT_EQ(keyboard.WaitForKeyDown(), WaitEnd::kTerminalLost);
      EXPECT_EQ(keyboard.ReadKey(), kTerminalLost) << "lost for good";
      EXPECT_FALSE(keyboard.KeyWaiting());
    }
  }
  // When a terminal that is still there hands over nothing, its end-of-file key was typed.
  ScriptedCalls calls{""};
  LineModeKeyboard keyboard(terminal.fd(), calls);
  EXPECT_EQ(keyboard.ReadKey(), Key::Character(4));
}

TEST(KeyboardFaults, AFailedWaitIsADeviceError) {
  MemoryScreen screen;
  const NullDevice terminal;
  for (const int error : {EINVAL, ENOMEM}) {
    ScriptedCalls calls{"5"};
    calls.FailAt(0, error);
    TerminalKeyboard keyboard(terminal.fd(), screen, {}, {}, calls);
    EXPECT_THROW(static_cast<void>(keyboard.ReadKey()), DeviceError) << ErrorName(error);
  }
}

// A paste of a million short lines has all arrived, and is read key by key as the line editor reads
// it, with a key wait now and then. The keyboard reads a little at a time and holds no more than a
// read and the type-ahead that a key wait takes in.
TEST(KeyboardFaults, APasteIsReadInSmallPiecesAndHeldNoFurther) {
  constexpr int kLines = 1'000'000;
  std::string paste;
  for (int i = 0; i < kLines; ++i)
    paste += "x\r";
  for (const bool line_mode : {false, true}) {
    SCOPED_TRACE(line_mode ? "line mode" : "the run's own mode");
    MemoryScreen screen;
    const NullDevice terminal;
    ScriptedCalls calls{paste};
    calls.ReadWhole();
    std::unique_ptr<Keyboard> keyboard;
    if (line_mode) {
      keyboard = std::make_unique<LineModeKeyboard>(terminal.fd(), calls);
    } else {
      keyboard = std::make_unique<TerminalKeyboard>(terminal.fd(), screen, KeyTable{}, TypedAhead{},
                                                    calls);
    }
    std::size_t keys = 0;
    std::size_t most_held = 0;
    while (keys < paste.size()) {
      if (keys % 100'000 == 0) keyboard->WaitForKeyDown();
      static_cast<void>(keyboard->KeyWaiting());
      ASSERT_EQ(keyboard->ReadKey(), Key::Character(static_cast<std::uint8_t>(paste[keys])));
      ++keys;
      most_held = std::max(most_held, calls.read() - keys);
    }
    EXPECT_LE(calls.largest_read(), 256U);
    // The keyboard may hold a read's worth before a wait, the type-ahead the wait takes in, and the
    // read that ends it.
    EXPECT_LE(most_held, kLongestTypeAhead + std::size_t{2} * 256);
  }
}

// The whole program runs at the console, and its keyboard fails where the run reads it. The device
// error's report comes, then the key prompt, which the failing keyboard cannot answer, and the end.
TEST(KeyboardFaults, AKeyboardThatFailsEndsTheRunWithTheDeviceError) {
  struct Case {
    const char* name;
    std::string keys;
  };
  const Case cases[] = {
      {"at_the_first_prompt", ""},
      {"in_a_prompt", "2\r2\r1"},
      {"in_the_key_wait", TypicalAnswers()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryScreen screen;
    const NullDevice terminal;
    ScriptedCalls calls{c.keys};
    calls.EndWith(EIO, false);
    TerminalKeyboard keyboard(terminal.fd(), screen, {}, {}, calls);
    MemoryStreams streams(StreamRoute::kConsole);
    MemoryProcess process;
    Platform platform{screen, keyboard, streams, process};
    EXPECT_EQ(RunTevlan(platform), 0);
    const std::string text = MaskAddresses(screen.Text());
    const std::size_t report =
        text.find("\nDevice I/O error in module TEVLAN   at address SSSS:OOOO\n");
    ASSERT_NE(report, std::string::npos) << text;
    EXPECT_NE(text.find("Hit any key to return to system", report), std::string::npos) << text;
  }
}

// --- The start-up's question for the cursor ----------------------------------------------------

constexpr std::string_view kCursorAnswer = "\x1b[?5;7R\x1b[?62;1c";

// An interruption of the wait or of the read is made again. Any other failure ends the wait with no
// position, and the bytes not yet read stay for the keyboard.
TEST(CursorQuestionFaults, AnInterruptionIsMadeAgainAndAnyOtherFailureEndsTheWait) {
  struct Case {
    const char* name;
    std::size_t at;  // the failing call: after the question, 1 the first wait, 2 the first read
    int error;
    std::optional<CursorPosition> position;
  };
  const Case cases[] = {
      {"wait interrupted", 1, EINTR, CursorPosition{5, 7}},
      {"read interrupted", 2, EINTR, CursorPosition{5, 7}},
      {"wait failed", 1, EINVAL, std::nullopt},
      {"read failed", 2, EIO, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NullDevice terminal;
    ScriptedCalls calls{std::string(kCursorAnswer)};
    calls.FailAt(c.at, c.error);
    std::string typed;
    EXPECT_EQ(AskStartingCursor({.screen_fd = terminal.fd(), .key_fd = terminal.fd()},
                                std::chrono::milliseconds(100), typed, calls)
                  .position,
              c.position);
    EXPECT_EQ(calls.output(), "\x1b[?6n\x1bP$q q\x1b\\\x1b[c") << "the questions, once";
    EXPECT_EQ(typed, "");
    EXPECT_EQ(calls.unread(), c.position ? 0U : kCursorAnswer.size());
  }
}

}  // namespace
}  // namespace tevlan
