#include "console/number_text.hpp"

namespace tevlan {

DigitString DecimalDigits(double) { return {}; }
NumberText FormatSingle(single) { return {}; }
NumberText FormatDouble(double) { return {}; }

}  // namespace tevlan
