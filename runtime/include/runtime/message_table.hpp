// The environment's texts keyed by message number; numbered error n is at 0x1000 + n.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tevlan {

inline constexpr std::uint16_t kNumberedErrorBase = 0x1000;
inline constexpr std::uint16_t kMessageRedoFromStart = 0x8000;
inline constexpr std::uint16_t kMessageHitAnyKey = 0x8007;
inline constexpr std::uint16_t kMessageIn = 0x8008;
inline constexpr std::uint16_t kMessageModule = 0x800B;
inline constexpr std::uint16_t kMessageAtAddress = 0x800C;
inline constexpr std::uint16_t kMessageBreak = 0x800D;
inline constexpr std::uint16_t kMessageUnprintable = 0x10FF;
inline constexpr std::uint16_t kMessageFatalHeading = 0x9AFF;

// The table as stored: the tag "<<FMSG>>", then for each message its 16-bit little-endian
// number, its bytes and a zero byte, and last the number 0xFFFF.
[[nodiscard]] std::span<const std::uint8_t> MessageTableBytes();

// The text of the first entry with this number in a table stored in that layout, or none;
// the scan ends at the number 0xFFFF.
[[nodiscard]] std::optional<std::string_view> FindMessage(std::span<const std::uint8_t> table,
                                                          std::uint16_t number);

// The text of the first entry with this number in the run's table, or none.
[[nodiscard]] std::optional<std::string_view> MessageText(std::uint16_t number);

// The number WriteMessage writes for `number`: a high byte of 0 means numbered error, and a
// number without text is written as "Unprintable error".
[[nodiscard]] std::string_view MessageOrUnprintable(std::uint16_t number);

}  // namespace tevlan
