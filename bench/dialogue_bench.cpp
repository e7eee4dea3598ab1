// A whole N = 10 dialogue in-process with both streams redirected: what one run computes
// and writes, without the cost of starting a process.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/memory_platform.hpp"
#include "solver/run.hpp"

namespace {

// A diagonally dominant system, so that every pivot step is well defined.
std::string DialogueInput() {
  std::string input = "10\r\n";
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column)
      input += row == column ? "10\r\n" : "1\r\n";
    input += std::to_string(row) + "\r\n";
  }
  return input;
}

void BM_DialogueN10(benchmark::State& state) {
  const std::string input = DialogueInput();
  std::size_t output_bytes = 0;
  for (auto _ : state) {
    tevlan::MemoryPlatform run(tevlan::MemoryPlatform::Redirected(input));
    benchmark::DoNotOptimize(tevlan::RunTevlan(run.platform));
    output_bytes = run.streams.output().size();
  }
  state.counters["output_bytes"] = static_cast<double>(output_bytes);
}
BENCHMARK(BM_DialogueN10);

}  // namespace
