// SPDX-License-Identifier: MIT

#include "solution_reference.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include <mpfr.h>

namespace tevlan::reference {

namespace {

// Owns one MPFR number from init to clear. Copying is deleted because a copied mpfr_t would share
// its digits with the original and be cleared twice. The precision given here decides the
// rounding, since MPFR rounds each result to the precision of its destination.
class Mpfr {
 public:
  explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  ~Mpfr() { mpfr_clear(value_); }
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

// Each operation rounds to 64 bits first and Store then rounds to 24. The two steps can give a
// different single than one direct rounding would, so they must stay separate.
constexpr mpfr_prec_t kWorkingBits = 64;
constexpr mpfr_prec_t kSingleBits = 24;

// Thrown from within the arithmetic to leave the nested loops of Reduce, which catches it and
// hands the fault back as a value.
struct StoreFault {
  ReductionFault fault;
};

// The store of a working result: 24 bits, the overflow fault at 2^128 and above.
float Store(mpfr_ptr working) {
  Mpfr stored(kSingleBits);
  mpfr_set(stored.get(), working, MPFR_RNDN);
  // Zero is handled first, because MPFR defines no exponent for it, and its sign is kept.
  if (mpfr_zero_p(stored.get()) != 0) return mpfr_signbit(stored.get()) != 0 ? -0.0F : 0.0F;
  // MPFR takes the significand from [1/2, 1), so 1.0 has exponent 1, and an exponent above 128
  // means a magnitude of at least 2^128. The test follows the rounding to 24 bits, so a value just
  // below 2^128 that rounds up to it overflows too. The least normal single, 2^-126, has exponent
  // -125.
  if (mpfr_get_exp(stored.get()) > 128) throw StoreFault{{6, "overflow"}};
  // The cases stay clear of the subnormals, whose rounding this reference does not model.
  EXPECT_GE(mpfr_get_exp(stored.get()), -125) << "a subnormal store";
  return mpfr_get_flt(stored.get(), MPFR_RNDN);
}

// Zero divisors are sorted out before MPFR sees them, as it would return a NaN or an infinity and
// not a fault. A negative zero compares equal to 0 and takes the same path.
float Quotient(float dividend, float divisor) {
  if (divisor == 0) {
    throw StoreFault{dividend == 0 ? ReductionFault{6, "invalid operation"}
                                   : ReductionFault{11, "division by zero"}};
  }
  Mpfr result(kWorkingBits);
  mpfr_set_flt(result.get(), dividend, MPFR_RNDN);
  Mpfr right(kWorkingBits);
  mpfr_set_flt(right.get(), divisor, MPFR_RNDN);
  mpfr_div(result.get(), result.get(), right.get(), MPFR_RNDN);
  return Store(result.get());
}

// Computes minuend - multiplicand * multiplier. The product of two 24-bit values needs at most 48
// bits, so it is exact in 64. Rounding happens in the subtraction and again in the store.
float DifferenceOfProduct(float minuend, float multiplicand, float multiplier) {
  Mpfr product(kWorkingBits);
  Mpfr right(kWorkingBits);
  mpfr_set_flt(product.get(), multiplicand, MPFR_RNDN);
  mpfr_set_flt(right.get(), multiplier, MPFR_RNDN);
  mpfr_mul(product.get(), product.get(), right.get(), MPFR_RNDN);
  Mpfr result(kWorkingBits);
  mpfr_set_flt(result.get(), minuend, MPFR_RNDN);
  mpfr_sub(result.get(), result.get(), product.get(), MPFR_RNDN);
  return Store(result.get());
}

// [A | b] times 2^scale, the least power of two that makes every entry an integer.
struct IntegerAugmented {
  // n rows of n + 1 columns, with b as column n.
  std::vector<std::vector<mpz_class>> m;
  unsigned long scale = 0;
};

// The denominator of a float is a power of two, 2^s, which has s + 1 binary digits, hence the - 1.
// An entry 0.25 has denominator 4 with three digits and gives s = 2. The largest s over A and b
// serves all entries, so that one common factor relates the integers to the system.
IntegerAugmented ScaledToIntegers(const System& system) {
  const std::size_t n = system.n();
  std::vector<std::vector<mpq_class>> exact(n);
  unsigned long scale = 0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k <= n; ++k) {
      exact[i].emplace_back(static_cast<double>(k < n ? system.a[i][k] : system.b[i]));
      scale = std::max(scale, static_cast<unsigned long>(
                                  mpz_sizeinbase(exact[i].back().get_den_mpz_t(), 2) - 1));
    }
  }
  std::vector<std::vector<mpz_class>> scaled(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (const mpq_class& value : exact[i]) {
      mpq_class times = value;
      mpq_mul_2exp(times.get_mpq_t(), times.get_mpq_t(), scale);
      EXPECT_EQ(times.get_den(), 1);
      scaled[i].push_back(times.get_num());
    }
  }
  return {scaled, scale};
}

// The determinant of m's rows 0..size-1 at the given columns, by expansion along the last
// row, every minor of the leading rows computed once for its set of columns.
mpz_class Determinant(const std::vector<std::vector<mpz_class>>& m,
                      const std::vector<std::size_t>& columns) {
  const std::size_t size = columns.size();
  // The empty determinant is 1. CofactorInverse relies on this for a system of one unknown, whose
  // only cofactor has no rows or columns.
  if (size == 0) return 1;
  // minors[set]: the determinant of rows 0..popcount(set)-1 at the columns in `set`.
  std::vector<mpz_class> minors(std::size_t{1} << size);
  minors[0] = 1;
  // Bit c of a set stands for position c in `columns`, not for a column of m. Taking a bit away
  // gives a smaller number, so counting upward ensures that every minor needed is ready. Ten
  // columns take 1024 sets in place of 10! products.
  for (std::size_t set = 1; set < minors.size(); ++set) {
    const auto row = static_cast<std::size_t>(__builtin_popcountll(set)) - 1;
    mpz_class sum = 0;
    for (std::size_t c = 0; c < size; ++c) {
      if ((set & (std::size_t{1} << c)) == 0) continue;
      // (-1)^(row + position of c in the set), and row + position has the parity of the
      // number of columns after c.
      const auto later = static_cast<std::size_t>(__builtin_popcountll(set >> (c + 1)));
      // For two columns, the set {0, 1} expands along row 1. Column 0 has one column after it and
      // gives -m[1][0] m[0][1], and column 1 has none and gives +m[1][1] m[0][0].
      const int term_sign = later % 2 == 0 ? 1 : -1;
      sum += term_sign * m[row][columns[c]] * minors[set & ~(std::size_t{1} << c)];
    }
    minors[set] = sum;
  }
  return minors.back();
}

// The determinant of m without row `skip_row` (none where it is m's size) at `columns`.
mpz_class DeterminantWithout(const std::vector<std::vector<mpz_class>>& m, std::size_t skip_row,
                             const std::vector<std::size_t>& columns) {
  // The rows left over must be as many as the columns given, since Determinant takes its size from
  // the columns alone.
  std::vector<std::vector<mpz_class>> rows;
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (i != skip_row) rows.push_back(m[i]);
  }
  return Determinant(rows, columns);
}

}  // namespace

