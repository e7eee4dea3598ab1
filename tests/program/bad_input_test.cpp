// SPDX-License-Identifier: MIT

// These tests send seeded random byte streams through the real program on redirected standard
// input. Whatever the bytes, a run ends quickly, with exit code 0, and in one of the ways a run may
// end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "run_ending.hpp"
#include "subprocess.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::Ending;
using ::tevlan::testing::JudgeRunEnding;
using ::tevlan::testing::ProcessResult;
using ::tevlan::testing::RunEnding;
using ::tevlan::testing::RunProcess;

#ifdef TEVLAN_SANITIZED
// The sanitized program runs about five times slower, so fewer streams keep the test near the same
// length.
constexpr int kStreamCount = 4000;
#else
constexpr int kStreamCount = 10000;
#endif
constexpr int kRunLimitMs = 1000;
constexpr std::uint64_t kFirstSeed = 0x7E71A5B0;

// The generator builds one stream from a seed. Most of it is answers that look like numbers, so
// that runs get past the first prompt and some of them to the results, mixed with everything the
// line editor and the number scanner have to survive.
class StreamGenerator {
 public:
  explicit StreamGenerator(std::uint64_t seed) : random_(seed) {}

  std::string Stream() {
    std::string stream;
    const int planned = FirstAnswer(stream);
    const int answers = Chance(15) ? Below(12) : planned * (planned + 1) + Below(6) - 2;
    for (int i = 0; i < answers; ++i) {
      stream += LineEnd();
      stream += Chance(12) ? Junk() : Number();
      if (Chance(4)) stream.insert(Below(static_cast<int>(stream.size()) + 1), 1, ControlCode());
    }
    if (!Chance(20)) stream += LineEnd();
    if (Chance(4)) stream.insert(Below(static_cast<int>(stream.size()) + 1), 1, '\x03');
    if (Chance(6)) stream.resize(Below(static_cast<int>(stream.size()) + 1));
    return stream;
  }

  // No87 gives a value for the environment variable that makes the run write its text first.
  std::optional<std::string> No87() {
    if (!Chance(15)) return std::nullopt;
    static constexpr std::array<const char*, 5> kValues = {"", "   ", "x", "  two words",
                                                           " 8087 absent "};
    if (Chance(70)) return kValues[Below(kValues.size())];
    std::string value;
    for (int n = Below(24); n > 0; --n)
      value += static_cast<char>(32 + Below(95));
    return value;
  }

