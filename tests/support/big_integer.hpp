// SPDX-License-Identifier: MIT

// A big integer owns a GMP integer, for the exact reference methods of the tests.
#pragma once

#include <gmp.h>

#include <cstdint>

namespace tevlan::exact {

class BigInteger {
 public:
  BigInteger() { mpz_init(value_); }
  explicit BigInteger(unsigned long n) { mpz_init_set_ui(value_, n); }
  ~BigInteger() { mpz_clear(value_); }
  BigInteger(const BigInteger&) = delete;
  BigInteger& operator=(const BigInteger&) = delete;

  mpz_ptr get() { return value_; }
  [[nodiscard]] mpz_srcptr get() const { return value_; }

 private:
  mpz_t value_;
};

// GMP's unsigned long has 32 bits on 32-bit targets, so 64-bit numbers go in and out as words
// of their own, in the machine's byte order either way.
inline void SetUnsigned64(mpz_ptr to, std::uint64_t value) {
  mpz_import(to, 1, 1, sizeof value, 0, 0, &value);
}

// The value must lie below 2^64.
inline std::uint64_t GetUnsigned64(mpz_srcptr from) {
  std::uint64_t value = 0;
  mpz_export(&value, nullptr, 1, sizeof value, 0, 0, from);
  return value;
}

}  // namespace tevlan::exact
