// SPDX-License-Identifier: MIT

#include "terminal_capabilities.hpp"

#include <array>

#include "terminfo_entry.hpp"

namespace tevlan {
namespace {

// The entry may name the strings of these keys: the plain keys of the cursor and editing blocks, F1
// to F12 and the keypad (its extended names too), and the extended names of the modified forms
// (kLFT3 is Alt-Left, kLFT5 Ctrl-Left, ...; the bare kLFT is Shift-Left).
constexpr std::array kPlainKeyCapabilities = {
    "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend",  "kich1", "kdch1", "kpp", "knp", "kcbt",
    "kent",  "kf1",   "kf2",   "kf3",   "kf4",   "kf5",   "kf6",   "kf7",   "kf8", "kf9", "kf10",
    "kf11",  "kf12",  "ka1",   "ka2",   "ka3",   "kb1",   "kb2",   "kb3",   "kc1", "kc2", "kc3",
    "kp5",   "kpZRO", "kpDOT", "kpCMA", "kpADD", "kpSUB", "kpMUL", "kpDIV",
};
constexpr std::array kModifiedKeyStems = {"kUP",  "kDN", "kLFT", "kRIT", "kHOM",
                                          "kEND", "kIC", "kDC",  "kPRV", "kNXT"};
// The empty suffix asks for the bare stem, the Shift form, so "2" is not listed. Each digit is one
// more than its modifier bits (1 Shift, 2 Alt, 4 Ctrl): "6" is 5, so kLFT6 is Ctrl-Shift-Left.
constexpr std::array kModifierSuffixes = {"", "3", "4", "5", "6", "7", "8"};

std::string WithoutPadding(std::string_view text);

std::string StringOf(const char* name) {
  return WithoutPadding(terminfo::String(name));
}

// A key the entry gives no string for is left out. The name is kept beside the bytes because
// KeyTable works out the key from it.
void AddKey(TerminalCapabilities& capabilities, const std::string& name) {
  std::string bytes = StringOf(name.c_str());
  if (!bytes.empty()) capabilities.keys.push_back({name, std::move(bytes)});
}

// Reads the entry that terminfo::Open has loaded, so it must run before terminfo::Close.
TerminalCapabilities FromLoadedEntry() {
  TerminalCapabilities capabilities;
  capabilities.cursor_address = StringOf("cup");
  capabilities.addressable = !capabilities.cursor_address.empty();
  // Without cursor addressing the console uses line mode, which draws nothing, so the remaining
  // strings are not read.
  if (!capabilities.addressable) return capabilities;
  capabilities.scroll_region = StringOf("csr");
  capabilities.cursor_style = StringOf("Ss");
  capabilities.clear_to_line_end = StringOf("el");
  capabilities.scroll_forward = StringOf("ind");
  capabilities.hide_cursor = StringOf("civis");
  capabilities.show_cursor = StringOf("cnorm");
  capabilities.reset_cursor_style = StringOf("Se");
  capabilities.bell = StringOf("bel");
  capabilities.clear_screen = StringOf("clear");
  capabilities.save_cursor = StringOf("sc");
  capabilities.restore_cursor = StringOf("rc");
  capabilities.carriage_return = StringOf("cr");
  capabilities.cursor_down = StringOf("cud1");
  capabilities.cursor_left = StringOf("cub1");
  capabilities.cursor_right = StringOf("cuf1");
  capabilities.cursor_up = StringOf("cuu1");
  for (const char* name : kPlainKeyCapabilities)
    AddKey(capabilities, name);
  for (const char* stem : kModifiedKeyStems) {
    for (const char* suffix : kModifierSuffixes)
      AddKey(capabilities, std::string(stem) + suffix);
  }
  return capabilities;
}

// Padding is "$<" digits, an optional point and digit, and the flags "*" and "/", then ">".
std::string WithoutPadding(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // Padding goes out whole: in "ab$<5/>c" the mark is at 2 and ">" at 6, so copying resumes at 7
    // and gives "abc". A "$<" that no ">" follows is copied as ordinary text.
    if (text.substr(at, 2) == "$<") {
      const std::size_t close = text.find('>', at);
      if (close != std::string_view::npos) {
        at = close + 1;
        continue;
      }
    }
    result.push_back(text[at++]);
  }
  return result;
}

}  // namespace

TerminalCapabilities Vt100Subset() {
  // The literals before D, 7 and 8 are split because a hex escape takes in every hex digit after
  // it: "\x1b7" would be one number, not ESC and "7". With no keys listed, KeyTable holds only its
  // built-in sequences.
  return {.addressable = true,
          .cursor_address = "\x1b[%i%p1%d;%p2%dH",
          .scroll_region = "\x1b[%i%p1%d;%p2%dr",
          .cursor_style = "\x1b[%p1%d q",
          .clear_to_line_end = "\x1b[K",
          .scroll_forward =
              "\x1b"
              "D",
          .hide_cursor = "\x1b[?25l",
          .show_cursor = "\x1b[?25h",
          .reset_cursor_style = "\x1b[0 q",
          .bell = "\a",
          .clear_screen = "\x1b[H\x1b[2J",
          .save_cursor =
              "\x1b"
              "7",
          .restore_cursor =
              "\x1b"
              "8",
          .carriage_return = "\r",
          .cursor_down = "\n",
          .cursor_left = "\b",
          .cursor_right = "\x1b[C",
          .cursor_up = "\x1b[A",
          .keys = {}};
}

// A missing or empty TERM gives default capabilities, while a name without an entry gets the VT100
// strings.
TerminalCapabilities LoadCapabilities(const char* term) {
  if (term == nullptr || *term == '\0') return {};
  switch (terminfo::Open(term)) {
    case terminfo::Lookup::kNoEntry:
      return Vt100Subset();
    case terminfo::Lookup::kHardCopy:
      return {};
    case terminfo::Lookup::kFound:
      break;
  }
  // The strings are copied out and the flags read while the entry is still open, so the result
  // outlives Close.
  TerminalCapabilities capabilities = FromLoadedEntry();
  // A hard-copy or generic entry describes no screen to draw on.
  if (terminfo::Flag("hc") || terminfo::Flag("gn")) capabilities = {};
  terminfo::Close();
  return capabilities;
}

// Row and column count from 1 but the capability takes them from 0, and its %i adds the one back:
// with the VT100 string, row 3 and column 5 go in as 2 and 4 and come out as ESC [ 3 ; 5 H.
std::string TerminalCapabilities::CursorAddress(int row, int column) const {
  return Expand(cursor_address, row - 1, column - 1);
}

// Both lines count from 1 and belong to the region. The result is empty when the terminal cannot
// set one.
std::string TerminalCapabilities::ScrollRegion(int top, int bottom) const {
  if (scroll_region.empty()) return {};
  return Expand(scroll_region, top - 1, bottom - 1);
}

// The style number goes in unchanged, unlike the positions above, as it is not a coordinate.
std::string TerminalCapabilities::CursorStyle(int style) const {
  if (cursor_style.empty()) return {};
  return Expand(cursor_style, style);
}

// Padding is removed after the expansion too, so a capability that did not come through StringOf
// also yields none.
std::string Expand(std::string_view capability, int a, int b) {
  return WithoutPadding(terminfo::Expand(std::string(capability), a, b));
}

}  // namespace tevlan
