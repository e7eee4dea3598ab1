// SPDX-License-Identifier: MIT

// The environment's texts are kept by message number; a numbered error's text is under the
// number its code gives.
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

// The stored table starts with the tag "<<FMSG>>", then holds for each message its 16-bit
// little-endian number, its bytes and a zero byte, and ends with the number 0xFFFF.
[[nodiscard]] std::span<const std::uint8_t> MessageTableBytes();

// FindMessage gives the text of the first entry with this number in a table stored in that
// layout, or none; the scan stops at the number 0xFFFF.
[[nodiscard]] std::optional<std::string_view> FindMessage(std::span<const std::uint8_t> table,
                                                          MessageNumber number);

// MessageText looks the number up in the run's own table.
[[nodiscard]] std::optional<std::string_view> MessageText(MessageNumber number);

// A number without a text is written as "Unprintable error".
[[nodiscard]] std::string_view MessageOrUnprintable(MessageNumber number);

}  // namespace tevlan