 private:
  int Below(std::size_t n) {
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random_));
  }
  bool Chance(int percent) { return Below(100) < percent; }
  template <std::size_t n>
  const char* Pick(const std::array<const char*, n>& choices) {
    return choices[Below(n)];
  }

  // FirstAnswer appends the answer for the number of equations, and gives how many equations' worth
  // of answers to plan for.
  int FirstAnswer(std::string& stream) {
    if (Chance(70)) {
      const int n = Chance(75) ? 1 + Below(4) : 1 + Below(11);
      stream += std::to_string(n);
      return n;
    }
    struct Odd {
      const char* text;
      int planned;
    };
    static constexpr std::array<Odd, 20> kOdd = {
        {{"0", 0},      {"-1", 0},   {"-7", 0},    {"", 0},      {"2.5", 2},
         {".5", 0},     {"-.5", 0},  {"10.5", 10}, {"11.5", 11}, {"1e1", 10},
         {"&HA", 10},   {"3!", 3},   {"2#", 2},    {"2%", 2},    {"1E30", 3},
         {"&H7FFF", 3}, {"-&O2", 0}, {"65536", 3}, {"2.499", 2}, {"1D0", 1}}};
    const Odd& odd = kOdd[Below(kOdd.size())];
    stream += odd.text;
    return odd.planned;
  }

  std::string Digits(int count, std::string_view alphabet = "0123456789") {
    std::string digits;
    for (int i = 0; i < count; ++i)
      digits += alphabet[Below(alphabet.size())];
    return digits;
  }

  std::string Exponent() {
    static constexpr std::array<const char*, 16> kExponents = {
        "0",   "1",    "38", "39", "-38",   "-39",    "-45", "-46",
        "-50", "4932", "+5", "99", "99999", "-99999", "",    "+"};
    static constexpr std::array<const char*, 4> kLetters = {"E", "e", "D", "d"};
    return std::string(Pick(kLetters)) + Pick(kExponents);
  }

  std::string Number() {
    std::string number = Chance(30) ? (Chance(70) ? "-" : "+") : "";
    switch (Below(7)) {
      case 0:
      case 1:
        number += Digits(1 + Below(2));
        break;
      case 2:
        number += Digits(Below(4)) + "." + Digits(Below(6));
        break;
      case 3:
        number += Digits(1 + Below(3)) + (Chance(50) ? "." + Digits(Below(3)) : "") + Exponent();
        break;
      case 4:
        number += Digits(20 + Below(40));  // more digits than any precision holds
        break;
      case 5:
        number = Radix();
        break;
      default:
        number += Digits(1 + Below(3)) + " " + Digits(1 + Below(2));  // blanks inside
        break;
    }
    if (Chance(10)) {
      static constexpr std::array<const char*, 4> kSuffixes = {"!", "#", "%", "&"};
      number += Pick(kSuffixes);
    }
    if (Chance(8)) number = " " + number + "  ";
    return number;
  }

  std::string Radix() {
    static constexpr std::array<const char*, 5> kPrefixes = {"&H", "&h", "&O", "&o", "&"};
    std::string number = Chance(20) ? "-" : "";
    number += Pick(kPrefixes);
    if (Chance(10)) number += "-";
    // Up to 12 digits overflow every width, and 8, 9 and G are digits of some radixes only.
    return number + Digits(Below(13), "0123456789ABCDEFabcdefG7");
  }

  std::string Junk() {
    static constexpr std::array<const char*, 12> kJunk = {"abc", "5,6", "5,", ",", "1.5%", "--1",
                                                          "1e",  "&",   "&H", ".", "1E39", "\x1b"};
    switch (Below(4)) {
      case 0:
        return Pick(kJunk);
      case 1: {
        std::string bytes;  // any bytes at all, control codes and the upper half included
        for (int n = 1 + Below(20); n > 0; --n)
          bytes += static_cast<char>(Below(256));
        return bytes;
      }
      case 2:
        return LongLine();
      default: {
        std::string codes;
        for (int n = 1 + Below(6); n > 0; --n)
          codes += ControlCode();
        return codes + Digits(1 + Below(3));
      }
    }
  }

  // LongLine gives lines at, just under and far beyond what the line editor holds.
  std::string LongLine() {
    static constexpr std::array<int, 6> kLengths = {254, 255, 256, 300, 600, 1200};
    const int length = Chance(50) ? kLengths[Below(kLengths.size())] : 200 + Below(300);
    return Digits(length, Chance(50) ? "0123456789" : "0123456789 .E-+,&Hx");
  }

  char ControlCode() {
    // The break code has a share of its own in Stream().
    char code = '\x03';
    while (code == '\x03')
      code = static_cast<char>(Below(32));
    return code;
  }

  std::string LineEnd() {
    static constexpr std::array<const char*, 4> kEnds = {"\r", "\n", "\r\n", "\n\r"};
    return Pick(kEnds);
  }

  std::mt19937_64 random_;
};

std::string Hex(std::string_view bytes) {
  std::string hex;
  char digits[4];
  for (const char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
    hex += digits;
  }
  return hex;
}

struct Tally {
  std::map<Ending, int> endings;
  std::map<std::string, int> error_messages;
  std::vector<std::string> failures;
  long longest_run_ms = 0;
};

