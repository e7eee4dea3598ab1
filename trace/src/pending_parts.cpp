// A placeholder for the solution record and the picture, which are built elsewhere: only so
// that the trace links until they are merged in.
#include "picture.hpp"
#include "solution_record.hpp"

namespace tevlan::trace {

std::string SolutionRecord(const SolutionInputs& /*inputs*/) {
  return R"({"record":"solution"})";
}

std::string PictureDocument(const PictureInputs& /*inputs*/) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg"/>)";
}

}  // namespace tevlan::trace
