// SPDX-License-Identifier: MIT

#include "trace/run_trace.hpp"

#include <string>

#include "picture.hpp"
#include "run_mirror.hpp"
#include "runtime/fp_environment.hpp"
#include "runtime/message_table.hpp"
#include "solution_record.hpp"
#include "statement_text.hpp"
#include "trace_records.hpp"

namespace tevlan::trace {

// Events that change stored values go first to the mirror and then, when there is a record sink,
// as one line each into a held buffer that a flush hands over. The mirror is fed even without a
// record sink, because the picture is drawn from it at the end. Ended must come before Finish,
// since it settles the words for an early end that the picture shows.
class RunTrace::State {
 public:
  explicit State(TraceSinks sinks) : sinks_(sinks) {}

  // A record is held until the next flush, and nothing is held without a trace.
  template <typename MakeRecord>
  void Record(MakeRecord make_record) {
    // The maker runs only past this test, so a run without a record sink does not pay for the
    // exact arithmetic of its records.
    if (sinks_.records == nullptr) return;
    held_ += make_record();
    held_ += '\n';
  }

  void Flush() {
    // Nothing held means no write, so Finish straight after Ended does not hand the sink an empty
    // text.
    if (sinks_.records == nullptr || held_.empty()) return;
    sinks_.records->Write(held_);
    held_.clear();
  }

  void WritePicture() const {
    if (sinks_.picture == nullptr) return;
    // The mirror does not know how the run ended, so that part is filled in here.
    PictureInputs inputs = mirror.Picture();
    inputs.ended_early = ended_early;
    sinks_.picture->Write(PictureDocument(inputs));
  }

  RunMirror mirror;
  // An early end is put in words for the picture, naming the fault's statement when there
  // was one.
  std::optional<std::string> ended_early;
  std::optional<std::string> faulted_statement;

 private:
  // Either sink may be null, and that turns off its own output alone.
  TraceSinks sinks_;
  std::string held_;
};

RunTrace::RunTrace(TraceSinks sinks) : state_(std::make_unique<State>(sinks)) {}

RunTrace::~RunTrace() = default;

void RunTrace::Started() {
  state_->Record([] { return StartRecord(RunFpEnvironment().software_arithmetic()); });
}

void RunTrace::Entered(VariableName target, std::string_view text, single stored) {
  state_->mirror.Entered(target, stored);
  state_->Record([&] { return InputRecord(target, text, stored); });
  state_->Flush();
}

void RunTrace::Stored(const StoreStatement& statement, Working extended, single stored) {
  state_->mirror.Stored(statement, stored);
  // A store is only held; it reaches the sink with the next input, shown step or end.
  state_->Record([&] { return StoreRecord(statement, extended, stored); });
}

void RunTrace::Faulted(const StoreStatement& statement, ErrorCode error,
                       std::optional<Working> extended) {
  state_->mirror.Faulted(statement);
  state_->faulted_statement = ExpressionText(statement);
  state_->Record([&] { return FaultRecord(statement, error, extended); });
}

void RunTrace::StepShown() {
  state_->mirror.StepShown();
  state_->Flush();
}

void RunTrace::Ended(RunEnding ending) {
  const RunMirror& mirror = state_->mirror;
  // The solution goes in ahead of the end record, so that the end record closes the trace.
  if (mirror.SystemComplete()) state_->Record([&] { return SolutionRecord(mirror.Solution()); });
  state_->Record([&] { return EndRecord(ending); });
  state_->Flush();
  switch (ending.kind) {
    case RunEnding::Kind::kNormal:
      break;
    case RunEnding::Kind::kRunTimeError: {
      // An error must be present for this kind, as it is read without a test. A fault in B(1) / P
      // gives the message followed by " in B(1) / P".
      std::string words(MessageOrUnprintable(ending.error->message()));
      if (state_->faulted_statement) words += " in " + *state_->faulted_statement;
      state_->ended_early = std::move(words);
      break;
    }
    case RunEnding::Kind::kBreak:
      state_->ended_early = "Break";
      break;
  }
}

void RunTrace::Finish() {
  state_->Flush();
  state_->WritePicture();
}

}  // namespace tevlan::trace
