#include "solution_record.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "exact_values.hpp"
#include "solution_figures.hpp"

namespace tevlan::trace {

namespace {

constexpr std::string_view kNull = "null";

// Every text quoted here is a rational or hex digits: nothing needs an escape.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// [element(1),...,element(n)]
template <typename Element>
std::string Array(std::size_t n, Element element) {
  std::string text = "[";
  for (std::size_t i = 1; i <= n; ++i) {
    if (i > 1) text += ',';
    text += element(i);
  }
  text += ']';
  return text;
}

std::string Rationals(const std::optional<RationalVector>& values, std::size_t n) {
  if (!values) return std::string(kNull);
  return Array(n, [&](std::size_t i) { return Quoted(RationalText((*values)[i])); });
}

std::string Singles(const std::optional<SingleVector>& values, std::size_t n) {
  if (!values) return std::string(kNull);
  return Array(n, [&](std::size_t i) { return Quoted(SingleHex((*values)[i])); });
}

// The double nearest to the ratio; null where there is none or it is beyond the doubles.
std::string Ratio(const std::optional<mpq_class>& ratio) {
  if (!ratio) return std::string(kNull);
  const std::optional<double> nearest = NearestDouble(*ratio);
  return nearest ? DoubleNumber(*nearest) : std::string(kNull);
}

std::string NearestSingles(const std::optional<RationalVector>& exact, std::size_t n) {
  if (!exact) return std::string(kNull);
  return Array(n, [&](std::size_t i) {
    const std::optional<single> nearest = NearestSingle((*exact)[i]);
    return nearest ? Quoted(SingleHex(*nearest)) : std::string(kNull);
  });
}

std::string UlpsFromNearest(const std::optional<SingleVector>& computed,
                            const std::optional<RationalVector>& exact, std::size_t n) {
  if (!computed || !exact) return std::string(kNull);
  return Array(n, [&](std::size_t i) {
    const std::optional<single> nearest = NearestSingle((*exact)[i]);
    return nearest ? std::to_string(SinglesBetween(*nearest, (*computed)[i])) : std::string(kNull);
  });
}

std::string Fault(const std::optional<PivotingFault>& fault) {
  if (!fault) return std::string(kNull);
  return R"({"error":)" + std::to_string(fault->error) + R"(,"cause":)" + Quoted(fault->cause) +
         "}";
}

}  // namespace

std::string SolutionRecord(const SolutionInputs& inputs) {
  const std::size_t n = inputs.system.n;
  const SolutionFigures figures = ComputeSolutionFigures(inputs);
  std::string record = R"({"record":"solution","status":)";
  record += figures.exact ? R"("unique")" : R"("singular")";
  record += R"(,"exact":)" + Rationals(figures.exact, n);
  record += R"(,"nearest":)" + NearestSingles(figures.exact, n);
  record += R"(,"computed":)" + Singles(inputs.computed, n);
  record += R"(,"ulps_from_nearest":)" + UlpsFromNearest(inputs.computed, figures.exact, n);
  record += R"(,"residual":)" + Rationals(figures.residual, n);
  record += R"(,"backward_error":)" + Ratio(figures.backward_error);
  record += R"(,"forward_error":)" + Ratio(figures.forward_error);
  record += R"(,"condition":)" + Ratio(figures.condition);
  record += R"(,"growth":)" + Ratio(figures.growth);
  record += R"(,"pivoting":{"computed":)" + Singles(figures.pivoting.computed, n);
  record += R"(,"fault":)" + Fault(figures.pivoting.fault);
  record += R"(,"forward_error":)" + Ratio(figures.pivoting_forward_error);
  record += "}}";
  return record;
}

}  // namespace tevlan::trace
