// SPDX-License-Identifier: MIT

#include "emulated_terminal.hpp"

#include <vterm.h>

namespace tevlan::testing {
namespace {

// Wraps a libvterm terminal so that the bytes a test feeds become rows, a cursor and replies it
// can read. Feed passes the bytes to libvterm, which updates its own screen and calls back into
// State for replies, bells and cursor properties before Feed returns. Row asks the screen layer
// for cells and encodes their code points as UTF-8, while Cursor asks the state layer. libvterm
// counts rows and columns from 0, the public methods from 1.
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

}  // namespace

// libvterm keeps the address of this object and of its callbacks member, so a State is neither
// copied nor moved and stays on the heap behind state_.
struct EmulatedTerminal::State {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  VTermScreenCallbacks callbacks{};
  std::string replies;
  int bells = 0;
  bool cursor_visible = true;
  int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;

  State(int rows, int columns) : vt(vterm_new(rows, columns)) {
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(
        vt,
        [](const char* bytes, std::size_t length, void* user) {
          static_cast<State*>(user)->replies.append(bytes, length);
        },
        this);
    screen = vterm_obtain_screen(vt);
    state = vterm_obtain_state(vt);
    callbacks.bell = [](void* user) {
      ++static_cast<State*>(user)->bells;
      return 1;
    };
    callbacks.settermprop = [](VTermProp property, VTermValue* value, void* user) {
      auto& self = *static_cast<State*>(user);
      if (property == VTERM_PROP_CURSORVISIBLE) self.cursor_visible = value->boolean != 0;
      if (property == VTERM_PROP_CURSORSHAPE) self.cursor_shape = value->number;
      return 1;
    };
    vterm_screen_set_callbacks(screen, &callbacks, this);
    // The reset comes after the callbacks are set, because libvterm reports the initial cursor
    // properties through settermprop while it resets.
    vterm_screen_reset(screen, 1);
  }
  ~State() { vterm_free(vt); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

EmulatedTerminal::EmulatedTerminal(int rows, int columns)
    : state_(std::make_unique<State>(rows, columns)), rows_(rows), columns_(columns) {}

EmulatedTerminal::~EmulatedTerminal() = default;

void EmulatedTerminal::Feed(std::string_view bytes) {
  vterm_input_write(state_->vt, bytes.data(), bytes.size());
}

std::string EmulatedTerminal::TakeReplies() {
  std::string replies;
  // The swap empties the stored replies in the same step, so each answer is handed out once.
  replies.swap(state_->replies);
  return replies;
}

void EmulatedTerminal::Resize(int rows, int columns) {
  vterm_set_size(state_->vt, rows, columns);
  rows_ = rows;
  // Row loops up to columns_, so it must change together with libvterm's own size.
  columns_ = columns;
}

std::string EmulatedTerminal::Row(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(state_->screen, VTermPos{row - 1, column}, &cell);
    // A cell without a code point still takes up its column, so a blank keeps the later text in
    // place.
    if (cell.chars[0] == 0) {
      text.push_back(' ');
      continue;
    }
    // A cell may hold a base character and combining marks; the list ends at a zero or at the
    // array's full length.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(text, cell.chars[i]);
  }
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

EmulatedTerminal::Position EmulatedTerminal::Cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(state_->state, &position);
  return {position.row + 1, position.col + 1};
}

bool EmulatedTerminal::cursor_visible() const {
  return state_->cursor_visible;
}

EmulatedTerminal::CursorLook EmulatedTerminal::cursor_look() const {
  switch (state_->cursor_shape) {
    case VTERM_PROP_CURSORSHAPE_UNDERLINE:
      return CursorLook::kUnderline;
    case VTERM_PROP_CURSORSHAPE_BAR_LEFT:
      return CursorLook::kBar;
    default:
      return CursorLook::kBlock;
  }
}

int EmulatedTerminal::bells() const {
  return state_->bells;
}

}  // namespace tevlan::testing
