// SPDX-License-Identifier: MIT

// The replay runs a fuzz target's body without libFuzzer: once on the empty input, which
// libFuzzer always tries first, and once on every file of the corpus directory given, in the
// order of their names. A broken invariant aborts with its text, and the input it met is named
// just before.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> CorpusFiles(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // A corpus that has lost its files would check nothing and pass.
  if (files.empty()) throw std::runtime_error("no input in " + directory.string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Contents(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void RunOne(const std::string& name, const std::string& bytes) {
  std::fprintf(stderr, "input %s (%zu bytes)\n", name.c_str(), bytes.size());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY\n", argv[0]);
    return 2;
  }
  try {
    const std::vector<std::filesystem::path> files = CorpusFiles(argv[1]);
    RunOne("(empty)", {});
    for (const std::filesystem::path& file : files)
      RunOne(file.filename().string(), Contents(file));
    std::printf("%zu corpus inputs and the empty input: every invariant held\n", files.size());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
}
