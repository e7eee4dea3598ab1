// SPDX-License-Identifier: MIT

// A UTF-8 terminal shows the screen's 8-bit character codes with these glyphs. They are the
// classic PC code page with its pictures for the control codes, so that every code of a text
// cell has a visible glyph of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tevlan {

// GlyphOf gives the UTF-8 text of the glyph for `code`. It is never a control character, and
// code 0 is a blank.
[[nodiscard]] std::string_view GlyphOf(std::uint8_t code);

// CodeOfGlyph gives the code whose glyph is the character `code_point`, for characters beyond
// ASCII typed at a UTF-8 terminal. It gives nothing when the code page has no such glyph.
[[nodiscard]] std::optional<std::uint8_t> CodeOfGlyph(char32_t code_point);

}  // namespace tevlan
