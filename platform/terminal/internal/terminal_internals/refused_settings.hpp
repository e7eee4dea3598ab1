// SPDX-License-Identifier: MIT

// The run says this when the terminal it needs will not take the settings it sets.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/exit_status.hpp"

namespace tevlan {

inline constexpr char kSettingsRefused[] = "the terminal refuses the settings the run needs";

// A signal handler reports the refusal with this line, because nothing can be composed there.
// It is made whole beforehand, the program's prefix and the line end included, so that it
// leaves in one write, as the program's own report does.
inline constexpr auto kSettingsRefusedLine = [] {
  constexpr std::string_view kRefusal = kSettingsRefused;
  std::array<char, kDiagnosticPrefix.size() + kRefusal.size() + 1> line{};
  auto end = std::copy(kDiagnosticPrefix.begin(), kDiagnosticPrefix.end(), line.begin());
  end = std::copy(kRefusal.begin(), kRefusal.end(), end);
  *end = '\n';
  return line;
}();

}  // namespace tevlan
