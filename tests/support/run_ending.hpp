// SPDX-License-Identifier: MIT

// This is the one reading of a transcript's ending that the tests and the fuzz targets share: how a
// redirected run may end, and the error report's address. Its texts are written here, apart from
// the program's own message table, so that a wrong text in the program is found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tevlan::testing {

// What the transcripts show in place of an address, which depends on where the failing
// statement stands in the program.
inline constexpr std::string_view kMaskedAddress = "SSSS:OOOO";

// Two groups of four upper-case hexadecimal digits joined by a colon, and nothing else.
[[nodiscard]] bool IsAddress(std::string_view text);
// The message of `line` when it is an error report's line: a numbered error's text,
// " in module TEVLAN   at address " and an address.
[[nodiscard]] std::optional<std::string> ErrorReportMessage(std::string_view line);
// The address of the last report in `output`, or empty when it has none.
[[nodiscard]] std::string LastAddress(std::string_view output);
// `output` with every address that ends a report's line, at a line end (CR LF, or LF as
// between the rows of a screen's text) or at the end of the text, written as kMaskedAddress.
[[nodiscard]] std::string MaskAddresses(std::string output);

// What the run writes before anything else for this NO87 value: the value without its
// leading blanks on a line of its own, unless nothing is left of it.
[[nodiscard]] std::string No87Text(const std::optional<std::string>& no87);

enum class Ending {
  kResults,           // The run ended with the result lines U 1 .. U k.
  kAfterFirstAnswer,  // The first answer was below 1, after which nothing is asked.
  kErrorReport,       // A numbered error's report stands on a line of its own.
  kBreak,             // "*Break*" after the text typed at a prompt
};

struct RunEnding {
  std::optional<Ending> ending;  // It is empty when the output ends in no way a run may end.
  std::string detail;            // This is the error message, or what is wrong.
};

// How the redirected output of a whole run (standard output, the NO87 text first) ends. A key
// that only rings writes the bell byte wherever the editor stands; it is no part of any line.
[[nodiscard]] RunEnding JudgeRunEnding(std::string_view output,
                                       const std::optional<std::string>& no87);

}  // namespace tevlan::testing
