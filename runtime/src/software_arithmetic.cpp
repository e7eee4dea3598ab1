// SPDX-License-Identifier: MIT

#include "runtime/software_arithmetic.hpp"

// MPFR declares its uintmax_t functions when <cstdint> comes first.
#include <cstdint>

#include <mpfr.h>

#include <algorithm>
#include <bit>

#include "runtime/fault.hpp"

namespace tevlan::software {
namespace {

// A significand travels through MPFR as a uintmax_t, which holds 64 bits also where an
// unsigned long has only 32.
static_assert(sizeof(std::uintmax_t) >= sizeof(std::uint64_t));

constexpr mpfr_prec_t kWorkingPrecision = 64;
constexpr mpfr_prec_t kSinglePrecision = 24;
constexpr mpfr_prec_t kDoublePrecision = 53;

// MPFR writes a value as m * 2^e with 0.5 <= m < 1, and with a range [emin, emax] the smallest
// subnormal that mpfr_subnormalize produces is 2^(emin - 1). So a format whose largest binade
// starts at 2^p and whose smallest subnormal is 2^q has the range [q + 1, p + 1].
struct ExponentRange {
  mpfr_exp_t emin;
  mpfr_exp_t emax;
};
constexpr ExponentRange kWorkingRange{-16444, 16384};
constexpr ExponentRange kSingleRange{-148, 128};
constexpr ExponentRange kDoubleRange{-1073, 1024};

// The exponent range is MPFR's own setting: each operation sets the one it needs and gives the
// caller's back, also when it raises a fault.
class RangeGuard {
 public:
  explicit RangeGuard(ExponentRange range) : saved_{mpfr_get_emin(), mpfr_get_emax()} {
    Set(range);
  }
  ~RangeGuard() { Set(saved_); }
  RangeGuard(const RangeGuard&) = delete;
  RangeGuard& operator=(const RangeGuard&) = delete;

  static void Set(ExponentRange range) {
    mpfr_set_emin(range.emin);
    mpfr_set_emax(range.emax);
  }

