// Text made safe for an XML document, in character data and in attribute values alike.
#pragma once

#include <string>
#include <string_view>

namespace tevlan::trace {

// The markup characters as references; a byte sequence that is not UTF-8, and a control
// character that XML 1.0 does not allow, as U+FFFD, so that the document always parses.
[[nodiscard]] std::string XmlEscaped(std::string_view text);

}  // namespace tevlan::trace
