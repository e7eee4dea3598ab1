// SPDX-License-Identifier: MIT

// A word of eight text bytes holds the first byte lowest on every machine: loaded and stored
// against fixed byte strings, and the marks of the low-byte test at the bytes that lie below.
#include "byte_words.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tevlan::detail {
namespace {

struct WordCase {
  std::string_view bytes;  // Eight of them.
  std::uint64_t word;
};

constexpr WordCase kWords[] = {
    {std::string_view("\x01\x02\x03\x04\x05\x06\x07\x08", 8), 0x0807060504030201ULL},
    {"12345678", 0x3837363534333231ULL},
    {std::string_view("\xFF\0\0\0\0\0\0\x80", 8), 0x80000000000000FFULL},
};

TEST(ByteWords, LoadAndStoreTakeTheFirstByteLowest) {
  for (const WordCase& c : kWords) {
    EXPECT_EQ(LoadWord(c.bytes.data()), c.word) << c.bytes;
    std::array<char, 10> stored{};
    stored.fill('#');
    StoreWord(stored.data() + 1, c.word);
    std::string expected(1, '#');
    expected.append(c.bytes).push_back('#');
    EXPECT_EQ(std::string(stored.data(), stored.size()), expected);
  }
  // A load from any place of a text, aligned or not.
  const std::string_view text = "abcdefghijkl";
  for (std::size_t at = 0; at + kWordBytes <= text.size(); ++at) {
    std::uint64_t expected = 0;
    for (std::size_t k = kWordBytes; k-- > 0;)
      expected = expected << 8U | static_cast<unsigned char>(text[at + k]);
    EXPECT_EQ(LoadWord(text.data() + at), expected) << "at " << at;
  }
}

TEST(ByteWords, MarksFallOnTheBytesBelowTheLimit) {
  const struct {
    std::string_view bytes;
    std::uint64_t marks;  // Of BytesBelow<32>.
  } cases[] = {
      {"abcdefgh", 0},
      {std::string_view("ab\x01"
                        "defgh",
                        8),
       0x0000000000800000ULL},
      {std::string_view("\x1F"
                        "bcdefg\x1F",
                        8),
       0x8000000000000080ULL},
      {std::string_view(" \x7F\x80\xFF"
                        "ABCD",
                        8),
       0},
      {std::string_view("\0\0\0\0\0\0\0\0", 8), 0x8080808080808080ULL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BytesBelow<32>(LoadWord(c.bytes.data())), c.marks) << c.bytes;
    EXPECT_EQ(AnyByteBelow<32>(LoadWord(c.bytes.data())), c.marks != 0) << c.bytes;
  }
}

}  // namespace
}  // namespace tevlan::detail
