// SPDX-License-Identifier: MIT

// These measure number text and number scanning against the standard library's conversions,
// on the same inputs and side by side in one run.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/number_scan.hpp"
#include "console/number_text.hpp"
#include "runtime/fp_environment.hpp"

namespace {

constexpr std::size_t kSampleSize = 1'000'000;

// The sample is random finite bit patterns of both signs, subnormals included, and a fixed seed
// makes it the same for every run.
const std::vector<float>& RandomSingles() {
  // Built on the first call and kept, so both formatting benchmarks read the same values.
  static const std::vector<float> values = [] {
    // The seed is fixed and the standard defines this generator's sequence, so the sample repeats
    // from run to run.
    std::mt19937 random(20261222);
    std::vector<float> v;
    v.reserve(kSampleSize);
    while (v.size() < kSampleSize) {
      // The generator's result type may be wider than 32 bits, and bit_cast needs equal sizes.
      const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      // Infinities and NaNs, one pattern in 256, are dropped, so the loop counts values kept
      // rather than draws.
      if (std::isfinite(f)) v.push_back(f);
    }
    return v;
  }();
  return values;
}

// The texts have 9 significant digits, which is enough to give each single back.
const std::vector<std::string>& NineDigitTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    t.reserve(kSampleSize);
    for (float f : RandomSingles()) {
      std::array<char, 32> buffer{};
      // One digit before the point and eight after make nine; the longest text, such as
      // -1.17549435e-38, has 15 characters.
      const int n = std::snprintf(buffer.data(), buffer.size(), "%.8e", static_cast<double>(f));
      t.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    }
    return t;
  }();
  return texts;
}

void BM_FormatSingle(benchmark::State& state) {
  tevlan::FpReset();  // The benchmark works under the control setting of every run.
  const auto& values = RandomSingles();
  std::size_t i = 0;
  for ([[maybe_unused]] auto _ : state) {
    const tevlan::NumberText text = tevlan::FormatSingle(tevlan::single::FromFloat(values[i]));
    benchmark::DoNotOptimize(text);
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatSingle);

void BM_ToCharsFloat7(benchmark::State& state) {
  const auto& values = RandomSingles();
  std::array<char, 32> buffer{};
  std::size_t i = 0;
  for ([[maybe_unused]] auto _ : state) {
    // Precision 7 matches kSingleDigits, so both formatters work to the same number of significant
    // digits.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), values[i],
                                      std::chars_format::general, 7);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::DoNotOptimize(buffer);
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToCharsFloat7);

void BM_ScanField(benchmark::State& state) {
  tevlan::FpReset();  // The benchmark works under the control setting of every run.
  const auto& texts = NineDigitTexts();
  std::size_t i = 0;
  for ([[maybe_unused]] auto _ : state) {
    std::size_t position = 0;
    const tevlan::ScanResult result =
        tevlan::ScanField(texts[i], position, tevlan::TypeCode::kSingle);
    benchmark::DoNotOptimize(result);
    if (++i == texts.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanField);

void BM_FromCharsFloat(benchmark::State& state) {
  const auto& texts = NineDigitTexts();
  std::size_t i = 0;
  for ([[maybe_unused]] auto _ : state) {
    float value = 0;
    const std::string& text = texts[i];
    // Takes the same texts as ScanField; from_chars accepts no leading plus sign, and "%.8e"
    // writes none.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::DoNotOptimize(value);
    if (++i == texts.size()) i = 0;
  }
  // One conversion an iteration, so the item rate reads as conversions per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FromCharsFloat);

}  // namespace