 private:
  ExponentRange saved_;
};

// The load is exact, because the significand has 64 bits and the value lies in the working
// range.
void Load(mpfr_ptr x, const WorkingParts& w) {
  const int sign = w.negative ? -1 : 1;
  if (w.biased_exponent == fields::kSpecialExponent) {
    if ((w.significand << 1U) == 0) {
      mpfr_set_inf(x, sign);
    } else {
      mpfr_set_nan(x);
    }
    return;
  }
  // A zero significand needs no case of its own: it loads as +0, and the negation gives -0.
  const int exponent = std::max(w.biased_exponent, 1) - fields::kExponentBias - 63;
  mpfr_set_uj_2exp(x, w.significand, exponent, MPFR_RNDN);
  if (w.negative) mpfr_neg(x, x, MPFR_RNDN);
}

// FieldsOf takes a finite value that is already rounded to the working format.
WorkingParts FieldsOf(mpfr_srcptr x) {
  const bool negative = mpfr_signbit(x) != 0;
  if (mpfr_zero_p(x)) return {negative, 0, 0};
  const auto biased = static_cast<int>(mpfr_get_exp(x) - 1 + fields::kExponentBias);
  MPFR_DECL_INIT(scaled, kWorkingPrecision);
  mpfr_abs(scaled, x, MPFR_RNDN);
  if (biased >= 1) {
    mpfr_set_exp(scaled, 64);  // In [2^63, 2^64) the significand is an integer.
    return {negative, biased, static_cast<std::uint64_t>(mpfr_get_uj(scaled, MPFR_RNDN))};
  }
  // A subnormal is a multiple of 2^-16445 below 2^-16382.
  mpfr_mul_2si(scaled, scaled, 16445, MPFR_RNDN);
  return {negative, 0, static_cast<std::uint64_t>(mpfr_get_uj(scaled, MPFR_RNDN))};
}

using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

WorkingParts Rounded(Operation operation, const WorkingParts& a, const WorkingParts& b) {
  const RangeGuard range(kWorkingRange);
  MPFR_DECL_INIT(x, kWorkingPrecision);
  MPFR_DECL_INIT(y, kWorkingPrecision);
  MPFR_DECL_INIT(result, kWorkingPrecision);
  Load(x, a);
  Load(y, b);
  const int ternary = operation(result, x, y, MPFR_RNDN);
  mpfr_subnormalize(result, ternary, MPFR_RNDN);
  if (mpfr_nan_p(result)) RaiseFault(Fault::kInvalidOperation);
  if (mpfr_inf_p(result)) RaiseFault(Fault::kOverflow);
  return FieldsOf(result);
}

// Rounds w into `target`, whose precision is the format's, within the format's range.
// Returns whether the rounded magnitude lies beyond it (an infinity in `target`).
bool RoundToFormat(mpfr_ptr target, const WorkingParts& w, ExponentRange format) {
  const RangeGuard range(kWorkingRange);
  MPFR_DECL_INIT(x, kWorkingPrecision);
  Load(x, w);
  if (!mpfr_regular_p(x)) {  // A zero, an infinity or a NaN has nothing to round.
    mpfr_set(target, x, MPFR_RNDN);
    return mpfr_inf_p(x) != 0;
  }
  const int sign = mpfr_signbit(x) != 0 ? -1 : 1;
  const mpfr_exp_t exponent = mpfr_get_exp(x);
  if (exponent > format.emax) {  // The value is at least 2^emax before rounding.
    mpfr_set_inf(target, sign);
    return true;
  }
  if (exponent < format.emin) {
    // The value lies below the smallest subnormal 2^(emin - 1). More than half of it rounds up
    // to it, and half of it or less rounds to the even zero.
    MPFR_DECL_INIT(half_smallest, 2);
    mpfr_set_ui_2exp(half_smallest, 1, format.emin - 2, MPFR_RNDN);
    if (mpfr_cmpabs(x, half_smallest) > 0) {
      mpfr_set_si_2exp(target, sign, format.emin - 1, MPFR_RNDN);
    } else {
      mpfr_set_zero(target, sign);
    }
    return false;
  }
  // Now x lies within the format's range, so the narrower range may be set around it.
  RangeGuard::Set(format);
  const int ternary = mpfr_set(target, x, MPFR_RNDN);
  mpfr_subnormalize(target, ternary, MPFR_RNDN);
  return mpfr_inf_p(target) != 0;
}

}  // namespace

WorkingParts Add(const WorkingParts& a, const WorkingParts& b) {
  return Rounded(mpfr_add, a, b);
}

WorkingParts Subtract(const WorkingParts& a, const WorkingParts& b) {
  return Rounded(mpfr_sub, a, b);
}

WorkingParts Multiply(const WorkingParts& a, const WorkingParts& b) {
  return Rounded(mpfr_mul, a, b);
}

WorkingParts Divide(const WorkingParts& a, const WorkingParts& b) {
  if (fields::IsZero(b)) {
    RaiseFaults(fields::IsZero(a) ? FaultSet(Fault::kInvalidOperation) | Fault::kZeroDivide
                                  : FaultSet(Fault::kZeroDivide));
  }
  return Rounded(mpfr_div, a, b);
}

std::uint32_t StoreSingle(const WorkingParts& w) {
  MPFR_DECL_INIT(stored, kSinglePrecision);
  if (RoundToFormat(stored, w, kSingleRange)) RaiseFault(Fault::kOverflow);
  if (mpfr_nan_p(stored)) RaiseFault(Fault::kInvalidOperation);
  // The rounded value is a single, so the conversion is exact.
  return std::bit_cast<std::uint32_t>(mpfr_get_flt(stored, MPFR_RNDN));
}

std::int16_t ToSubscript(const WorkingParts& w) {
  const RangeGuard range(kWorkingRange);
  MPFR_DECL_INIT(x, kWorkingPrecision);
  Load(x, w);
  if (mpfr_fits_sshort_p(x, MPFR_RNDN) == 0) RaiseFault(Fault::kInvalidOperation);
  return static_cast<std::int16_t>(mpfr_get_si(x, MPFR_RNDN));
}

double RoundToDouble(const WorkingParts& w) {
  MPFR_DECL_INIT(rounded, kDoublePrecision);
  (void)RoundToFormat(rounded, w, kDoubleRange);
  return mpfr_get_d(rounded, MPFR_RNDN);
}

}  // namespace tevlan::software
