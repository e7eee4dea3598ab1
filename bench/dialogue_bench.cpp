// SPDX-License-Identifier: MIT

// This measures a whole N = 10 dialogue in-process with both streams redirected, so that it
// shows what one run computes and writes without the cost of starting a process.
#include <benchmark/benchmark.h>

#include <string>

#include "long_dialogue.hpp"
#include "platform/memory_platform.hpp"
#include "solver/run.hpp"

namespace {

void BM_DialogueN10(benchmark::State& state) {
  const std::string input = tevlan::testing::TenEquations("\r\n");
  std::size_t output_bytes = 0;
  for ([[maybe_unused]] auto _ : state) {
    tevlan::MemoryPlatform run(tevlan::MemoryPlatform::Redirected(input));
    benchmark::DoNotOptimize(tevlan::RunTevlan(run.platform));
    output_bytes = run.streams.output().size();
  }
  state.counters["output_bytes"] = static_cast<double>(output_bytes);
}
BENCHMARK(BM_DialogueN10);

}  // namespace
