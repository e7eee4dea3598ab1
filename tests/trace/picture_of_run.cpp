// SPDX-License-Identifier: MIT

#include "picture_of_run.hpp"

#include <optional>
#include <string>
#include <utility>

#include "platform/memory_platform.hpp"
#include "run_mirror.hpp"
#include "runtime/message_table.hpp"
#include "solver/run.hpp"
#include "solver/run_observer.hpp"

namespace tevlan::testing {

namespace {

// The trace's own mirror of the run, without the records.
class PictureGathering final : public RunObserver {
 public:
  void Started() override {}
  void Entered(VariableName target, std::string_view /*text*/, single stored) override {
    mirror_.Entered(target, stored);
  }
  void Stored(const StoreStatement& statement, Working /*extended*/, single stored) override {
    mirror_.Stored(statement, stored);
  }
  void Faulted(const StoreStatement& statement, ErrorCode /*error*/,
               std::optional<Working> /*extended*/) override {
    mirror_.Faulted(statement);
  }
  void StepShown() override { mirror_.StepShown(); }
  void Ended(RunEnding ending) override {
    // Only these two kinds of ending set ended_early_; after any other kind it stays empty, and an
    // empty value is what tells the picture that the run was not cut short.
    if (ending.kind == RunEnding::Kind::kBreak) ended_early_ = "Break";
    if (ending.kind == RunEnding::Kind::kRunTimeError) {
      ended_early_ = std::string(MessageOrUnprintable(ending.error->message()));
    }
  }

  // The mirror is never told how the run ended, so the ending is added to its picture here. Call
  // this after the run, once Ended has had its chance to set it.
  trace::PictureInputs Take() const {
    trace::PictureInputs inputs = mirror_.Picture();
    inputs.ended_early = ended_early_;
    return inputs;
  }

 private:
  trace::RunMirror mirror_;
  std::optional<std::string> ended_early_;
};

}  // namespace

trace::PictureInputs PictureInputsOfRun(const std::vector<std::string>& answers) {
  std::string input;
  // Each answer gets its own line end, the last one too: {"2", "1"} becomes "2\n1\n".
  for (const std::string& answer : answers)
    input += answer + "\n";
  MemoryPlatform platform(MemoryPlatform::Redirected(std::move(input)));
  PictureGathering gathering;
  // The exit code is dropped because an early end reaches the caller through ended_early instead.
  static_cast<void>(RunTevlan(platform.platform, &gathering));
  return gathering.Take();
}

}  // namespace tevlan::testing