// Works on copies of the system: forward steps make each pivot 1 and clear the column below it,
// then backward steps clear above. The result holds x or a fault, never both, and the largest
// magnitude covers the entries of A but not b.
Reduction Reduce(const System& system, bool partial_pivoting) {
  const std::size_t n = system.n();
  std::vector<std::vector<float>> a = system.a;
  std::vector<float> b = system.b;
  Reduction reduction;
  for (const auto& row : a) {
    for (float value : row)
      reduction.largest_forward_magnitude =
          std::max(reduction.largest_forward_magnitude, std::fabs(value));
  }
  const auto into_a = [&](std::size_t i, std::size_t k, float value, bool forward) {
    a[i][k] = value;
    if (forward)
      reduction.largest_forward_magnitude =
          std::max(reduction.largest_forward_magnitude, std::fabs(value));
  };
  try {
    for (std::size_t j = 0; j < n; ++j) {
      // The strict comparison keeps the first of equal candidates. Whole rows are exchanged
      // together with their b, and columns are not, so the unknowns keep their order.
      if (partial_pivoting) {
        std::size_t largest = j;
        for (std::size_t r = j + 1; r < n; ++r) {
          if (std::fabs(a[r][j]) > std::fabs(a[largest][j])) largest = r;
        }
        std::swap(a[j], a[largest]);
        std::swap(b[j], b[largest]);
      }
      // The pivot is copied because the loop overwrites a[j][j] with 1 at k = j, and the later
      // columns and b still need the old value. A zero pivot already faults at k = 0, where the
      // dividend is zero too.
      const float pivot = a[j][j];
      for (std::size_t k = 0; k < n; ++k)
        into_a(j, k, Quotient(a[j][k], pivot), true);
      b[j] = Quotient(b[j], pivot);
      for (std::size_t i = j + 1; i < n; ++i) {
        // Copied for the same reason: the loop turns a[i][j] into 0 before b[i] is updated with
        // it.
        const float multiplier = a[i][j];
        for (std::size_t k = 0; k < n; ++k)
          into_a(i, k, DifferenceOfProduct(a[i][k], a[j][k], multiplier), true);
        b[i] = DifferenceOfProduct(b[i], b[j], multiplier);
      }
    }
    // The index is unsigned, so it is tested before it is decremented, which runs j from n - 1
    // down to 0. Stores in this phase pass false and do not count toward the largest forward
    // magnitude.
    for (std::size_t j = n; j-- > 0;) {
      for (std::size_t i = 0; i < j; ++i) {
        const float multiplier = a[i][j];
        for (std::size_t k = 0; k < n; ++k)
          into_a(i, k, DifferenceOfProduct(a[i][k], a[j][k], multiplier), false);
        b[i] = DifferenceOfProduct(b[i], b[j], multiplier);
      }
    }
    // A has been reduced to the identity, so b now holds the solution. A fault skips this line and
    // leaves x empty.
    reduction.x = b;
  } catch (const StoreFault& fault) {
    reduction.fault = fault.fault;
  }
  return reduction;
}

