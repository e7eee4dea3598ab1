// SPDX-License-Identifier: MIT

// These are the control sequences that a terminal's entry lets a program send. A test uses them to
// find the ones in its output that the entry does not have, because a screen driven by the entry
// sends none of those.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_internals/terminal_capabilities.hpp"
#include "terminal_internals/terminal_window.hpp"

namespace tevlan::testing {

// The control sequences and control characters of `bytes`, in order: ESC [ ... final, ESC and
// one byte, and every other byte below 32 (and 127). Text, UTF-8 included, is left out.
[[nodiscard]] std::vector<std::string> ControlSequences(std::string_view bytes);

// `bytes` with its control characters written out (ESC as \e), for a readable failure.
[[nodiscard]] std::string Visible(std::string_view bytes);

class EntrySequences {
 public:
  // Every sequence of the entry's strings that a screen of up to `size` may send, with every
  // row, column and cursor style it may put into the parameterized ones.
  EntrySequences(const TerminalCapabilities& entry, CellCount size);

  // Sends that are not the screen's own, such as the start-up's questions.
  void Allow(std::string_view bytes);
  // The control sequences of `bytes` that are none of the entry's, each once.
  [[nodiscard]] std::set<std::string> Foreign(std::string_view bytes) const;

 private:
  std::set<std::string> known_;
};

}  // namespace tevlan::testing
