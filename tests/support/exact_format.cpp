#include "exact_format.hpp"
