// SPDX-License-Identifier: MIT

// This gathers the picture's inputs as a whole run of the real solver gives them, through its
// observer, from an in-memory run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "picture.hpp"

namespace tevlan::testing {

// A redirected run on `answers`, one line each.
[[nodiscard]] trace::PictureInputs PictureInputsOfRun(const std::vector<std::string>& answers);

}  // namespace tevlan::testing
