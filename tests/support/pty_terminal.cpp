// SPDX-License-Identifier: MIT

#include "pty_terminal.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include "emulated_terminal.hpp"
#include "program_command.hpp"

namespace tevlan::testing {
namespace {

using Clock = std::chrono::steady_clock;

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A write may take only part of the bytes, so the rest is offered again. On a non-blocking
// descriptor that is full, this waits up to 100 ms for room and retries, without an overall limit.
// Another error, such as EPIPE, drops the rest, and the caller is not told.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else if (wrote < 0 && errno == EAGAIN) {
      pollfd writable{fd, POLLOUT, 0};
      poll(&writable, 1, 100);
    } else {
      return;
    }
  }
}

// Never negative, because poll takes a negative time-out as no limit. The cast cuts fractions off,
// so 0.9 ms left counts as 0.
milliseconds Left(Clock::time_point deadline) {
  return std::max(milliseconds(0),
                  std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
}

// The environment of the test, with the terminal type asked for and without the one
// variable that changes what the program writes.
std::vector<std::string> ChildEnvironment(const std::optional<std::string>& term) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // The inherited TERM goes even when `term` is empty, so that the child then has none; with a
    // value, the new entry stands alone instead of beside the old one.
    if (text.starts_with("TERM=") || text.starts_with("NO87=")) continue;
    entries.emplace_back(text);
  }
  if (term) entries.emplace_back("TERM=" + *term);
  return entries;
}

// In the child: the null device, mounted again over itself without device access, so that it
// cannot be opened. False where no mount namespace can be made.
bool HideNullDevice() {
  // The first form needs no privilege where user namespaces are allowed; the second serves a
  // privileged test where they are refused.
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 && unshare(CLONE_NEWNS) != 0) return false;
  // The order matters: private propagation first, so that the new mount does not spread to other
  // namespaces; then the bind mount, which gives the remount something of its own to put MS_NODEV
  // on. The last line proves the result by a failing open.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("/dev/null", "/dev/null", nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, "/dev/null", nullptr, MS_REMOUNT | MS_BIND | MS_NODEV, nullptr) == 0 &&
         open("/dev/null", O_RDWR | O_CLOEXEC) < 0;
}

// A stand-in shell's report of its job: a stop with its signal, or the end with its status.
struct ShellReport {
  bool ended;
  int value;
};

// In a forked helper: nothing of the test's stays open but `keep`, so that the program's
// pipes reach their ends.
void CloseAllBut(int keep_a, int keep_b = -1) {
  // A helper that kept a copy of a pipe's write end would keep its reader from ever seeing the end
  // of the data. Descriptors 0 to 2 stay, and the default of -1 matches no descriptor.
  for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) {
    if (fd != keep_a && fd != keep_b) close(fd);
  }
}

void OpenPipe(int (&ends)[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
}

}  // namespace

std::string SettingsText(const termios& settings) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%x:%x:%x:%x", settings.c_iflag, settings.c_oflag,
                settings.c_cflag, settings.c_lflag);
  std::string text = buffer;
  // Each control character becomes one more hexadecimal field, so a c_cc entry of 3 adds ":3".
  for (const cc_t c : settings.c_cc) {
    std::snprintf(buffer, sizeof buffer, ":%x", static_cast<unsigned>(c));
    text += buffer;
  }
  std::snprintf(buffer, sizeof buffer, " speed %u/%u",
                static_cast<unsigned>(cfgetispeed(&settings)),
                static_cast<unsigned>(cfgetospeed(&settings)));
  return text + buffer;
}

