/*
 * Replays a list of answers through the solver in memory and gathers what a picture of that run
 * needs. The solver reports entries, stores, steps, faults and its ending to an observer, which
 * keeps one working panel up to date and copies it at the moments the picture shows. The row count
 * must be entered before the right-hand sides, since it decides their column.
 */
#include "picture_of_run.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "platform/memory_platform.hpp"
#include "solver/run.hpp"
#include "solver/run_observer.hpp"

namespace tevlan::testing {

namespace {

class PictureGathering final : public RunObserver {
 public:
  void Started() override {}

  void Entered(VariableName target, std::string_view /*text*/, single stored) override {
    switch (target.kind) {
      case VariableName::Kind::kN:
        // The test comes before the cast because converting a negative float to an unsigned type
        // is undefined; 2.7 gives 2 rows, 0.5 or -3 gives 0.
        rows_ = stored.value() >= 1.0F ? static_cast<std::size_t>(stored.value()) : 0;
        break;
      case VariableName::Kind::kA:
        inputs_.system.a[target.row][target.column] = stored;
        current_.cells[target.row][target.column] = stored;
        break;
      case VariableName::Kind::kB:
        inputs_.system.b[target.row] = stored;
        // The right-hand side sits just past the coefficients: with 2 rows, in column 3. Entered
        // values bypass Write, so they are not marked as written.
        current_.cells[target.row][rows_ + 1] = stored;
        // Set only at the last right-hand side, so a run that ends during entry leaves n
        // untouched.
        if (target.row == rows_) inputs_.system.n = rows_;
        break;
      default:
        break;
    }
  }

  void Stored(const StoreStatement& statement, Working /*extended*/, single stored) override {
    const VariableName target = statement.target;
    switch (target.kind) {
      case VariableName::Kind::kA:
        Write(target.row, target.column, stored);
        break;
      case VariableName::Kind::kB:
        Write(target.row, rows_ + 1, stored);
        break;
      case VariableName::Kind::kX:
        // Only the first stored unknown copies the panel; later ones just add their value.
        if (!inputs_.computed) {
          inputs_.after_backward = current_;
          inputs_.computed.emplace();
        }
        (*inputs_.computed)[target.row] = stored;
        break;
      default:
        break;
    }
  }

  void Faulted(const StoreStatement& statement, std::uint16_t /*error*/,
               std::optional<Working> /*extended*/) override {
    // The panel is copied without the failed statement's value.
    inputs_.fault = trace::FaultedStatement{current_, statement};
  }

  void StepShown() override {
    inputs_.forward_panels.push_back(current_);
    // Clearing the marks after the copy makes each panel mark only the cells stored since the
    // previous one.
    current_.written = {};
  }

  void Ended(RunEnding ending) override {
    if (ending.kind == RunEnding::Kind::kBreak) inputs_.ended_early = "a break";
    if (ending.kind == RunEnding::Kind::kRunTimeError) {
      inputs_.ended_early = "run-time error " + std::to_string(ending.error);
    }
  }

  // Moves the gathered inputs out, so call it once, after the run.
  trace::PictureInputs Take() { return std::move(inputs_); }

 private:
  void Write(std::size_t row, std::size_t column, single stored) {
    current_.cells[row][column] = stored;
    current_.written[row][column] = true;
  }

  std::size_t rows_ = 0;
  trace::MatrixPanel current_;
  trace::PictureInputs inputs_;
};

}  // namespace

trace::PictureInputs PictureInputsOfRun(const std::vector<std::string>& answers) {
  std::string input;
  for (const std::string& answer : answers)
    input += answer + "\n";
  MemoryPlatform platform(MemoryPlatform::Redirected(std::move(input)));
  PictureGathering gathering;
  static_cast<void>(RunTevlan(platform.platform, &gathering));
  return gathering.Take();
}

}  // namespace tevlan::testing
