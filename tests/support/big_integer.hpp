// SPDX-License-Identifier: MIT

// A big integer owns a GMP integer, for the exact reference methods of the tests.
#pragma once

#include <gmp.h>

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

}  // namespace tevlan::exact
