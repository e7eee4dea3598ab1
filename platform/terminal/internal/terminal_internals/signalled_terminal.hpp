// SPDX-License-Identifier: MIT

// The signals that concern a terminal ask these of it. Each call comes from a signal handler
// that interrupted the program, so an implementation may make only async-signal-safe calls.
#pragma once

namespace tevlan {

class SignalledTerminal {
 public:
  // On a signal that ends the process the terminal is given back for good, after a control
  // sequence the program was in the middle of sending has been cancelled.
  virtual void RestoreFromSignal() noexcept = 0;
  // On a stop the terminal is given back until the process continues, and the input the run
  // has not read is dropped (the shell would take it for its own), if the process has the
  // terminal's foreground. From the background the terminal is left alone.
  virtual void LendFromSignal() noexcept = 0;
  // On a continue, or a stop that did not stop, a process in the terminal's foreground sets the
  // run's mode again and has the screen drawn anew. A terminal that refuses the mode ends the
  // process with a line on standard error and exit code 255.
  virtual void TakeBackFromSignal() noexcept = 0;
  // A change of the terminal's size is noted for the screen's next flush.
  virtual void NoteResizeFromSignal() noexcept = 0;

 protected:
  ~SignalledTerminal() = default;
};

}  // namespace tevlan
