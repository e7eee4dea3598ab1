// SPDX-License-Identifier: MIT

// The target makes a whole run in-process, both streams redirected, on arbitrary input bytes
// and an arbitrary NO87 value. The first byte splits the fuzz input: below 128 it is the
// length of the NO87 value that follows it, and from 128 on NO87 is absent; the rest is
// standard input. Every run must end with exit code 0, write the NO87 text first and end in
// one of the ways a run may.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz_check.hpp"
#include "platform/memory_platform.hpp"
#include "run_ending.hpp"
#include "solver/run.hpp"

namespace {

using tevlan::fuzz::Require;

constexpr std::uint8_t kNo87Absent = 0x80;

struct RunInput {
  std::optional<std::string> no87;
  std::string standard_input;
};

RunInput Split(std::string_view bytes) {
  RunInput input;
  if (bytes.empty()) return input;
  const auto choice = static_cast<std::uint8_t>(bytes.front());
  bytes.remove_prefix(1);
  if (choice < kNo87Absent) {
    const std::size_t length = std::min<std::size_t>(choice, bytes.size());
    std::string value(bytes.substr(0, length));
    // A process environment cannot hold a zero byte, so the value ends before one.
    value.resize(std::min(value.size(), value.find('\0')));
    input.no87 = std::move(value);
    bytes.remove_prefix(length);
  }
  input.standard_input = std::string(bytes);
  return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const RunInput input = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  std::map<std::string, std::string, std::less<>> environment;
  if (input.no87) environment.emplace("NO87", *input.no87);
  tevlan::MemoryPlatform run(
      tevlan::MemoryPlatform::Redirected(input.standard_input).Environment(std::move(environment)));

  Require(tevlan::RunTevlan(run.platform) == 0, "every redirected run ends with exit code 0");
  const std::string& output = run.streams.output();
  Require(output.starts_with(tevlan::testing::No87Text(input.no87)), "the NO87 text comes first");
  Require(tevlan::testing::JudgeRunEnding(output, input.no87).ending.has_value(),
          "the run ends with results, a report or a break");
  Require(run.screen.Text().empty(), "nothing reaches the screen when both streams are redirected");
  return 0;
}
