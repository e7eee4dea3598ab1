// SPDX-License-Identifier: MIT

// The capabilities say what the terminal named by TERM can do, read once from its terminfo
// entry.
//
// The screen sends only sequences that the entry has. A terminal without cursor addressing
// (TERM=dumb, or no TERM at all) is driven in line mode, with no escape sequence whatever; a
// TERM that has no entry on this machine is taken to be the VT100-compatible terminal that
// nearly every emulator is, and gets the small set of sequences listed in Vt100Subset().
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tevlan {

// A key string is a key's string as the entry gives it, under its terminfo capability name
// ("kcub1", "kLFT5").
struct KeyString {
  std::string capability;
  std::string bytes;
};

struct TerminalCapabilities {
  // This is false when the terminal cannot place its cursor, and the run then talks to it in
  // line mode.
  bool addressable = false;

  // These strings take parameters and are expanded with Expand(); each is empty when the entry
  // lacks it.
  std::string cursor_address;  // cup: row, column (0-based)
  std::string scroll_region;   // csr: top, bottom (0-based)
  std::string cursor_style;    // Ss: a DECSCUSR style number

  // These strings are sent as they are; each is empty when the entry lacks it.
  std::string clear_to_line_end;   // el
  std::string scroll_forward;      // ind: at the region's bottom it scrolls the region up
  std::string hide_cursor;         // civis
  std::string show_cursor;         // cnorm
  std::string reset_cursor_style;  // Se
  std::string bell;                // bel
  std::string clear_screen;        // clear: blank the whole screen, cursor home
  std::string save_cursor;         // sc
  std::string restore_cursor;      // rc
  std::string carriage_return;     // cr: to the first column of the cursor's row
  std::string cursor_down;         // cud1: down a row; not at the scrolling region's bottom
  std::string cursor_left;         // cub1: a column left, not past the first
  std::string cursor_right;        // cuf1: a column right, not past the last
  std::string cursor_up;           // cuu1: a row up, not past the first

  std::vector<KeyString> keys;

  // CursorAddress takes rows and columns from 1, as the screen counts them.
  [[nodiscard]] std::string CursorAddress(int row, int column) const;
  [[nodiscard]] std::string ScrollRegion(int top, int bottom) const;
  [[nodiscard]] std::string CursorStyle(int style) const;
};

// Vt100Subset gives the sequences of the VT100 family that the screen needs, for a TERM with
// no entry here.
[[nodiscard]] TerminalCapabilities Vt100Subset();

// LoadCapabilities reads the entry of `term`. A null or empty `term` is a terminal of unknown
// kind, driven in line mode.
[[nodiscard]] TerminalCapabilities LoadCapabilities(const char* term);

// Expand replaces the %-parameters of `capability` by `a` and `b` and removes the padding,
// because no terminal that a pseudo-terminal stands for needs delays.
[[nodiscard]] std::string Expand(std::string_view capability, int a, int b = 0);

}  // namespace tevlan
