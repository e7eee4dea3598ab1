// The address in an error report depends on where the statement stands in the program; the
// transcripts show it as SSSS:OOOO.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tevlan::testing {

inline constexpr std::string_view kAddressLead = " at address ";
inline constexpr std::size_t kAddressLength = 9;

// An address must be two groups of four upper-case hexadecimal digits joined by a colon and
// end the report's line.
inline bool IsAddress(std::string_view text) {
  if (text.size() < kAddressLength + 2 || text.substr(kAddressLength, 2) != "\r\n") return false;
  for (std::size_t i = 0; i < kAddressLength; ++i) {
    const char c = text[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : !hex) return false;
  }
  return true;
}

// The address of the last report in `output`, or empty when it has none.
inline std::string LastAddress(const std::string& output) {
  const std::size_t lead = output.rfind(kAddressLead);
  if (lead == std::string::npos) return {};
  const std::string_view rest = std::string_view(output).substr(lead + kAddressLead.size());
  return IsAddress(rest) ? std::string(rest.substr(0, kAddressLength)) : std::string();
}

inline std::string MaskAddresses(std::string output) {
  for (std::size_t at = output.find(kAddressLead); at != std::string::npos;
       at = output.find(kAddressLead, at + 1)) {
    const std::size_t address = at + kAddressLead.size();
    if (IsAddress(std::string_view(output).substr(address))) {
      output.replace(address, kAddressLength, "SSSS:OOOO");
    }
  }
  return output;
}

}  // namespace tevlan::testing
