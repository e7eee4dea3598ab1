// SPDX-License-Identifier: MIT

#include "trace_records.hpp"

#include "exact_values.hpp"
#include "json_text.hpp"
#include "runtime/message_table.hpp"
#include "statement_text.hpp"

namespace tevlan::trace {

namespace {

// The operands are named in the order the expression reads them.
std::string OperandsObject(const StoreStatement& statement) {
  JsonObject operands;
  // Only as many operands as the form uses are written, so B(1) / P gives the two keys B(1) and P.
  for (std::size_t i = 0; i < OperandCount(statement.form); ++i) {
    const StoredOperand& operand = statement.operands[i];
    operands.String(NameText(operand.name), SingleHex(operand.value));
  }
  return operands.Text();
}

// Every record of a statement begins with these after its own keys.
void AddStatement(JsonObject& record, const StoreStatement& statement) {
  // Store and fault records both come through here, so these keys have the same names and order in
  // both.
  record.String("target", NameText(statement.target))
      .String("expression", ExpressionText(statement))
      .Json("operands", OperandsObject(statement));
}

void AddExact(JsonObject& record, const std::optional<mpq_class>& exact) {
  if (exact) {
    record.String("exact", RationalText(*exact));
  } else {
    // The key stays in the record with null when there is no exact value, as for a quotient by
    // zero.
    record.Null("exact");
  }
}

}  // namespace

std::string StartRecord(bool software_arithmetic) {
  return JsonObject()
      .String("record", "start")
      .String("program", "tevlan")
      .String("version", TEVLAN_VERSION)
      .String("arithmetic", software_arithmetic ? "software" : "hardware")
      .Text();
}

// The text is kept beside the single because the conversion may round: 0.1, for one, has no exact
// single.
std::string InputRecord(VariableName target, std::string_view text, single stored) {
  return JsonObject()
      .String("record", "input")
      .String("name", NameText(target))
      .String("text", text)
      .String("single", SingleHex(stored))
      .Json("value", SingleNumber(stored))
      .Text();
}

// The stored value was rounded twice, first to the working format and then to a single, while the
// nearest one is rounded once from the exact value. An exact value just above the midpoint of two
// singles can round to the midpoint first and then to the lower single, although the upper one is
// nearest. The record shows such a case as double_rounded.
std::string StoreRecord(const StoreStatement& statement, Working extended, single stored) {
  JsonObject record;
  record.String("record", "store").String("phase", PhaseText(statement));
  AddStatement(record, statement);
  // A stored statement never divided by zero, so its exact value exists.
  const std::optional<mpq_class> exact = ExactResult(statement);
  AddExact(record, exact);
  record.String("extended", ExtendedHex(extended)).String("single", SingleHex(stored));
  const std::optional<single> nearest = exact ? NearestSingle(*exact) : std::nullopt;
  if (nearest) {
    // The values are compared, because +0 and -0 are the same number.
    record.String("nearest", SingleHex(*nearest))
        .Json("double_rounded", nearest->value() != stored.value() ? "true" : "false");
  } else {
    // Without a nearest single there is nothing to compare the stored one with, so both keys are
    // null and not false.
    record.Null("nearest").Null("double_rounded");
  }
  record.Json("value", SingleNumber(stored));
  return record.Text();
}

// Whether there is a working result decides the cause as well as the last key. An overflow in the
// store has both an exact and an extended value, while for 3 / 0 both are null.
std::string FaultRecord(const StoreStatement& statement, ErrorCode error,
                        std::optional<Working> extended) {
  JsonObject record;
  record.String("record", "fault")
      .Json("error", std::to_string(error.value()))
      .String("message", MessageOrUnprintable(error.message()))
      .String("cause", FaultCause(statement, extended.has_value()));
  AddStatement(record, statement);
  AddExact(record, ExactResult(statement));
  if (extended) {
    record.String("extended", ExtendedHex(*extended));
  } else {
    record.Null("extended");
  }
  return record.Text();
}

std::string EndRecord(RunEnding ending) {
  JsonObject record;
  record.String("record", "end");
  switch (ending.kind) {
    case RunEnding::Kind::kNormal:
      record.String("ending", "normal");
      break;
    case RunEnding::Kind::kRunTimeError:
      // This kind must come with an error, as it is read without a test. The other two endings
      // have no error key at all.
      record.String("ending", "run-time error")
          .Json("error", std::to_string(ending.error->value()));
      break;
    case RunEnding::Kind::kBreak:
      record.String("ending", "break");
      break;
  }
  return record.Text();
}

}  // namespace tevlan::trace
