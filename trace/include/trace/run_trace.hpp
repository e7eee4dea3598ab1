// SPDX-License-Identifier: MIT

// The trace observes the solver as the run goes. It writes one JSON record a line for the
// start, every answer, every store and fault of the row reduction, the solution and the end,
// and keeps what the picture of the run needs for after it.
#pragma once

#include <memory>

#include "solver/run_observer.hpp"
#include "trace/byte_sink.hpp"

namespace tevlan::trace {

// Either may be absent: the records are written only where there is a sink for them, and the
// picture likewise.
struct TraceSinks {
  ByteSink* records = nullptr;
  ByteSink* picture = nullptr;
};

class RunTrace final : public RunObserver {
 public:
  explicit RunTrace(TraceSinks sinks);
  ~RunTrace() override;

  void Started() override;
  void Entered(VariableName target, std::string_view text, single stored) override;
  void Stored(const StoreStatement& statement, Working extended, single stored) override;
  void Faulted(const StoreStatement& statement, ErrorCode error,
               std::optional<Working> extended) override;
  void StepShown() override;
  void Ended(RunEnding ending) override;

  // After the run this writes the records still held, and then the picture.
  void Finish();

 private:
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace tevlan::trace