// RunOne sends one stream through the program, and describes a failure with everything needed to
// repeat it.
void RunOne(int index, Tally& tally) {
  StreamGenerator generator(kFirstSeed + static_cast<std::uint64_t>(index));
  const std::string input = generator.Stream();
  const std::optional<std::string> no87 = generator.No87();
  std::map<std::string, std::string> environment;
  if (no87) environment["NO87"] = *no87;

  const auto start = std::chrono::steady_clock::now();
  const ProcessResult result = RunProcess(TEVLAN_BINARY, input, environment, kRunLimitMs);
  const long elapsed_ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
  tally.longest_run_ms = std::max(tally.longest_run_ms, elapsed_ms);

  const RunEnding verdict = JudgeRunEnding(result.output, no87);
  std::string fault;
  if (result.timed_out) {
    fault = "timed out";
  } else if (result.signal != 0) {
    fault = "signal " + std::to_string(result.signal);
  } else if (result.exit_code != 0) {
    fault = "exit code " + std::to_string(result.exit_code);
  } else if (!verdict.ending) {
    fault = verdict.detail;
  }
  if (!fault.empty()) {
    const std::size_t tail = std::min<std::size_t>(result.output.size(), 120);
    tally.failures.push_back(
        "stream " + std::to_string(index) + ": " + fault +
        (no87 ? "\n  NO87=\"" + *no87 + "\"" : "") + "\n  input hex " + Hex(input) +
        "\n  output tail hex " +
        Hex(std::string_view(result.output).substr(result.output.size() - tail)));
    return;
  }
  ++tally.endings[*verdict.ending];
  if (*verdict.ending == Ending::kErrorReport) ++tally.error_messages[verdict.detail];
}

void Merge(const Tally& from, Tally& into) {
  for (const auto& [ending, count] : from.endings)
    into.endings[ending] += count;
  for (const auto& [message, count] : from.error_messages)
    into.error_messages[message] += count;
  into.failures.insert(into.failures.end(), from.failures.begin(), from.failures.end());
  into.longest_run_ms = std::max(into.longest_run_ms, from.longest_run_ms);
}

TEST(BadInput, EveryRandomStreamEndsInTimeAndInAnAllowedWay) {
  const auto start = std::chrono::steady_clock::now();
  std::atomic<int> next = 0;
  std::mutex merge_lock;
  Tally total;
  std::vector<std::thread> workers;
  const unsigned worker_count = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned w = 0; w < worker_count; ++w) {
    workers.emplace_back([&] {
      Tally mine;
      for (int index = next++; index < kStreamCount; index = next++)
        RunOne(index, mine);
      const std::lock_guard<std::mutex> hold(merge_lock);
      Merge(mine, total);
    });
  }
  for (std::thread& worker : workers)
    worker.join();
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);

  std::cout << kStreamCount << " streams on " << worker_count << " workers in " << seconds.count()
            << " s, longest run " << total.longest_run_ms << " ms\n"
            << "  results shown          " << total.endings[Ending::kResults] << "\n"
            << "  ended after the first  " << total.endings[Ending::kAfterFirstAnswer] << "\n"
            << "  error report           " << total.endings[Ending::kErrorReport] << "\n";
  for (const auto& [message, count] : total.error_messages)
    std::cout << "    " << message << "  " << count << "\n";
  std::cout << "  *Break*                " << total.endings[Ending::kBreak] << "\n"
            << "  failed                 " << total.failures.size() << "\n";

  for (std::size_t i = 0; i < std::min<std::size_t>(total.failures.size(), 10); ++i)
    ADD_FAILURE() << total.failures[i];
  EXPECT_TRUE(total.failures.empty()) << total.failures.size() << " streams failed";
  // A generator that stopped reaching some ending would quietly weaken every other check.
  for (const Ending ending :
       {Ending::kResults, Ending::kAfterFirstAnswer, Ending::kErrorReport, Ending::kBreak}) {
    EXPECT_GT(total.endings[ending], kStreamCount / 100) << "ending " << static_cast<int>(ending);
  }
}

}  // namespace
}  // namespace tevlan
