// SPDX-License-Identifier: MIT

#include "solution_record.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "exact_values.hpp"
#include "json_text.hpp"
#include "solution_figures.hpp"

namespace tevlan::trace {

namespace {

// The figures of a complete system are computed once and then written, key by key, as one JSON
// object. A figure that does not exist is written as null under its key instead of being left out,
// so each solution record has the same keys. Rationals and singles go in as strings, and ratios as
// numbers.
constexpr std::string_view kNull = "null";

std::string Rationals(const std::optional<RationalVector>& values, std::size_t n) {
  if (!values) return std::string(kNull);
  // The values are quoted because a fraction such as 1/3 has no exact JSON number.
  return JsonArray(n, [&](std::size_t i) { return JsonString(RationalText((*values)[i])); });
}

std::string Singles(const std::optional<SingleVector>& values, std::size_t n) {
  if (!values) return std::string(kNull);
  return JsonArray(n, [&](std::size_t i) { return JsonString(SingleHex((*values)[i])); });
}

// The ratio is written as the nearest double, or null when there is none or it is beyond the
// doubles.
std::string Ratio(const std::optional<mpq_class>& ratio) {
  if (!ratio) return std::string(kNull);
  const std::optional<double> nearest = NearestDouble(*ratio);
  return nearest ? DoubleNumber(*nearest) : std::string(kNull);
}

std::string NearestSingles(const std::optional<RationalVector>& exact, std::size_t n) {
  if (!exact) return std::string(kNull);
  // A value without a nearest single becomes null in its own place, so the array keeps its n
  // entries and the others stay aligned with the unknowns. A bare null in place of the array means
  // that there is no exact solution at all.
  return JsonArray(n, [&](std::size_t i) {
    const std::optional<single> nearest = NearestSingle((*exact)[i]);
    return nearest ? JsonString(SingleHex(*nearest)) : std::string(kNull);
  });
}

std::string UlpsFromNearest(const std::optional<SingleVector>& computed,
                            const std::optional<RationalVector>& exact, std::size_t n) {
  // The count needs both vectors, so it is null for a singular system and for a run that ended
  // before X was copied.
  if (!computed || !exact) return std::string(kNull);
  return JsonArray(n, [&](std::size_t i) {
    // The count starts from the nearest single and not from the exact value, because the exact
    // value itself need not be a single.
    const std::optional<single> nearest = NearestSingle((*exact)[i]);
    return nearest ? std::to_string(SinglesBetween(*nearest, (*computed)[i])) : std::string(kNull);
  });
}

std::string Fault(const std::optional<PivotingFault>& fault) {
  if (!fault) return std::string(kNull);
  // The error code goes in as a bare number and the cause as a quoted string.
  return JsonObject()
      .Json("error", std::to_string(fault->error.value()))
      .String("cause", fault->cause)
      .Text();
}

}  // namespace

std::string SolutionRecord(const SolutionInputs& inputs) {
  const std::size_t n = inputs.system.n;
  const SolutionFigures figures = ComputeSolutionFigures(inputs);
  // The inner object is finished as text first, because Json puts ready JSON in as it stands,
  // while String would quote it.
  const std::string pivoting = JsonObject()
                                   .Json("computed", Singles(figures.pivoting.computed, n))
                                   .Json("fault", Fault(figures.pivoting.fault))
                                   .Json("forward_error", Ratio(figures.pivoting_forward_error))
                                   .Text();
  return JsonObject()
      .String("record", "solution")
      .String("status", figures.exact ? "unique" : "singular")
      .Json("exact", Rationals(figures.exact, n))
      .Json("nearest", NearestSingles(figures.exact, n))
      .Json("computed", Singles(inputs.computed, n))
      .Json("ulps_from_nearest", UlpsFromNearest(inputs.computed, figures.exact, n))
      .Json("residual", Rationals(figures.residual, n))
      .Json("backward_error", Ratio(figures.backward_error))
      .Json("forward_error", Ratio(figures.forward_error))
      .Json("condition", Ratio(figures.condition))
      .Json("growth", Ratio(figures.growth))
      .Json("pivoting", pivoting)
      .Text();
}

}  // namespace tevlan::trace
