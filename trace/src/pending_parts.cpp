// A placeholder for the picture, which is built elsewhere: only so that the trace links until
// it is merged in.
#include "picture.hpp"

namespace tevlan::trace {

std::string PictureDocument(const PictureInputs& /*inputs*/) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg"/>)";
}

}  // namespace tevlan::trace
