// SPDX-License-Identifier: MIT

// Text is made safe here for an XML document, in character data and attribute values alike.
#pragma once

#include <string>
#include <string_view>

namespace tevlan::trace {

// The markup characters become references, and a byte sequence that is not UTF-8 or a control
// character that XML 1.0 does not allow becomes U+FFFD, so that the document always parses.
[[nodiscard]] std::string XmlEscaped(std::string_view text);

}  // namespace tevlan::trace
