// SPDX-License-Identifier: MIT

// The number texts made last, each kept at the place its bits hash to. A matrix shown after
// every pivot step prints most of its numbers again, and a text found here is not made again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/number_text.hpp"
#include "runtime/single.hpp"

namespace tevlan {

class RecentNumberTexts {
 public:
  // Every place starts with the text of zero, which is its text whatever place it is found at.
  RecentNumberTexts() { entries_.fill({single{}.bits(), FormatSingle(single{})}); }

  // TextOf gives FormatSingle(value), from this store when it holds the value's text.
  [[nodiscard]] const NumberText& TextOf(single value) {
    Entry& entry = entries_[PlaceOf(value.bits())];
    if (entry.bits != value.bits()) entry = {value.bits(), FormatSingle(value)};
    return entry.text;
  }

 private:
  static constexpr unsigned kPlaceBits = 5;
  // The top bits of the product with an odd constant near 2^32 divided by the golden ratio
  // depend on every bit of the value, and whole numbers, whose low bits are all zero, spread
  // over the places too.
  static std::size_t PlaceOf(std::uint32_t bits) {
    return (bits * 0x9E37'79B1U) >> (32U - kPlaceBits);
  }

  struct Entry {
    std::uint32_t bits;
    NumberText text;
  };
  std::array<Entry, std::size_t{1} << kPlaceBits> entries_;
};

}  // namespace tevlan