PtyTerminal::PtyTerminal(const std::string& program, PtyOptions options)
    : emulator_(std::make_unique<EmulatedTerminal>(options.rows, options.columns)),
      pty_(options.rows, options.columns) {
  // A write to a pipe whose reader has gone then fails with EPIPE instead of ending the test. An
  // ignored signal stays ignored through fork and exec, so the program inherits this as well.
  signal(SIGPIPE, SIG_IGN);
  // Read before any child exists, so this is the state to compare settings_at_exit_ with.
  tcgetattr(pty_.device(), &settings_at_start_);
  // This goes to the emulator directly and not through this class's Feed, so written_ does not
  // count these bytes.
  emulator_->Feed(options.shown_before);
  style_question_ = options.style_question;
  answers_questions_ = options.answers_questions;

  int input_pipe[2] = {-1, -1};
  int output_pipe[2] = {-1, -1};
  int copied_pipe[2] = {-1, -1};
  if (options.redirect_input) OpenPipe(input_pipe);
  if (options.redirect_output) OpenPipe(output_pipe);
  if (options.output_copied_to_terminal) {
    OpenPipe(copied_pipe);
    copier_pid_ = fork();
    if (copier_pid_ == 0) {
      // This also closes the copier's own copy of the pipe's write end; with that open, the read
      // below would never return 0 and the copier would never end by itself.
      CloseAllBut(copied_pipe[0], pty_.device());
      char buffer[4096];
      for (;;) {
        const ssize_t n = read(copied_pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(0);
        WriteAll(pty_.device(), std::string_view(buffer, static_cast<std::size_t>(n)));
      }
    }
    close(copied_pipe[0]);
  }

  std::vector<std::string> environment = ChildEnvironment(options.term);
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  // `argv` and `envp` point into `command` and `environment`. A forked child uses its copy of all
  // four, so they must be complete before the fork and unchanged after the pointers are taken.
  std::vector<std::string> command = ProgramCommand(program, options.arguments);
  std::vector<char*> argv = ArgumentPointers(command);

  if (!options.typed_ahead.empty()) {
    // pid_ is still -1 here, so CheckExit returns at once and the wait below ends only by silence
    // or by its time-out. The echo reaches the emulator through Pump.
    WriteAll(pty_.controller(), options.typed_ahead);
    // The terminal takes keys in on its own time; the program is to find them there, and its
    // output is to follow their echo.
    WaitUntilQuiet();
  }
  // In the child, with the terminal on descriptors 0 to 2.
  const auto exec_program = [&] {
    for (const int signal_number : options.ignored_signals)
      signal(signal_number, SIG_IGN);
    // A signal that dumps core ends many cases; the cores are of no use.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // This exit code differs from 126 for a failed terminal setup and 127 for a failed execve, so
    // a test can tell a system without namespaces from the other failures.
    if (options.without_null_device && !HideNullDevice()) _exit(kNoNamespaceExitCode);
    // The redirections replace what the placement has put on descriptors 0 to 2. The copies made
    // by dup2 survive execve, while the pipe ends themselves are closed by it.
    if (input_pipe[0] >= 0) dup2(input_pipe[0], STDIN_FILENO);
    if (output_pipe[1] >= 0) dup2(output_pipe[1], STDOUT_FILENO);
    if (options.output_read_only) {
      // ttyname needs standard input to be the terminal still, so this option does not go together
      // with redirect_input. O_NOCTTY matters for kWithoutControllingTerminal, where a session
      // leader's plain open would make the terminal its controlling one.
      const int read_only = open(ttyname(STDIN_FILENO), O_RDONLY | O_NOCTTY);
      dup2(read_only, STDOUT_FILENO);
      close(read_only);
    }
    if (copied_pipe[1] >= 0) dup2(copied_pipe[1], STDOUT_FILENO);
    // Closing comes after the redirections, so it wins where options name the same descriptor.
    if (options.close_input) close(STDIN_FILENO);
    if (options.close_output) close(STDOUT_FILENO);
    // execve searches no PATH, so the first word must be a path to the file. It returns only on
    // failure, and _exit then leaves the test's copied stdio buffers unflushed.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  };
  placement_ = options.placement;
  if (placement_ == Placement::kForegroundJob || placement_ == Placement::kBackgroundJob) {
    StartAsJob(exec_program);
  } else if (placement_ == Placement::kOrphanedBackground) {
    StartOrphaned(exec_program);
  } else if (placement_ == Placement::kWithoutControllingTerminal) {
    pid_ = fork();
    if (pid_ == 0) {
      // Descriptors already open never make a terminal the controlling one.
      if (setsid() < 0) _exit(126);
      // Unlike login_tty, plain copies leave the new session without a controlling terminal.
      for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        dup2(pty_.device(), fd);
      exec_program();
    }
  } else {
    pid_ = fork();
    if (pid_ == 0) {
      // login_tty makes the terminal the controlling one of a session of its own.
      if (login_tty(dup(pty_.device())) != 0) _exit(126);
      exec_program();
    }
  }
  if (input_pipe[0] >= 0) {
    // With the test's read end closed, a program that ends without reading makes the write fail
    // instead of blocking it. Input larger than the pipe holds blocks here until the program
    // reads, and no output is taken in meanwhile.
    close(input_pipe[0]);
    WriteAll(input_pipe[1], options.input);
    if (options.input_stays_open) {
      input_pipe_ = input_pipe[1];
    } else {
      close(input_pipe[1]);
    }
  }
  if (output_pipe[1] >= 0) {
    // The test's copy of the write end must go, or output_pipe_ would never report its end after
    // the program has gone. The same holds for the copier's pipe below.
    close(output_pipe[1]);
    output_pipe_ = output_pipe[0];
  }
  if (copied_pipe[1] >= 0) close(copied_pipe[1]);
}

namespace {

// The pipes between the test and the stand-in shell: the commands it reads, the reports it
// writes.
struct ShellPipes {
  int commands;
  int report;
};

// The stand-in shell of a job: hands the terminal's foreground to whom the test
// says, and reports the job's end. Runs in the forked child, until the job has ended.
[[noreturn]] void RunStandInShell(pid_t job, ShellPipes pipes) {
  const auto [commands, report] = pipes;
  for (;;) {
    int status = 0;
    // WUNTRACED reports stops as well as the end, and WNOHANG lets the loop turn to the commands.
    // The poll below sets the pace: the job is looked at about every 10 ms.
    if (waitpid(job, &status, WNOHANG | WUNTRACED) == job) {
      // A stop carries only its signal number, but an end carries the whole wait status, which
      // CheckExit later takes apart with WIFEXITED and WIFSIGNALED.
      const ShellReport told =
          WIFSTOPPED(status) ? ShellReport{false, WSTOPSIG(status)} : ShellReport{true, status};
      WriteAll(report, std::string_view(reinterpret_cast<const char*>(&told), sizeof told));
      // The shell ends only after reporting the job's end, so EndStatus can take the shell's end
      // as the sign that the report is in the pipe.
      if (told.ended) _exit(0);
    }
    pollfd readable{commands, POLLIN, 0};
    if (poll(&readable, 1, 10) <= 0) continue;
    char command = 0;
    // Once the test's end of the pipe is closed, poll returns at once and read gives 0. The loop
    // goes on after the kill, so that the next waitpid collects the job and the shell can end.
    if (read(commands, &command, 1) != 1) {
      // The test has gone, so its job goes too.
      kill(job, SIGKILL);
      continue;
    }
    // The job's pid is also its group's id, since it was made the leader of its own group. Any
    // command other than 'j' gives the foreground to the shell's group.
    tcsetpgrp(STDIN_FILENO, command == 'j' ? job : getpgrp());
  }
}

// Reads the pid that a forked helper reports, waiting a bounded time for it.
pid_t ReadReportedPid(int report) {
  // On a time-out or a short read the result is -1, which leaves pid_ as it was before the start,
  // so Signal and CheckExit do nothing.
  pollfd readable{report, POLLIN, 0};
  pid_t pid = -1;
  if (poll(&readable, 1, static_cast<int>(kPtyWait.count())) <= 0 ||
      read(report, &pid, sizeof pid) != static_cast<ssize_t>(sizeof pid)) {
    return -1;
  }
  return pid;
}

}  // namespace

void PtyTerminal::StartAsJob(const std::function<void()>& exec_program) {
  int report[2] = {-1, -1};
  int commands[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0 || pipe2(commands, O_CLOEXEC) != 0) return;
  shell_pid_ = fork();
  if (shell_pid_ == 0) {
    if (login_tty(dup(pty_.device())) != 0) _exit(126);
    // The shell hands the terminal over also when it is not the foreground itself.
    signal(SIGTTOU, SIG_IGN);
    const bool foreground = placement_ == Placement::kForegroundJob;
    const pid_t job = fork();
    if (job == 0) {
      // Both the job and the shell set the group, here and after the fork, so it exists whichever
      // of them runs first. The same goes for the foreground, which the program must have before
      // it touches the terminal.
      setpgid(0, 0);
      if (foreground) tcsetpgrp(STDIN_FILENO, getpid());
      // An ignored signal would stay ignored through execve, and the program would then not be
      // stopped by SIGTTOU as a shell's job is.
      signal(SIGTTOU, SIG_DFL);
      exec_program();
    }
    setpgid(job, job);
    if (foreground) tcsetpgrp(STDIN_FILENO, job);
    // This comes after the job's fork, because the job still needs the pipe ends that exec_program
    // puts in place.
    CloseAllBut(report[1], commands[0]);
    // The pid is the first thing in the pipe and the ShellReport records follow it, so
    // ReadReportedPid must run before TakeShellReports.
    WriteAll(report[1], std::string_view(reinterpret_cast<const char*>(&job), sizeof job));
    RunStandInShell(job, {.commands = commands[0], .report = report[1]});
  }
  // Without the test's copy of the write end, a shell that is killed shows as the end of the pipe,
  // which TakeShellReports turns into an end status.
  close(report[1]);
  close(commands[0]);
  shell_report_ = report[0];
  shell_commands_ = commands[1];
  pid_ = ReadReportedPid(shell_report_);
}

// The program's parent goes at once, so this process, the reaper of its orphans, becomes the
// parent: one outside the terminal's session, which leaves the program's group orphaned.
void PtyTerminal::StartOrphaned(const std::function<void()>& exec_program) {
  // An orphan goes to its nearest ancestor marked as a subreaper, so the program becomes this
  // process's child and EndStatus can wait for it directly.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t reaper = getpid();
  int report[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0) return;
  shell_pid_ = fork();
  if (shell_pid_ == 0) {
    if (login_tty(dup(pty_.device())) != 0) _exit(126);
    const pid_t parent = fork();
    if (parent == 0) {
      const pid_t program = fork();
      if (program == 0) {
        setpgid(0, 0);
        // Until the middle process has gone, the program's group still has a parent in the session
        // and is not orphaned. The wait is 5000 turns of 1 ms, about 5 s, and then gives up with
        // exit code 125.
        for (int wait = 0; getppid() != reaper; ++wait) {
          if (wait == 5000) _exit(125);
          usleep(1000);
        }
        exec_program();
      }
      // The middle process reports the pid and then leaves, and its exit is what orphans the
      // program.
      WriteAll(report[1],
               std::string_view(reinterpret_cast<const char*>(&program), sizeof program));
      _exit(0);
    }
    CloseAllBut(-1);
    waitpid(parent, nullptr, 0);
    // The session's leader stays, and with it the terminal's session and foreground group.
    for (;;)
      pause();
  }
  close(report[1]);
  pid_ = ReadReportedPid(report[0]);
  close(report[0]);
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !exit_code_) {
    kill(pid_, SIGKILL);
    // A job is its stand-in shell's child, which reports and ends after it.
    if (!IsJob()) waitpid(pid_, nullptr, 0);
  }
  if (shell_pid_ > 0) {
    if (!IsJob()) kill(shell_pid_, SIGKILL);
    waitpid(shell_pid_, nullptr, 0);
  }
  if (copier_pid_ > 0) {
    kill(copier_pid_, SIGKILL);
    waitpid(copier_pid_, nullptr, 0);
  }
  CloseIfOpen(output_pipe_);
  CloseIfOpen(input_pipe_);
  CloseIfOpen(shell_report_);
  CloseIfOpen(shell_commands_);
}

void PtyTerminal::Type(std::string_view keys) {
  WriteAll(pty_.controller(), keys);
}

bool PtyTerminal::Paste(std::string_view keys, milliseconds timeout) {
  constexpr std::size_t kPasteBlock = 4096;
  const int flags = fcntl(pty_.controller(), F_GETFL);
  // With blocking writes, the test could wait for the terminal to take keys while the program
  // waits for its output to be read, and neither would go on. Non-blocking writes let the loop
  // serve both directions.
  fcntl(pty_.controller(), F_SETFL, flags | O_NONBLOCK);
  const auto deadline = Clock::now() + timeout;
  while (!keys.empty() && !exit_code_ && Clock::now() < deadline) {
    pollfd terminal{pty_.controller(), POLLIN | POLLOUT, 0};
    if (poll(&terminal, 1, 20) < 0 && errno != EINTR) break;
    if ((terminal.revents & POLLOUT) != 0) {
      const ssize_t wrote =
          write(pty_.controller(), keys.data(), std::min(keys.size(), kPasteBlock));
      if (wrote > 0) keys.remove_prefix(static_cast<std::size_t>(wrote));
    }
    // CheckExit runs only when no output was taken in, so what the program has already written is
    // read first.
    if ((terminal.revents & (POLLIN | POLLHUP | POLLERR)) == 0 || !Pump(milliseconds(0))) {
      CheckExit();
    }
  }
  // Type and the replies in Feed write to the same descriptor, so its former mode comes back even
  // when the paste was cut short.
  fcntl(pty_.controller(), F_SETFL, flags);
  return keys.empty();
}

void PtyTerminal::Signal(int signal_number) {
  // Both checks matter: kill with a pid of -1 would signal every process the test may signal, and
  // a pid already collected may belong to another process.
  if (pid_ > 0 && !exit_code_) kill(pid_, signal_number);
}

void PtyTerminal::MoreInput(std::string_view bytes) {
  if (input_pipe_ >= 0) WriteAll(input_pipe_, bytes);
}

void PtyTerminal::EndInput() {
  CloseIfOpen(input_pipe_);
}

void PtyTerminal::Resize(int rows, int columns) {
  // The emulator changes first, so that whatever the program draws in answer to SIGWINCH meets a
  // screen of the new size.
  emulator_->Resize(rows, columns);
  pty_.Resize(rows, columns);
}

int PtyTerminal::rows() const {
  return emulator_->rows();
}

int PtyTerminal::columns() const {
  return emulator_->columns();
}

void PtyTerminal::ShellWrites(std::string_view text) {
  // Written on the device side, the text passes through the terminal's output settings and comes
  // back at the controller, so the next Pump feeds it to the emulator and counts it in written_.
  WriteAll(pty_.device(), text);
}

std::string PtyTerminal::ShellReads() {
  std::string text;
  char buffer[256];
  pollfd readable{pty_.device(), POLLIN, 0};
  // The poll with no wait takes only what can be read now. While the terminal is in line mode,
  // that means finished lines, not one still being typed.
  while (poll(&readable, 1, 0) > 0) {
    const ssize_t n = read(pty_.device(), buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

void PtyTerminal::SetSettings(const termios& settings) {
  tcsetattr(pty_.device(), TCSANOW, &settings);
}

bool PtyTerminal::MoveForeground(bool to_program) {
  if (!IsJob()) return false;
  const char command = to_program ? 'j' : 's';
  WriteAll(shell_commands_, std::string_view(&command, 1));
  // The terminal's own side tells its foreground group to anyone.
  const pid_t wanted = to_program ? pid_ : shell_pid_;
  return WaitFor([&] {
    pid_t group = -1;
    return ioctl(pty_.controller(), TIOCGPGRP, &group) == 0 && group == wanted;
  });
}

bool PtyTerminal::Stopped() const {
  if (pid_ <= 0 || exit_code_) return false;
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state follows the command's name, which is in parentheses and may hold anything.
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'T';
}

int PtyTerminal::LastStopSignal() {
  TakeShellReports(false);
  return last_stop_signal_;
}

void PtyTerminal::TakeShellReports(bool until_end) {
  while (shell_report_ >= 0 && !shell_end_status_) {
    pollfd readable{shell_report_, POLLIN, 0};
    // With `until_end`, the read below may block until a report or the pipe's end comes. EndStatus
    // asks for that only once the shell has gone, so it does not wait for a living process.
    if (!until_end && poll(&readable, 1, 0) <= 0) return;
    ShellReport told{};
    if (read(shell_report_, &told, sizeof told) != static_cast<ssize_t>(sizeof told)) {
      shell_end_status_ = SIGKILL;  // as if killed: the shell went without a report
      return;
    }
    if (told.ended) {
      shell_end_status_ = told.value;
    } else {
      last_stop_signal_ = told.value;
    }
  }
}

void PtyTerminal::Feed(const char* bytes, std::size_t length) {
  written_.append(bytes, length);
  emulator_->Feed(std::string_view(bytes, length));
  // Replies are taken after the whole block has been fed, so a question in this block is answered
  // before the next read.
  const std::string replies = AsAnswered(emulator_->TakeReplies());
  if (!replies.empty() && pty_.controller() >= 0) WriteAll(pty_.controller(), replies);
}

std::string PtyTerminal::AsAnswered(std::string replies) const {
  if (!answers_questions_) return {};
  if (style_question_ == StyleQuestion::kAnswered) return replies;
  constexpr std::string_view kStatusAnswer = "\x1bP1$r";
  constexpr std::string_view kTerminator = "\x1b\\";
  // With kNotUnderstood, an answer whose text is "2 q" has 5 + 3 + 2 = 10 bytes and is replaced by
  // 7, and the search goes on at `at` + 7. With kUnanswered it is cut out and `at` stays. Other
  // replies pass unchanged, and an answer without its terminator ends the search.
  for (std::size_t at = replies.find(kStatusAnswer); at != std::string::npos;
       at = replies.find(kStatusAnswer, at)) {
    const std::size_t end = replies.find(kTerminator, at);
    if (end == std::string::npos) break;
    const std::string instead =
        style_question_ == StyleQuestion::kNotUnderstood ? "\x1bP0$r\x1b\\" : "";
    replies.replace(at, end + kTerminator.size() - at, instead);
    at += instead.size();
  }
  return replies;
}

bool PtyTerminal::Pump(milliseconds timeout) {
  pollfd fds[2] = {{pty_.controller(), POLLIN, 0}, {output_pipe_, POLLIN, 0}};
  const nfds_t count = output_pipe_ >= 0 ? 2 : 1;
  const int ready = poll(fds, count, static_cast<int>(timeout.count()));
  if (ready <= 0) return false;
  bool got = false;
  char buffer[4096];
  // POLLHUP is also a reason to read, since data may still be waiting when the other side has
  // closed.
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    const ssize_t n = read(pty_.controller(), buffer, sizeof buffer);
    if (n > 0) {
      Feed(buffer, static_cast<std::size_t>(n));
      got = true;
    }
  }
  if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    const ssize_t n = read(output_pipe_, buffer, sizeof buffer);
    if (n > 0) {
      redirected_output_.append(buffer, static_cast<std::size_t>(n));
      got = true;
    } else if (n == 0) {
      // A pipe at its end would make every later poll return at once. `got` stays as it was, so a
      // call that met only the end tells the caller that nothing came.
      CloseIfOpen(output_pipe_);
    }
  }
  return got;
}

std::optional<int> PtyTerminal::EndStatus() {
  int status = 0;
  if (!IsJob()) {
    // A successful waitpid collects the process, so the status can be had only once; CheckExit
    // keeps it in exit_code_ and does not ask again.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
    return status;
  }
  // The stand-in shell reports the status and ends.
  if (waitpid(shell_pid_, nullptr, WNOHANG) != shell_pid_) return std::nullopt;
  // The shell has been collected, so the destructor must not wait for this pid again.
  shell_pid_ = -1;
  TakeShellReports(true);
  return shell_end_status_.value_or(SIGKILL);
}

void PtyTerminal::CheckExit() {
  if (exit_code_ || pid_ <= 0) return;
  const std::optional<int> status = EndStatus();
  if (!status) return;
  signalled_ = WIFSIGNALED(*status);
  end_signal_ = signalled_ ? WTERMSIG(*status) : 0;
  exit_code_ = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  termios settings{};
  // Settings and unread keys are read before DrainAfterExit closes the device, and before the
  // session's leader is killed, which hangs up the terminal.
  if (tcgetattr(pty_.device(), &settings) == 0) settings_at_exit_ = settings;
  int unread = 0;
  if (ioctl(pty_.device(), FIONREAD, &unread) == 0) unread_at_exit_ = unread;
  // This leader holds the terminal on its descriptors 0 to 2. While it lives, the controller would
  // not report the end, and the drain would last until its deadline.
  if (placement_ == Placement::kOrphanedBackground && shell_pid_ > 0) {
    kill(shell_pid_, SIGKILL);
    waitpid(shell_pid_, nullptr, 0);
    shell_pid_ = -1;
  }
  DrainAfterExit();
}

// With the last holder of the terminal's other side gone, the terminal hands over what is
// left and then reports the end (EIO), so nothing the program wrote is missed.
void PtyTerminal::DrainAfterExit() {
  pty_.CloseDevice();
  const auto deadline = Clock::now() + kPtyWait;
  char buffer[4096];
  while (pty_.controller() >= 0 && Clock::now() < deadline) {
    pollfd readable{pty_.controller(), POLLIN, 0};
    // The deadline covers a process the program left behind that still holds the terminal. The
    // copier holds it too, until its pipe ends, so its last output is also read here.
    if (poll(&readable, 1, static_cast<int>(Left(deadline).count())) <= 0) break;
    const ssize_t n = read(pty_.controller(), buffer, sizeof buffer);
    if (n > 0) {
      Feed(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  while (output_pipe_ >= 0 && Clock::now() < deadline) {
    // Pump closes output_pipe_ at its end, which finishes the loop; a call that brings nothing
    // while the pipe is open finishes it too.
    if (!Pump(Left(deadline)) && output_pipe_ >= 0) break;
  }
}

bool PtyTerminal::WaitFor(const std::function<bool()>& done, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The condition is tested before exit_code_, so output that CheckExit drained after the
    // program's end can still fulfil it.
    if (done()) return true;
    if (exit_code_ || Clock::now() >= deadline) return false;
    // Slices of at most 20 ms let an exit that brings no output be noticed long before the
    // time-out.
    if (!Pump(std::min(Left(deadline), milliseconds(20)))) CheckExit();
  }
}

bool PtyTerminal::WaitForText(std::string_view text, milliseconds timeout) {
  return WaitFor([&] { return ScreenContains(text); }, timeout);
}

bool PtyTerminal::WaitUntilQuiet(QuietWait wait) {
  const auto [quiet, timeout] = wait;
  const auto deadline = Clock::now() + timeout;
  auto last_output = Clock::now();
  while (!exit_code_) {
    const auto now = Clock::now();
    if (now - last_output >= quiet) return true;
    if (now >= deadline) return false;
    const auto quiet_left = std::chrono::duration_cast<milliseconds>(quiet - (now - last_output));
    // With 59.6 ms of a 60 ms quiet time gone, the cast makes 0 of the 0.4 ms left; the minimum of
    // 1 ms keeps the loop from spinning.
    if (Pump(std::max(milliseconds(1), std::min(quiet_left, Left(deadline))))) {
      last_output = Clock::now();
    } else {
      CheckExit();
    }
  }
  // A program that has ended writes no more, so its end counts as quiet.
  return true;
}

std::optional<int> PtyTerminal::WaitForExit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!exit_code_ && Clock::now() < deadline) {
    if (!Pump(std::min(Left(deadline), milliseconds(20)))) CheckExit();
  }
  return exit_code_;
}

bool PtyTerminal::Running() {
  CheckExit();
  return !exit_code_;
}

std::string PtyTerminal::Row(int row) const {
  return emulator_->Row(row);
}

std::vector<std::string> PtyTerminal::Rows() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= emulator_->rows(); ++row)
    rows.push_back(Row(row));
  return rows;
}

