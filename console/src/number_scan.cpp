#include "console/number_scan.hpp"

namespace tevlan {

ScanResult ScanField(std::string_view, std::size_t&, TypeCode) { return {}; }

}  // namespace tevlan
