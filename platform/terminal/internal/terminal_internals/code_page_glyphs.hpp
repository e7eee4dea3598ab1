// The glyphs of the screen's 8-bit character codes, as a UTF-8 terminal shows them: the
// classic PC code page with its pictures for the control codes, so every code of a text
// cell has a visible glyph of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tevlan {

// The UTF-8 text of the glyph for `code`: never a control character; code 0 is a blank.
[[nodiscard]] std::string_view GlyphOf(std::uint8_t code);

// The code whose glyph is the character `code_point`, for characters beyond ASCII typed at a
// UTF-8 terminal. Nothing when the code page has no such glyph.
[[nodiscard]] std::optional<std::uint8_t> CodeOfGlyph(char32_t code_point);

}  // namespace tevlan
