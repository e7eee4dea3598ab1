// SPDX-License-Identifier: MIT

// This runs the real program on a pseudo-terminal whose other side is an emulated terminal (80x25
// unless the options say otherwise). Keys go in as the bytes a terminal sends, everything the
// program writes is fed to the emulator, and the emulator's replies to queries go back to the
// program as a terminal's would.
//
// Nothing runs in the background. Output is taken in only while a Wait... call runs, and every wait
// is bounded, so a program that hangs fails the test instead of blocking it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>

#include "pseudo_terminal.hpp"

namespace tevlan::testing {

class EmulatedTerminal;

using std::chrono::milliseconds;

inline constexpr milliseconds kPtyWait{5000};
// No output for this long after the program has been given something to do: it has done it
// and waits for the next key.
inline constexpr milliseconds kPtySettle{60};

// A wait until nothing has arrived for `quiet`, for `timeout` at most.
struct QuietWait {
  milliseconds quiet = kPtySettle;
  milliseconds timeout = kPtyWait;
};

struct CursorPosition {
  int row = 0;  // 1-based, like the program's own rows and columns
  int column = 0;
  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

enum class CursorLook { kBlock, kUnderline, kBar };

// What the terminal does with the question for its cursor style (DECRQSS), which the emulator
// answers.
enum class StyleQuestion { kAnswered, kNotUnderstood, kUnanswered };

// Where the program stands among the terminal's process groups.
enum class Placement {
  // The leader of a session of its own, whose controlling terminal this is. Its group has no
  // parent in the session, so the kernel never stops it (an orphaned group).
  kSessionLeader,
  // A job as a shell runs it: a group of its own under a stand-in shell that leads the
  // session and stays, the terminal's foreground group until MoveForeground says otherwise.
  kForegroundJob,
  // The same job started in the background (`&`): the stand-in shell keeps the terminal's
  // foreground until MoveForeground gives it to the program.
  kBackgroundJob,
  // A background group whose parent has gone, as a job that a shell left behind: the
  // terminal refuses it any change of settings (EIO).
  kOrphanedBackground,
  // The leader of a session of its own that has no controlling terminal, the terminal only on
  // its descriptors 0 to 2, as `setsid` leaves a program: no resize signals it (SIGWINCH goes
  // to the terminal's foreground group, and this terminal has none).
  kWithoutControllingTerminal,
};

struct PtyOptions {
  // Standard input from a pipe holding `input`, instead of the terminal.
  bool redirect_input = false;
  std::string input;
  // The input pipe stays open after `input` for MoreInput and EndInput, as a slow writer's.
  bool input_stays_open = false;
  // Standard output into a pipe, read back with redirected_output().
  bool redirect_output = false;
  // The terminal's size when the program starts; Resize() changes it later.
  int rows = 25;
  int columns = 80;
  // The child's TERM; nothing leaves it unset. The emulator is close enough to xterm.
  std::optional<std::string> term = "xterm";
  Placement placement = Placement::kSessionLeader;
  // Signals the program starts with ignored, as nohup or a shell's background job leaves them.
  std::vector<int> ignored_signals{};
  // Keys typed before the program starts, met by the terminal's settings at the start.
  std::string typed_ahead{};
  // Standard input or output not open at all, as `<&-` and `>&-` leave them.
  bool close_input = false;
  bool close_output = false;
  // Standard output the terminal opened for reading only, as `1</dev/tty` leaves it.
  bool output_read_only = false;
  // The program started where the null device cannot be opened (in a mount namespace of its
  // own); where no namespace can be made, it ends at once with kNoNamespaceExitCode instead.
  bool without_null_device = false;
  // What the terminal shows before the program starts (a shell's earlier lines), as bytes
  // fed to the emulator alone.
  std::string shown_before{};
  // Standard output into a pipe whose reader writes it on the terminal, as `| tee log` does.
  bool output_copied_to_terminal = false;
  StyleQuestion style_question = StyleQuestion::kAnswered;
  // False: the terminal answers no question at all.
  bool answers_questions = true;
  // The program's command line after its name.
  std::vector<std::string> arguments{};
};

inline constexpr int kNoNamespaceExitCode = 124;

// The terminal settings that `stty -g` shows, as text, so that a difference reads plainly.
std::string SettingsText(const termios& settings);

class PtyTerminal {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  explicit PtyTerminal(const std::string& program, PtyOptions options = {});
  // Kills the program if it is still running.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Bytes as the terminal sends them for keys, all in one write.
  void Type(std::string_view keys);
  // Keys far more than the terminal holds, as a paste sends them: written as fast as the
  // program takes them, while its output is taken in. False when the program ended, or the
  // time ran out, before all were written.
  bool Paste(std::string_view keys, milliseconds timeout);
  void Signal(int signal_number);
  // More bytes for an input pipe that stays open, and its end.
  void MoreInput(std::string_view bytes);
  void EndInput();
  // As a terminal window does when the user resizes it: the emulator takes the new size, then
  // the pseudo-terminal does, which signals the program (SIGWINCH).
  void Resize(int rows, int columns);
  [[nodiscard]] int rows() const;
  [[nodiscard]] int columns() const;

