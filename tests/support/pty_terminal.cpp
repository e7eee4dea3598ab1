#include "pty_terminal.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include "program_command.hpp"

extern char** environ;

namespace tevlan::testing {
namespace {

using Clock = std::chrono::steady_clock;

void AppendUtf8(std::string& text, std::uint32_t code_point) {
  if (code_point < 0x80) {
    text.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    text.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    text.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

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

milliseconds Left(Clock::time_point deadline) {
  return std::max(milliseconds(0),
                  std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
}

// The environment of the test, with the terminal type of the emulator and without the one
// variable that changes what the program writes.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with("TERM=") || text.starts_with("NO87=")) continue;
    entries.emplace_back(text);
  }
  entries.emplace_back("TERM=xterm");
  return entries;
}

}  // namespace

struct PtyTerminal::Emulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  VTermScreenCallbacks callbacks{};
  std::string replies;
  int bells = 0;
  bool cursor_visible = true;
  int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;

  Emulator() : vt(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(
        vt,
        [](const char* bytes, std::size_t length, void* user) {
          static_cast<Emulator*>(user)->replies.append(bytes, length);
        },
        this);
    screen = vterm_obtain_screen(vt);
    state = vterm_obtain_state(vt);
    callbacks.bell = [](void* user) {
      ++static_cast<Emulator*>(user)->bells;
      return 1;
    };
    callbacks.settermprop = [](VTermProp property, VTermValue* value, void* user) {
      auto& self = *static_cast<Emulator*>(user);
      if (property == VTERM_PROP_CURSORVISIBLE) self.cursor_visible = value->boolean != 0;
      if (property == VTERM_PROP_CURSORSHAPE) self.cursor_shape = value->number;
      return 1;
    };
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
};

std::string SettingsText(const termios& settings) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%x:%x:%x:%x", settings.c_iflag, settings.c_oflag,
                settings.c_cflag, settings.c_lflag);
  std::string text = buffer;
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
    : emulator_(std::make_unique<Emulator>()) {
  signal(SIGPIPE, SIG_IGN);
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  if (openpty(&master_fd_, &slave_fd_, nullptr, nullptr, &size) != 0) return;
  fcntl(master_fd_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_fd_, F_SETFD, FD_CLOEXEC);
  tcgetattr(slave_fd_, &settings_at_start_);

  int input_pipe[2] = {-1, -1};
  int output_pipe[2] = {-1, -1};
  if (options.redirect_input) pipe2(input_pipe, O_CLOEXEC);
  if (options.redirect_output) pipe2(output_pipe, O_CLOEXEC);

  std::vector<std::string> environment = ChildEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> command = ProgramCommand(program);
  std::vector<char*> argv = ArgumentPointers(command);

  pid_ = fork();
  if (pid_ == 0) {
    // login_tty makes the terminal the controlling one of a session of its own.
    if (login_tty(dup(slave_fd_)) != 0) _exit(126);
    if (input_pipe[0] >= 0) dup2(input_pipe[0], STDIN_FILENO);
    if (output_pipe[1] >= 0) dup2(output_pipe[1], STDOUT_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (input_pipe[0] >= 0) {
    close(input_pipe[0]);
    WriteAll(input_pipe[1], options.input);
    close(input_pipe[1]);
  }
  if (output_pipe[1] >= 0) {
    close(output_pipe[1]);
    output_pipe_ = output_pipe[0];
  }
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !exit_code_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  CloseIfOpen(master_fd_);
  CloseIfOpen(slave_fd_);
  CloseIfOpen(output_pipe_);
}

void PtyTerminal::Type(std::string_view keys) {
  WriteAll(master_fd_, keys);
}

void PtyTerminal::Signal(int signal_number) {
  if (pid_ > 0 && !exit_code_) kill(pid_, signal_number);
}

void PtyTerminal::Feed(const char* bytes, std::size_t length) {
  written_.append(bytes, length);
  vterm_input_write(emulator_->vt, bytes, length);
  if (!emulator_->replies.empty() && master_fd_ >= 0) {
    std::string replies;
    replies.swap(emulator_->replies);
    WriteAll(master_fd_, replies);
  }
}

bool PtyTerminal::Pump(milliseconds timeout) {
  pollfd fds[2] = {{master_fd_, POLLIN, 0}, {output_pipe_, POLLIN, 0}};
  const nfds_t count = output_pipe_ >= 0 ? 2 : 1;
  const int ready = poll(fds, count, static_cast<int>(timeout.count()));
  if (ready <= 0) return false;
  bool got = false;
  char buffer[4096];
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    const ssize_t n = read(master_fd_, buffer, sizeof buffer);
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
      CloseIfOpen(output_pipe_);
    }
  }
  return got;
}

void PtyTerminal::CheckExit() {
  if (exit_code_ || pid_ <= 0) return;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  signalled_ = WIFSIGNALED(status);
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  termios settings{};
  if (tcgetattr(slave_fd_, &settings) == 0) settings_at_exit_ = settings;
  DrainAfterExit();
}

// With the last holder of the terminal's other side gone, the terminal hands over what is
// left and then reports the end (EIO), so nothing the program wrote is missed.
void PtyTerminal::DrainAfterExit() {
  CloseIfOpen(slave_fd_);
  const auto deadline = Clock::now() + kPtyWait;
  char buffer[4096];
  while (master_fd_ >= 0 && Clock::now() < deadline) {
    pollfd readable{master_fd_, POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(Left(deadline).count())) <= 0) break;
    const ssize_t n = read(master_fd_, buffer, sizeof buffer);
    if (n > 0) {
      Feed(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  while (output_pipe_ >= 0 && Clock::now() < deadline) {
    if (!Pump(Left(deadline)) && output_pipe_ >= 0) break;
  }
}

bool PtyTerminal::WaitFor(const std::function<bool()>& done, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (exit_code_ || Clock::now() >= deadline) return false;
    if (!Pump(std::min(Left(deadline), milliseconds(20)))) CheckExit();
  }
}

bool PtyTerminal::WaitForText(std::string_view text, milliseconds timeout) {
  return WaitFor([&] { return ScreenContains(text); }, timeout);
}

bool PtyTerminal::WaitUntilQuiet(milliseconds quiet, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  auto last_output = Clock::now();
  while (!exit_code_) {
    const auto now = Clock::now();
    if (now - last_output >= quiet) return true;
    if (now >= deadline) return false;
    const auto quiet_left = std::chrono::duration_cast<milliseconds>(quiet - (now - last_output));
    if (Pump(std::max(milliseconds(1), std::min(quiet_left, Left(deadline))))) {
      last_output = Clock::now();
    } else {
      CheckExit();
    }
  }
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
  std::string text;
  for (int column = 0; column < kColumns; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(emulator_->screen, VTermPos{row - 1, column}, &cell);
    if (cell.chars[0] == 0) {
      text.push_back(' ');
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(text, cell.chars[i]);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> PtyTerminal::Rows() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= kRows; ++row)
    rows.push_back(Row(row));
  return rows;
}

bool PtyTerminal::ScreenContains(std::string_view text) const {
  for (int row = 1; row <= kRows; ++row) {
    if (Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

CursorPosition PtyTerminal::Cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(emulator_->state, &position);
  return {position.row + 1, position.col + 1};
}

bool PtyTerminal::CursorVisible() const {
  return emulator_->cursor_visible;
}

CursorLook PtyTerminal::CursorShape() const {
  switch (emulator_->cursor_shape) {
    case VTERM_PROP_CURSORSHAPE_UNDERLINE:
      return CursorLook::kUnderline;
    case VTERM_PROP_CURSORSHAPE_BAR_LEFT:
      return CursorLook::kBar;
    default:
      return CursorLook::kBlock;
  }
}

int PtyTerminal::bells() const {
  return emulator_->bells;
}

termios PtyTerminal::CurrentSettings() const {
  termios settings{};
  if (slave_fd_ >= 0) tcgetattr(slave_fd_, &settings);
  return settings;
}

}  // namespace tevlan::testing
