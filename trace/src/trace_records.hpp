// SPDX-License-Identifier: MIT

// Each of these records of the trace follows one event of the run, and is one JSON object
// without its line end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "solver/run_observer.hpp"

namespace tevlan::trace {

[[nodiscard]] std::string StartRecord(bool software_arithmetic);
[[nodiscard]] std::string InputRecord(VariableName target, std::string_view text, single stored);
[[nodiscard]] std::string StoreRecord(const StoreStatement& statement, Working extended,
                                      single stored);
[[nodiscard]] std::string FaultRecord(const StoreStatement& statement, ErrorCode error,
                                      std::optional<Working> extended);
[[nodiscard]] std::string EndRecord(RunEnding ending);

}  // namespace tevlan::trace
