// The environment's texts keyed by message number; a numbered error's text is under the number
// its code gives.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "runtime/message_number.hpp"

namespace tevlan {

inline constexpr MessageNumber kMessageRedoFromStart{0x8000};
inline constexpr MessageNumber kMessageHitAnyKey{0x8007};
inline constexpr MessageNumber kMessageIn{0x8008};
inline constexpr MessageNumber kMessageModule{0x800B};
inline constexpr MessageNumber kMessageAtAddress{0x800C};
inline constexpr MessageNumber kMessageBreak{0x800D};
inline constexpr MessageNumber kMessageUnprintable{0x10FF};
inline constexpr MessageNumber kMessageFatalHeading{0x9AFF};

// The table as stored: the tag "<<FMSG>>", then for each message its 16-bit little-endian
// number, its bytes and a zero byte, and last the number 0xFFFF.
[[nodiscard]] std::span<const std::uint8_t> MessageTableBytes();

// The text of the first entry with this number in a table stored in that layout, or none;
// the scan ends at the number 0xFFFF.
[[nodiscard]] std::optional<std::string_view> FindMessage(std::span<const std::uint8_t> table,
                                                          MessageNumber number);

// The text of the first entry with this number in the run's table, or none.
[[nodiscard]] std::optional<std::string_view> MessageText(MessageNumber number);

// What is written for `number`: its text, or "Unprintable error" for a number without text.
[[nodiscard]] std::string_view MessageOrUnprintable(MessageNumber number);

}  // namespace tevlan
