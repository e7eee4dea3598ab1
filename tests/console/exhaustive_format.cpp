// SPDX-License-Identifier: MIT

// This program checks every finite single against the exact reference: all 2^32 bit patterns less
// the NaNs and infinities, shared out in chunks over every hardware thread. It prints each
// disagreement's bit pattern, then the count checked, the disagreements and the time, and exits 1
// on any disagreement.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/number_text.hpp"
#include "exact_format.hpp"
#include "runtime/single.hpp"

namespace {

// The count is 64-bit because 2^32 itself does not fit in 32 bits.
constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32U;
constexpr std::uint64_t kChunk = std::uint64_t{1} << 20U;
// 2^32 / 2^20 = 4096 with no remainder, so the chunks cover every pattern exactly once.
constexpr std::uint64_t kChunks = kPatterns / kChunk;
constexpr std::size_t kFailuresPrinted = 100;

bool IsFinite(std::uint32_t bits) {
  // An exponent field of all ones marks an infinity or a NaN: 0x7F800000 is rejected, while
  // 0x7F7FFFFF, the largest finite single, masks to 0x7F000000 and passes. The sign bit is
  // ignored, so both zeros are checked.
  return (bits & 0x7F80'0000U) != 0x7F80'0000U;
}

struct Failure {
  std::uint32_t bits;
  std::string text;
  std::string expected;
};

class Run {
 public:
  void Work() {
    tevlan::exact::FreeFormatReference reference;
    std::uint64_t checked = 0;
    // The atomic increment hands each chunk to one worker only. Each worker stops at its first
    // number past the end.
    for (std::uint64_t chunk = next_chunk_++; chunk < kChunks; chunk = next_chunk_++) {
      const std::uint64_t first = chunk * kChunk;
      // The pattern stays 64-bit because the last chunk ends at 2^32, which would wrap to 0 in 32
      // bits.
      for (std::uint64_t pattern = first; pattern < first + kChunk; ++pattern) {
        const auto bits = static_cast<std::uint32_t>(pattern);
        if (!IsFinite(bits)) continue;
        ++checked;
        const tevlan::NumberText text = tevlan::FormatSingle(tevlan::single::FromBits(bits));
        const std::string expected = reference.Text(std::bit_cast<float>(bits));
        if (text.view() != expected) Record({bits, std::string(text.view()), expected});
      }
      // Chunks count even when they hold no finite pattern, since the progress loop in main waits
      // on this number.
      ++chunks_done_;
    }
    // Added once per worker, so the total is complete only after every worker has been joined.
    checked_ += checked;
  }

  [[nodiscard]] std::uint64_t chunks_done() const { return chunks_done_; }
  [[nodiscard]] std::uint64_t checked() const { return checked_; }
  // This reads the count without the mutex, so call it only after the workers have been joined.
  [[nodiscard]] std::uint64_t failures() const { return failure_count_; }

 private:
  void Record(const Failure& failure) {
    const std::lock_guard lock(mutex_);
    // Disagreements past the first 100 are still counted, just not printed.
    if (++failure_count_ <= kFailuresPrinted) {
      std::printf("DISAGREEMENT bits 0x%08X: \"%s\", exact \"%s\"\n", failure.bits,
                  failure.text.c_str(), failure.expected.c_str());
      std::fflush(stdout);
    }
  }

  std::atomic<std::uint64_t> next_chunk_{0};
  std::atomic<std::uint64_t> chunks_done_{0};
  std::atomic<std::uint64_t> checked_{0};
  std::mutex mutex_;
  std::uint64_t failure_count_ = 0;  // mutex_ guards it.
};

}  // namespace

int main() {
  // hardware_concurrency may return 0 when the number is unknown.
  const unsigned thread_count = std::max(1U, std::thread::hardware_concurrency());
  std::printf("checking every finite single on %u threads\n", thread_count);
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };

  Run run;
  // Declared after `run`, so the threads are destroyed, and thereby joined, before the object they
  // use.
  std::vector<std::jthread> threads;
  threads.reserve(thread_count);
  for (unsigned i = 0; i < thread_count; ++i)
    threads.emplace_back([&run] { run.Work(); });

  // Progress at every tenth of the way.
  for (std::uint64_t tenth = 1; tenth < 10; ++tenth) {
    // The targets run from 409 chunks (4096 / 10, rounded down) to 3686.
    while (run.chunks_done() < kChunks * tenth / 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    std::printf("%3u%% after %.0f s\n", static_cast<unsigned>(tenth * 10), elapsed());
    std::fflush(stdout);
  }
  threads.clear();  // Clearing the threads joins them.

  const std::uint64_t failures = run.failures();
  std::printf("checked %llu singles, %llu disagreements, %.1f s\n",
              static_cast<unsigned long long>(run.checked()),
              static_cast<unsigned long long>(failures), elapsed());
  return failures == 0 ? 0 : 1;
}
