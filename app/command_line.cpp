// SPDX-License-Identifier: MIT

#include "command_line.hpp"

#include <array>
#include <string_view>
#include <utility>

#include <unistd.h>

#include "platform/descriptor_io.hpp"
#include "platform/exit_status.hpp"
#include "platform/output_descriptor.hpp"
#include "platform/stream_calls.hpp"

namespace tevlan {

namespace {

// Turns the program's arguments into a CommandLine value and, when that value ends the process,
// writes its texts out. ReadCommandLine walks the words once: it gathers file names in the value
// it is building, remembers the first of the answering options, and leaves at once through Refuse
// for a word it cannot accept. Only after the walk does it choose between an answer and a run.
// Reading writes nothing itself; AnswerCommandLine does the writing later, from the texts stored
// in the value.
constexpr std::string_view kUsage =
    "Usage: tevlan [--help | --version]\n"
    "       tevlan [--trace FILE] [--picture FILE]\n"
    "Solves a system of N linear equations in N unknowns, N at most 10, at the console: it\n"
    "asks for N, then for every coefficient and right-hand side row by row, shows the\n"
    "augmented matrix after every pivot step and prints one line per unknown.\n"
    "\n"
    "  tevlan < answers > transcript\n"
    "      reads the answers one a line and writes the whole dialogue, every line ended\n"
    "      by CR LF, exactly as the screen would show it\n"
    "\n"
    "Options:\n"
    "  --help     print this help and exit\n"
    "  --version  print the name and the version and exit\n"
    "  --trace FILE, --trace=FILE\n"
    "             write the run's trace to FILE: every answer, every rounding and\n"
    "             the exact solution, one JSON record a line\n"
    "  --picture FILE, --picture=FILE\n"
    "             write to FILE an SVG picture of the bits the matrix lost\n"
    "  --         end of the options; nothing may follow, since there are no operands\n"
    "\n"
    "Environment:\n"
    "  NO87       when set, its value less leading blanks is written first, and the run\n"
    "             computes with the software arithmetic, to the same results\n"
    "\n"
    "Exit status:\n"
    "  0          after the normal end, a run-time error report or a break\n"
    "  2          a wrong command line, or a FILE that cannot be opened\n"
    "  255        the environment itself failed, or standard output could not be\n"
    "             written; one line on standard error says why (none when the\n"
    "             reader stopped reading on purpose, as | head does); also when a\n"
    "             FILE could not be written\n"
    "\n"
    "The manual: man tevlan (in the source tree: man -l docs/tevlan.1).\n";

CommandLine Answer(std::string text) {
  return {.run = false,
          .exit_code = kExitSuccess,
          .output = std::move(text),
          .error = {},
          .trace_file = {},
          .picture_file = {}};
}

// The message quotes the argument and the usage follows it, so `--bad` gives the prefix, then
// unknown option '--bad', then the usage. File names already gathered are not carried over.
CommandLine Refuse(std::string_view what, std::string_view argument) {
  std::string error(kDiagnosticPrefix);
  error.append(what).append(" '").append(argument).append("'\n");
  error.append(kUsage);
  return {.run = false,
          .exit_code = kExitUsage,
          .output = {},
          .error = std::move(error),
          .trace_file = {},
          .picture_file = {}};
}

// A file option names a file of the run and says where the command line keeps that name.
struct FileOption {
  std::string_view name;
  // A pointer to member lets one branch of the parser fill either field.
  std::optional<std::string> CommandLine::*file;
};

constexpr std::array<FileOption, 2> kFileOptions{
    {{"--trace", &CommandLine::trace_file}, {"--picture", &CommandLine::picture_file}}};

// The option is spelled `--trace`, or `--trace=` with the name joined to it.
const FileOption* FindFileOption(std::string_view argument) {
  for (const FileOption& option : kFileOptions) {
    if (!argument.starts_with(option.name)) continue;
    const std::string_view rest = argument.substr(option.name.size());
    // The rest must be empty or begin with `=`, or a longer word would pass for the option:
    // `--tracer` leaves `r` and is later refused as unknown.
    if (rest.empty() || rest.front() == '=') return &option;
  }
  return nullptr;
}

}  // namespace

CommandLine ReadCommandLine(std::span<const char* const> arguments) {
  CommandLine command_line;
  std::string_view first_option;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument(arguments[i]);
    if (options_ended) return Refuse("unexpected argument", argument);
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "--version") {
      // The walk goes on instead of answering here, so `--help --bad` is still refused.
      if (first_option.empty()) first_option = argument;
    } else if (const FileOption* option = FindFileOption(argument)) {
      std::optional<std::string>& file = command_line.*(option->file);
      // A field that holds a value marks its option as seen, in either spelling: `--trace a
      // --trace=b` stops here.
      if (file) return Refuse("repeated option", option->name);
      std::string_view name;
      if (argument.size() > option->name.size()) {
        // The 1 skips the `=`. For `--trace=`, 8 characters long, the substring starts at 8, which
        // is allowed and gives an empty name, refused below.
        name = argument.substr(option->name.size() + 1);
      } else if (i + 1 < arguments.size()) {
        // The next word is taken as the name whatever it looks like, so `--trace --help` names a
        // file `--help`, and the increment keeps the loop from reading it again.
        name = arguments[++i];
      } else {
        return Refuse("missing file name after", option->name);
      }
      if (name.empty()) return Refuse("empty file name for", option->name);
      file = std::string(name);
    } else if (argument.size() > 1 && argument.front() == '-') {
      return Refuse("unknown option", argument);
    } else {
      // A lone `-` and an empty word end here, since the branch above needs more than one
      // character.
      return Refuse("unexpected argument", argument);
    }
  }
  if (first_option == "--help") return Answer(std::string(kUsage));
  if (first_option == "--version") return Answer("tevlan " TEVLAN_VERSION "\n");
  return command_line;
}

int AnswerCommandLine(const CommandLine& command_line) {
  OutputDescriptor output(SystemStreamCalls(), STDOUT_FILENO);
  output.Write(command_line.output);
  // Standard error has nowhere to report a failure of its own.
  WriteAll(SystemStreamCalls(), STDERR_FILENO, command_line.error);
  // This may throw, so it comes after the error text has been written and before the exit code is
  // returned.
  output.ThrowIfLost();
  return command_line.exit_code;
}

}  // namespace tevlan
