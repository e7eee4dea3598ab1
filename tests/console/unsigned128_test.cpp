// SPDX-License-Identifier: MIT

// The 128-bit integer of the digit generator against GMP and fixed results: the product of two
// 64-bit numbers and the shifts by either route (the compiler's where the target has it, the one
// from 32-bit halves everywhere), the truncated product with a 64-bit factor, the sum's carry.
#include "unsigned128.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>

#include "big_integer.hpp"

namespace tevlan::detail {

// Compares a 128-bit integer made of two 64-bit halves with products that GMP computes and with
// fixed results. SetBig and FromBig carry values between the two forms, and ExactProduct puts them
// together into the reference for the random tests. PrintTo stands outside the unnamed namespace
// because GoogleTest finds it through argument-dependent lookup when it prints a failed
// comparison.
void PrintTo(const Unsigned128& value, std::ostream* out) {
  *out << std::hex << "0x" << value.High() << "_" << value.Low() << std::dec;
}

namespace {

constexpr std::uint64_t kMax = ~std::uint64_t{0};

// GMP's unsigned long may have 32 bits, so every number goes in as 32-bit pieces.
void SetBig(exact::BigInteger& big, std::uint64_t high, std::uint64_t low) {
  // Setting the top piece replaces whatever big held before, so the loop can build on it.
  mpz_set_ui(big.get(), static_cast<unsigned long>(high >> 32U));
  // Each round computes big * 2^32 + piece. For high = 1 and low = 0 the pieces are 0, 1, 0, 0,
  // and the 1 is shifted twice more to end as 2^64.
  for (const std::uint64_t piece : {high & 0xFFFF'FFFFU, low >> 32U, low & 0xFFFF'FFFFU}) {
    mpz_mul_2exp(big.get(), big.get(), 32);
    mpz_add_ui(big.get(), big.get(), static_cast<unsigned long>(piece));
  }
}

Unsigned128 FromBig(const exact::BigInteger& big) {
  exact::BigInteger rest;
  mpz_fdiv_r_2exp(rest.get(), big.get(), 128);  // Only the low 128 bits are kept.
  std::uint64_t halves[2] = {};
  // The low half comes out first, because each round takes the lowest bits left in rest.
  for (std::uint64_t& half : halves) {
    for (unsigned at = 0; at < 64; at += 16) {
      // Sixteen bits at a time fit an unsigned long of any width. The widening to 64 bits must
      // come before the shift, which goes up to 48.
      half |= std::uint64_t{mpz_fdiv_ui(rest.get(), 1UL << 16U)} << at;
      mpz_fdiv_q_2exp(rest.get(), rest.get(), 16);
    }
  }
  return {halves[1], halves[0]};
}

// The full product can have 192 bits. FromBig reduces it modulo 2^128, which is the truncation
// expected of operator*.
Unsigned128 ExactProduct(Unsigned128 x, std::uint64_t factor) {
  exact::BigInteger a;
  exact::BigInteger b;
  SetBig(a, x.High(), x.Low());
  SetBig(b, 0, factor);
  mpz_mul(a.get(), a.get(), b.get());
  return FromBig(a);
}

struct ProductCase {
  std::uint64_t a;
  std::uint64_t b;
  Unsigned128 product;
};

TEST(Unsigned128, ProductsOfTwo64BitNumbersByBothRoutes) {
  // For example, kMax * kMax = 2^128 - 2^65 + 1, so the high half is kMax - 1 and the low half is
  // 1.
  const ProductCase cases[] = {
      {0, kMax, {0, 0}},
      {1, kMax, {0, kMax}},
      {kMax, kMax, {kMax - 1, 1}},
      {kMax, 2, {1, kMax - 1}},
      {std::uint64_t{1} << 63U, 2, {1, 0}},
      {0x1'0000'0000ULL, 0x1'0000'0000ULL, {1, 0}},
      {0xFFFF'FFFFULL, 0xFFFF'FFFFULL, {0, 0xFFFF'FFFE'0000'0001ULL}},
      {0xCCCC'CCCC'CCCC'CCCDULL, 10, {8, 2}},
      {922, 10'000'000'000'000'000ULL, {0, 9'220'000'000'000'000'000ULL}},
      {0x8000'0000'FFFF'FFFFULL,
       0xFFFF'FFFF'8000'0000ULL,
       {0x8000'0000'BFFF'FFFEULL, 0x8000'0000'8000'0000ULL}},
  };
  for (const ProductCase& c : cases) {
    EXPECT_EQ(Unsigned128::Product(c.a, c.b), c.product) << std::hex << c.a << " * " << c.b;
    EXPECT_EQ(Unsigned128::PortableProduct(c.a, c.b), c.product) << std::hex << c.a << " * " << c.b;
    // This checks the reference itself against the fixed results, since the random loops rely on
    // it.
    EXPECT_EQ(ExactProduct(Unsigned128(c.a), c.b), c.product) << std::hex << c.a << " * " << c.b;
  }
  // Random operands, with their halves often all ones or zero, where carries are found wrong.
  std::mt19937_64 random(20);
  const auto operand = [&] {
    const std::uint64_t value = random();
    switch (random() % 4) {
      case 0:
        return value | 0xFFFF'FFFFU;
      case 1:
        // The complement is taken on a 64-bit value. On a 32-bit one it would be 0 and clear the
        // whole operand.
        return value & ~std::uint64_t{0xFFFF'FFFFU};
      default:
        return value;
    }
  };
  for (int i = 0; i < 100'000; ++i) {
    // Two separate statements fix the order of the draws, so the seed gives the same pairs
    // everywhere.
    const std::uint64_t a = operand();
    const std::uint64_t b = operand();
    const Unsigned128 exact = ExactProduct(Unsigned128(a), b);
    ASSERT_EQ(Unsigned128::Product(a, b), exact) << std::hex << a << " * " << b;
    ASSERT_EQ(Unsigned128::PortableProduct(a, b), exact) << std::hex << a << " * " << b;
  }
}

TEST(Unsigned128, ProductWithA64BitFactorKeepsTheLow128Bits) {
  std::mt19937_64 random(128);
  for (int i = 0; i < 20'000; ++i) {
    // Shifting by 0 to 63 varies the bit length, so both products that fit and products that
    // overflow occur.
    const Unsigned128 x{random() >> (random() % 64), random()};
    const std::uint64_t factor = random() >> (random() % 64);
    ASSERT_EQ(x * factor, ExactProduct(x, factor)) << std::hex << factor;
  }
  // (2^128 - 1) * 2 loses its top bit and leaves 2^128 - 2.
  EXPECT_EQ((Unsigned128{kMax, kMax} * 2), (Unsigned128{kMax, kMax - 1}));
}

TEST(Unsigned128, SumsCarryIntoTheHighHalf) {
  struct Case {
    Unsigned128 x;
    Unsigned128 y;
    Unsigned128 sum;
  };
  // In the second case the low halves add up to 2^65 - 2, which is a carry of 1 and a low half of
  // kMax - 1. The last case wraps around to zero.
  const Case cases[] = {
      {{0, kMax}, Unsigned128(1), {1, 0}},
      {{0, kMax}, {0, kMax}, {1, kMax - 1}},
      {{5, 1}, {7, 2}, {12, 3}},
      {{kMax, kMax}, Unsigned128(1), {0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.x + c.y, c.sum);
}

TEST(Unsigned128, ShiftsMoveBitsAcrossTheHalves) {
  struct Case {
    unsigned count;
    Unsigned128 left;
    Unsigned128 right;
  };
  const Unsigned128 value{0x0123'4567'89AB'CDEFULL, 0xFEDC'BA98'7654'3210ULL};
  // Counts 0 and 64 matter because shifting a 64-bit half by 64 is undefined in C++, so code
  // working on halves needs separate paths there. At 72 the low half moves up whole and then 8
  // bits further.
  const Case cases[] = {
      {0, value, value},
      {4,
       {0x1234'5678'9ABC'DEFFULL, 0xEDCB'A987'6543'2100ULL},
       {0x0012'3456'789A'BCDEULL, 0xFFED'CBA9'8765'4321ULL}},
      {63, {0xFF6E'5D4C'3B2A'1908ULL, 0}, {0, 0x0246'8ACF'1357'9BDFULL}},
      {64, {0xFEDC'BA98'7654'3210ULL, 0}, {0, 0x0123'4567'89AB'CDEFULL}},
      {72, {0xDCBA'9876'5432'1000ULL, 0}, {0, 0x0001'2345'6789'ABCDULL}},
      {127, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(value << c.count, c.left) << "count " << c.count;
    EXPECT_EQ(value >> c.count, c.right) << "count " << c.count;
    EXPECT_EQ(Unsigned128::PortableShiftLeft(value, c.count), c.left) << "count " << c.count;
    EXPECT_EQ(Unsigned128::PortableShiftRight(value, c.count), c.right) << "count " << c.count;
  }
  // At count 127 the table's value gives zero both ways, so a single bit is sent from end to end
  // here.
  EXPECT_EQ(Unsigned128(1) << 127U, (Unsigned128{std::uint64_t{1} << 63U, 0}));
  EXPECT_EQ((Unsigned128{std::uint64_t{1} << 63U, 0}) >> 127U, Unsigned128(1));
}

TEST(Unsigned128, OrderIsTheHighHalfFirst) {
  // The largest low half still ranks below a high half of 1.
  EXPECT_LT(Unsigned128(kMax), (Unsigned128{1, 0}));
  EXPECT_LT((Unsigned128{1, 0}), (Unsigned128{1, 1}));
  EXPECT_GT((Unsigned128{2, 0}), (Unsigned128{1, kMax}));
}

}  // namespace
}  // namespace tevlan::detail