// Each unknown is the determinant with b in place of its column, over that of A. For {{2, 1}, {1,
// 3}} and b = {3, 5} these are 4 / 5 and 7 / 5. A zero determinant is exact here, so an empty
// result means that the matrix really is singular.
std::optional<std::vector<mpq_class>> CramerSolution(const System& system) {
  const std::size_t n = system.n();
  const std::vector<std::vector<mpz_class>> m = ScaledToIntegers(system).m;
  std::vector<std::size_t> columns(n);
  for (std::size_t k = 0; k < n; ++k)
    columns[k] = k;
  const mpz_class determinant = Determinant(m, columns);
  if (determinant == 0) return std::nullopt;
  // The common scale of the integers cancels in each quotient.
  std::vector<mpq_class> x;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::size_t> replaced = columns;
    replaced[i] = n;  // b in place of column i
    x.emplace_back(Determinant(m, replaced), determinant);
    // Brings the fraction to lowest terms with a positive denominator, as GMP expects of a
    // rational. A quotient -1 / -1 becomes 1, which the expected text then prints as "1".
    x.back().canonicalize();
  }
  return x;
}

std::optional<std::vector<std::vector<mpq_class>>> CofactorInverse(const System& system) {
  const std::size_t n = system.n();
  const auto [m, scale] = ScaledToIntegers(system);
  std::vector<std::size_t> columns(n);
  for (std::size_t k = 0; k < n; ++k)
    columns[k] = k;
  const mpz_class determinant = Determinant(m, columns);
  if (determinant == 0) return std::nullopt;
  std::vector<std::vector<mpq_class>> inverse(n, std::vector<mpq_class>(n));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      // Row j and column i are left out for element (i, j), which builds in the transposition of
      // the cofactors. Column n, which holds b, is never listed.
      std::vector<std::size_t> without_i;
      for (std::size_t k = 0; k < n; ++k) {
        if (k != i) without_i.push_back(k);
      }
      // inverse(i, j) = (-1)^(i+j) det(A without row j and column i) / det(A)
      mpz_class cofactor = DeterminantWithout(m, j, without_i);
      if ((i + j) % 2 != 0) cofactor = -cofactor;
      // m is 2^scale A, so A^-1 is 2^scale times m^-1.
      inverse[i][j] = mpq_class(cofactor, determinant);
      // The fraction has to be canonical before mpq_mul_2exp, which works on canonical operands.
      // The scale may be larger than A alone needs, because b counts toward it, but the same power
      // is in m and cancels.
      inverse[i][j].canonicalize();
      mpq_mul_2exp(inverse[i][j].get_mpq_t(), inverse[i][j].get_mpq_t(), scale);
    }
  }
  return inverse;
}

// Rounds once, with ties to even. A value beyond the singles comes back as an infinity, which the
// callers test for. Zero skips the range check because it has no exponent.
float NearestFloat(const mpq_class& value) {
  Mpfr rounded(kSingleBits);
  mpfr_set_q(rounded.get(), value.get_mpq_t(), MPFR_RNDN);
  if (mpfr_zero_p(rounded.get()) == 0) {
    EXPECT_GE(mpfr_get_exp(rounded.get()), -125) << "a subnormal nearest single";
  }
  return mpfr_get_flt(rounded.get(), MPFR_RNDN);
}

double NearestDoubleOf(const mpq_class& value) {
  // 53 bits are the significand of a double, so the rounding happens in mpfr_set_q and the
  // conversion below changes nothing for values in the normal range.
  Mpfr rounded(53);
  mpfr_set_q(rounded.get(), value.get_mpq_t(), MPFR_RNDN);
  return mpfr_get_d(rounded.get(), MPFR_RNDN);
}

}  // namespace tevlan::reference
