// What the signals that concern a terminal ask of it. Each call comes from a signal handler
// that interrupted the program, so an implementation may make only async-signal-safe calls.
#pragma once

namespace tevlan {

class SignalledTerminal {
 public:
  // A signal that ends the process: the terminal is given back for good, a control sequence
  // the program was in the middle of sending cancelled first.
  virtual void RestoreFromSignal() noexcept = 0;
  // A stop: the terminal is given back until the process continues, the input the run has not
  // read dropped (the shell would take it for its own), if the process has the terminal's
  // foreground; from the background it is left alone.
  virtual void LendFromSignal() noexcept = 0;
  // A continue, or a stop that did not stop: in the terminal's foreground the run's mode again,
  // and the screen to be drawn anew. A terminal that refuses the mode ends the process (a line
  // on standard error, exit code 255).
  virtual void TakeBackFromSignal() noexcept = 0;
  // A change of the terminal's size, for the screen's next flush.
  virtual void NoteResizeFromSignal() noexcept = 0;

 protected:
  ~SignalledTerminal() = default;
};

}  // namespace tevlan
