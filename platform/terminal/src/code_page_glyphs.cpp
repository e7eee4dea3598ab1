// SPDX-License-Identifier: MIT

#include "code_page_glyphs.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tevlan {
namespace {

// The glyphs are written as escapes so that the table is plain data that no editor or font can
// garble; the printable ASCII codes stand for themselves.
// clang-format off
constexpr std::array<std::string_view, 256> kGlyphs = {
    " ", "\u263A", "\u263B", "\u2665", "\u2666", "\u2663", "\u2660", "\u2022",  // 0-7
    "\u25D8", "\u25CB", "\u25D9", "\u2642", "\u2640", "\u266A", "\u266B", "\u263C",  // 8-15
    "\u25BA", "\u25C4", "\u2195", "\u203C", "\u00B6", "\u00A7", "\u25AC", "\u21A8",  // 16-23
    "\u2191", "\u2193", "\u2192", "\u2190", "\u221F", "\u2194", "\u25B2", "\u25BC",  // 24-31
    " ", "!", "\"", "#", "$", "%", "&", "'",  // 32-39
    "(", ")", "*", "+", ",", "-", ".", "/",  // 40-47
    "0", "1", "2", "3", "4", "5", "6", "7",  // 48-55
    "8", "9", ":", ";", "<", "=", ">", "?",  // 56-63
    "@", "A", "B", "C", "D", "E", "F", "G",  // 64-71
    "H", "I", "J", "K", "L", "M", "N", "O",  // 72-79
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 80-87
    "X", "Y", "Z", "[", "\\", "]", "^", "_",  // 88-95
    "`", "a", "b", "c", "d", "e", "f", "g",  // 96-103
    "h", "i", "j", "k", "l", "m", "n", "o",  // 104-111
    "p", "q", "r", "s", "t", "u", "v", "w",  // 112-119
    "x", "y", "z", "{", "|", "}", "~", "\u2302",  // 120-127
    "\u00C7", "\u00FC", "\u00E9", "\u00E2", "\u00E4", "\u00E0", "\u00E5", "\u00E7",  // 128-135
    "\u00EA", "\u00EB", "\u00E8", "\u00EF", "\u00EE", "\u00EC", "\u00C4", "\u00C5",  // 136-143
    "\u00C9", "\u00E6", "\u00C6", "\u00F4", "\u00F6", "\u00F2", "\u00FB", "\u00F9",  // 144-151
    "\u00FF", "\u00D6", "\u00DC", "\u00A2", "\u00A3", "\u00A5", "\u20A7", "\u0192",  // 152-159
    "\u00E1", "\u00ED", "\u00F3", "\u00FA", "\u00F1", "\u00D1", "\u00AA", "\u00BA",  // 160-167
    "\u00BF", "\u2310", "\u00AC", "\u00BD", "\u00BC", "\u00A1", "\u00AB", "\u00BB",  // 168-175
    "\u2591", "\u2592", "\u2593", "\u2502", "\u2524", "\u2561", "\u2562", "\u2556",  // 176-183
    "\u2555", "\u2563", "\u2551", "\u2557", "\u255D", "\u255C", "\u255B", "\u2510",  // 184-191
    "\u2514", "\u2534", "\u252C", "\u251C", "\u2500", "\u253C", "\u255E", "\u255F",  // 192-199
    "\u255A", "\u2554", "\u2569", "\u2566", "\u2560", "\u2550", "\u256C", "\u2567",  // 200-207
    "\u2568", "\u2564", "\u2565", "\u2559", "\u2558", "\u2552", "\u2553", "\u256B",  // 208-215
    "\u256A", "\u2518", "\u250C", "\u2588", "\u2584", "\u258C", "\u2590", "\u2580",  // 216-223
    "\u03B1", "\u00DF", "\u0393", "\u03C0", "\u03A3", "\u03C3", "\u00B5", "\u03C4",  // 224-231
    "\u03A6", "\u0398", "\u03A9", "\u03B4", "\u221E", "\u03C6", "\u03B5", "\u2229",  // 232-239
    "\u2261", "\u00B1", "\u2265", "\u2264", "\u2320", "\u2321", "\u00F7", "\u2248",  // 240-247
    "\u00B0", "\u2219", "\u00B7", "\u221A", "\u207F", "\u00B2", "\u25A0", "\u00A0",  // 248-255
};
// clang-format on

// The escapes above become UTF-8 only with a UTF-8 execution character set.
static_assert(kGlyphs[130] == "\xC3\xA9" && kGlyphs[254] == "\xE2\x96\xA0");

// Expects exactly one well-formed UTF-8 character and takes its length from the size of the view,
// not from the lead byte. Code 130 is C3 A9: 0x03 shifted left by six gives 0xC0, and 0x29 joined
// to it gives U+00E9.
constexpr char32_t DecodeSingleCharacter(std::string_view utf8) {
  const auto byte = [&](std::size_t i) {
    // Where char is signed, a byte above 0x7F would otherwise widen with its sign bits set.
    return static_cast<char32_t>(static_cast<unsigned char>(utf8[i]));
  };
  switch (utf8.size()) {
    case 1:
      return byte(0);
    case 2:
      return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
      return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
      // Zero falls below 0x80, so a glyph of another length would be passed over like ASCII.
      return 0;
  }
}

// An entry of the reverse table, which is ordered by code point and yields the code.
struct GlyphCode {
  char32_t code_point;
  std::uint8_t code;
};

// ASCII is typed as itself, so only the glyphs beyond it are looked up in reverse.
constexpr std::size_t CountNonAsciiGlyphs() {
  std::size_t count = 0;
  for (std::string_view glyph : kGlyphs) {
    // The blanks at codes 0 and 32 are ASCII spaces and do not count, but the no-break space at
    // 255 does.
    if (DecodeSingleCharacter(glyph) >= 0x80) ++count;
  }
  return count;
}

// Codes 1 to 31 and 127 have pictures, and so does the whole upper half.
static_assert(CountNonAsciiGlyphs() == 31 + 1 + 128);

using ReverseTable = std::array<GlyphCode, CountNonAsciiGlyphs()>;

// The test here must match the one in CountNonAsciiGlyphs, which sizes the table: then the entries
// fill it exactly, with no write past the end and no zero entry left to be sorted to the front.
constexpr ReverseTable BuildReverseTable() {
  ReverseTable table{};
  std::size_t used = 0;
  for (std::size_t code = 0; code < kGlyphs.size(); ++code) {
    const char32_t code_point = DecodeSingleCharacter(kGlyphs[code]);
    if (code_point >= 0x80) table[used++] = {code_point, static_cast<std::uint8_t>(code)};
  }
  // CodeOfGlyph searches by halves, which needs ascending code points. After the sort the first
  // entry is U+00A0 with code 255 and the last is U+266B with code 14.
  std::sort(table.begin(), table.end(),
            [](GlyphCode a, GlyphCode b) { return a.code_point < b.code_point; });
  return table;
}

constexpr ReverseTable kCodesByGlyph = BuildReverseTable();

// Equal code points are neighbours once sorted, so comparing each entry with the one before finds
// every duplicate. With a duplicate, the code a glyph gives back would hang on how the sort
// happened to order the two.
constexpr bool EveryGlyphDistinct() {
  for (std::size_t i = 1; i < kCodesByGlyph.size(); ++i) {
    if (kCodesByGlyph[i - 1].code_point == kCodesByGlyph[i].code_point) return false;
  }
  return true;
}
static_assert(EveryGlyphDistinct());

// The glyphs as the program keeps them: the bytes in place of pointers to them, so that the
// table holds no address that start-up would have to relocate.
struct PackedGlyph {
  // There is no terminating null, so the text can be read only together with its size.
  std::array<char, 3> bytes;
  std::uint8_t size;
};

// Bytes past a short glyph's end stay zero from the initialisation.
constexpr std::array<PackedGlyph, kGlyphs.size()> PackGlyphs() {
  std::array<PackedGlyph, kGlyphs.size()> packed{};
  for (std::size_t code = 0; code < kGlyphs.size(); ++code) {
    const std::string_view glyph = kGlyphs[code];
    for (std::size_t i = 0; i < glyph.size(); ++i)
      packed[code].bytes[i] = glyph[i];
    packed[code].size = static_cast<std::uint8_t>(glyph.size());
  }
  return packed;
}

// The upper bound keeps the copy in PackGlyphs inside its three bytes.
constexpr bool EveryGlyphFits() {
  return std::all_of(kGlyphs.begin(), kGlyphs.end(), [](std::string_view glyph) {
    return !glyph.empty() && glyph.size() <= sizeof PackedGlyph::bytes;
  });
}
static_assert(EveryGlyphFits());

constexpr std::array<PackedGlyph, kGlyphs.size()> kPackedGlyphs = PackGlyphs();

}  // namespace

// Any code is a valid index, since the table has 256 entries. The view points into the static
// table, so it stays valid for the whole run, but it is not null-terminated.
std::string_view GlyphOf(std::uint8_t code) {
  const PackedGlyph& glyph = kPackedGlyphs[code];
  return {glyph.bytes.data(), glyph.size};
}

// Gives nothing for ASCII, even though the code page shows it, and nothing for a character without
// a glyph. U+00E9 gives 130.
std::optional<std::uint8_t> CodeOfGlyph(char32_t code_point) {
  if (code_point < 0x80) return std::nullopt;
  const auto found =
      std::lower_bound(kCodesByGlyph.begin(), kCodesByGlyph.end(), code_point,
                       [](GlyphCode entry, char32_t wanted) { return entry.code_point < wanted; });
  // The search stops at the first entry not below the wanted one, which need not be equal: U+00C0
  // lands on U+00C4 and is refused. Anything above U+266B reaches the end, which must be ruled out
  // before the entry is read.
  if (found == kCodesByGlyph.end() || found->code_point != code_point) return std::nullopt;
  return found->code;
}

}  // namespace tevlan
