// SPDX-License-Identifier: MIT

// The printed items of the numbers printed last, each kept at the place its bits hash to. A
// matrix shown after every pivot step prints most of its numbers again, and an item found here
// is not made again.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/number_text.hpp"
#include "platform/control_codes.hpp"
#include "platform/standard_streams.hpp"
#include "runtime/single.hpp"

namespace tevlan {

class RecentNumberTexts {
 public:
  // Every place starts with the item of zero, which is its item whatever place it is found at.
  RecentNumberTexts() { entries_.fill({single{}.bits(), MakeItem(single{})}); }

  // ItemOf gives a number's printed item: FormatSingle(value) and the blank that follows it,
  // from this store when it holds the value's item. An item leaves room in its piece for a
  // line end after it.
  [[nodiscard]] const ShortPiece& ItemOf(single value) {
    Entry& entry = entries_[PlaceOf(value.bits())];
    if (entry.bits != value.bits()) entry = {value.bits(), MakeItem(value)};
    return entry.item;
  }

 private:
  static constexpr unsigned kPlaceBits = 5;
  // The top bits of the product with an odd constant near 2^32 divided by the golden ratio
  // depend on every bit of the value, and whole numbers, whose low bits are all zero, spread
  // over the places too.
  static std::size_t PlaceOf(std::uint32_t bits) {
    return (bits * 0x9E37'79B1U) >> (32U - kPlaceBits);
  }

  static_assert(kSingleTextLength + 1 + control_code::kLineEnd.size() <= ShortPiece::kCapacity,
                "an item leaves room for the line end");
  static_assert(NumberText::kCapacity >= ShortPiece::kCapacity);
  static ShortPiece MakeItem(single value) {
    const NumberText text = FormatSingle(value);
    ShortPiece item;
    std::copy_n(text.storage().begin(), ShortPiece::kCapacity, item.bytes.begin());
    const std::size_t length = std::min(text.view().size(), kSingleTextLength);
    item.bytes[length] = ' ';
    item.length = static_cast<std::uint8_t>(length + 1);
    return item;
  }

  struct Entry {
    std::uint32_t bits;
    ShortPiece item;
  };
  std::array<Entry, std::size_t{1} << kPlaceBits> entries_;
};

}  // namespace tevlan