bool PtyTerminal::ScreenContains(std::string_view text) const {
  for (int row = 1; row <= emulator_->rows(); ++row) {
    // The text must lie within one row: text that wraps onto the next row is not found, nor are
    // blanks sought at a row's end, which Row removes.
    if (Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

CursorPosition PtyTerminal::Cursor() const {
  const EmulatedTerminal::Position position = emulator_->Cursor();
  return {position.row, position.column};
}

bool PtyTerminal::CursorVisible() const {
  return emulator_->cursor_visible();
}

CursorLook PtyTerminal::CursorShape() const {
  switch (emulator_->cursor_look()) {
    case EmulatedTerminal::CursorLook::kUnderline:
      return CursorLook::kUnderline;
    case EmulatedTerminal::CursorLook::kBar:
      return CursorLook::kBar;
    case EmulatedTerminal::CursorLook::kBlock:
      break;
  }
  return CursorLook::kBlock;
}

int PtyTerminal::bells() const {
  return emulator_->bells();
}

termios PtyTerminal::CurrentSettings() const {
  termios settings{};
  // CheckExit's drain closes the device, so after the program's end this gives all-zero settings,
  // and settings_at_exit() has the real ones.
  if (pty_.device() >= 0) tcgetattr(pty_.device(), &settings);
  return settings;
}

}  // namespace tevlan::testing
