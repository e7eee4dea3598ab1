// SPDX-License-Identifier: MIT

#include "program_command.hpp"

#include <initializer_list>

namespace tevlan::testing {

namespace {

// The build's emulator command, one string a word; none in a native build.
const std::initializer_list<const char*> kEmulator = {TEVLAN_EMULATOR_WORDS};

}  // namespace

std::vector<std::string> ProgramCommand(const std::string& program,
                                        const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  // One allocation holds everything: a two-word emulator command and three arguments need 2 + 1 +
  // 3 = 6 words.
  words.reserve(kEmulator.size() + 1 + arguments.size());
  for (const char* word : kEmulator)
    words.emplace_back(word);
  words.push_back(program);
  for (const std::string& argument : arguments)
    words.push_back(argument);
  return words;
}

std::vector<char*> ArgumentPointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  // Each pointer leads into a string's own buffer. A short string may keep its characters inside
  // the string object, so even a reallocation of `words` would leave the pointers dangling.
  for (std::string& word : words)
    pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace tevlan::testing