  // What a shell does with the terminal while its job is stopped: writes on it (through the
  // terminal's settings), reads from it, sets its settings, and, for a kForegroundJob, gives the
  // terminal's foreground to the program's group or takes it for itself (false when that did not
  // happen in time).
  void ShellWrites(std::string_view text);
  // What has been typed and not read yet, taken as the shell's own input.
  std::string ShellReads();
  void SetSettings(const termios& settings);
  bool MoveForeground(bool to_program);
  // The program is stopped (by a signal's standard action) at this moment.
  [[nodiscard]] bool Stopped() const;
  // For a job: the signal of its last stop that the stand-in shell has seen, 0 before any.
  [[nodiscard]] int LastStopSignal();

  // Takes in output until `done` holds for the screen, or the time runs out; true when it held.
  bool WaitFor(const std::function<bool()>& done, milliseconds timeout = kPtyWait);
  bool WaitForText(std::string_view text, milliseconds timeout = kPtyWait);
  // Until nothing has arrived for the wait's `quiet`; false when output still flowed at its
  // time-out.
  bool WaitUntilQuiet(QuietWait wait = {});
  // The exit code once the program has ended (-1 after a signal), nothing at the time-out.
  std::optional<int> WaitForExit(milliseconds timeout = kPtyWait);
  [[nodiscard]] bool Running();
  [[nodiscard]] pid_t pid() const { return pid_; }

  // Row `row` (1-based) as UTF-8, trailing blanks removed.
  [[nodiscard]] std::string Row(int row) const;
  [[nodiscard]] std::vector<std::string> Rows() const;
  [[nodiscard]] bool ScreenContains(std::string_view text) const;
  [[nodiscard]] CursorPosition Cursor() const;
  [[nodiscard]] bool CursorVisible() const;
  [[nodiscard]] CursorLook CursorShape() const;
  [[nodiscard]] int bells() const;

  // Every byte the program has written to the terminal so far.
  [[nodiscard]] std::size_t bytes_written() const { return written_.size(); }
  // The bytes themselves, for a look at where they go.
  [[nodiscard]] const std::string& written() const { return written_; }
  [[nodiscard]] const std::string& redirected_output() const { return redirected_output_; }
  [[nodiscard]] std::optional<int> exit_code() const { return exit_code_; }
  [[nodiscard]] bool signalled() const { return signalled_; }
  // The signal that ended the program, 0 when it exited.
  [[nodiscard]] int end_signal() const { return end_signal_; }
  // Bytes typed that nobody had read when the program ended.
  [[nodiscard]] const std::optional<int>& unread_at_exit() const { return unread_at_exit_; }

  // The terminal's settings before the program started, now, and when it had ended.
  [[nodiscard]] const termios& settings_at_start() const { return settings_at_start_; }
  [[nodiscard]] termios CurrentSettings() const;
  [[nodiscard]] const std::optional<termios>& settings_at_exit() const { return settings_at_exit_; }

 private:
  [[nodiscard]] bool IsJob() const {
    return placement_ == Placement::kForegroundJob || placement_ == Placement::kBackgroundJob;
  }
  // Takes in what is there within `timeout`; false when nothing came.
  bool Pump(milliseconds timeout);
  void Feed(const char* bytes, std::size_t length);
  void CheckExit();
  void DrainAfterExit();
  // The program's wait status once it has ended.
  std::optional<int> EndStatus();
  void StartAsJob(const std::function<void()>& exec_program);
  void StartOrphaned(const std::function<void()>& exec_program);

  // The emulator's answers to the program's questions, as this terminal gives them.
  [[nodiscard]] std::string AsAnswered(std::string replies) const;

  std::unique_ptr<EmulatedTerminal> emulator_;
  StyleQuestion style_question_ = StyleQuestion::kAnswered;
  bool answers_questions_ = true;
  // The device end is kept open so that the settings can be read after the program has ended.
  PseudoTerminalPair pty_;
  int output_pipe_ = -1;
  pid_t pid_ = -1;
  // The stand-in shell that leads the terminal's session, for a program not placed there itself.
  pid_t shell_pid_ = -1;
  // The reader of standard output that writes it on the terminal.
  pid_t copier_pid_ = -1;
  Placement placement_ = Placement::kSessionLeader;
  // Reports of the stand-in shell that are not yet read: a job's stops, then its end.
  void TakeShellReports(bool until_end);
  int input_pipe_ = -1;
  // The job's pid, then a report for each stop and one for its end, from the stand-in shell.
  int shell_report_ = -1;
  int last_stop_signal_ = 0;
  std::optional<int> shell_end_status_;
  int shell_commands_ = -1;  // This tells the stand-in shell who gets the terminal's foreground.
  termios settings_at_start_{};
  std::optional<termios> settings_at_exit_;
  std::optional<int> exit_code_;
  bool signalled_ = false;
  int end_signal_ = 0;
  std::optional<int> unread_at_exit_;
  std::string written_;
  std::string redirected_output_;
};

}  // namespace tevlan::testing
