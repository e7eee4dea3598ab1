// The example pictures, from in-memory runs of the solver: `tevlan_picture_examples DIRECTORY`
// writes picture-typical.svg (the typical system) and picture-tiny-pivot.svg (1E-7 x + y = 1,
// x + y = 2) into DIRECTORY; `tevlan_picture_examples FILE ANSWER...` writes the picture of a
// run on those answers into FILE.
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "picture.hpp"
#include "picture_of_run.hpp"
#include "typical_run.hpp"

namespace {

void WritePicture(const std::string& path, const std::vector<std::string>& answers) {
  std::ofstream file(path, std::ios::binary);
  file << tevlan::trace::PictureDocument(tevlan::testing::PictureInputsOfRun(answers));
  if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: tevlan_picture_examples DIRECTORY | FILE ANSWER...\n", stderr);
    return 2;
  }
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    if (arguments.size() > 1) {
      WritePicture(arguments[0], {arguments.begin() + 1, arguments.end()});
    } else {
      WritePicture(arguments[0] + "/picture-typical.svg", tevlan::testing::kTypicalAnswers);
      WritePicture(arguments[0] + "/picture-tiny-pivot.svg",
                   {"2", "1E-7", "1", "1", "1", "1", "2"});
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tevlan_picture_examples: %s\n", error.what());
    return 1;
  }
  return 0;
}
