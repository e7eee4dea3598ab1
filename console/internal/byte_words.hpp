// SPDX-License-Identifier: MIT

// Eight bytes of a text read as one word, so that a long run of ordinary bytes is passed over
// without looking at its bytes one by one. A word holds its first byte in its lowest 8 bits
// on every machine, so that the marks of a word and the digits packed into one mean the same
// in either byte order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tevlan::detail {

inline constexpr std::size_t kWordBytes = sizeof(std::uint64_t);

constexpr std::uint64_t LittleEndian(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
  return word;
}

inline std::uint64_t LoadWord(const char* from) {
  std::uint64_t word = 0;
  std::memcpy(&word, from, sizeof word);
  return LittleEndian(word);
}

// StoreWord writes the eight bytes of `word`, its lowest byte first.
inline void StoreWord(char* to, std::uint64_t word) {
  const std::uint64_t stored = LittleEndian(word);
  std::memcpy(to, &stored, sizeof stored);
}

// BytesBelow gives a word that is zero exactly when none of the eight bytes of `word` lies
// below kLimit. A byte that borrows in the subtraction sets its top bit only where it lay below;
// a byte from 128 up has its top bit set already and is masked out by the complement. A borrow
// can only mark bytes beyond a byte that did lie below, so the answer is exact for the word as a
// whole, though not byte by byte. Several words' marks can be joined with `|` before the one
// test.
template <std::size_t kLimit>
constexpr std::uint64_t BytesBelow(std::uint64_t word) {
  static_assert(kLimit <= 128, "a byte from 128 up is told apart by its top bit");
  constexpr std::uint64_t kEveryByte = 0x0101010101010101U;
  constexpr std::uint64_t kTopBits = 0x8080808080808080U;
  return (word - kEveryByte * kLimit) & ~word & kTopBits;
}

template <std::size_t kLimit>
constexpr bool AnyByteBelow(std::uint64_t word) {
  return BytesBelow<kLimit>(word) != 0;
}

}  // namespace tevlan::detail
