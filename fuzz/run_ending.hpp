// How the redirected transcript of a whole run may end.
#pragma once

#include <string_view>

namespace tevlan::fuzz {

// True when `transcript` (what the run wrote after the NO87 text) ends in one of the ways a
// run can end: the result lines, the first answer alone when N is below 1, an error report
// or a start-up error, or "*Break*".
[[nodiscard]] bool EndsAsARunMay(std::string_view transcript);

}  // namespace tevlan::fuzz
