/*
 * Answers one number in two steps: ViewIdNumber makes the window's texts, then Complete adds the
 * reason, code, birth date and sex code. The view must come first, because Complete takes the
 * upgraded number from it.
 */
#include "Answer.h"

namespace idq {
namespace {

// The fields for programs beside the window's texts, which the answer holds; the code's only
// when `answerCode`.
void Complete(TAnswer& answer, std::string_view inputText, const TDivisionTable& table,
              const TCodeHistory* history, TCivilDate today, TRowFinder findRow,
              bool answerCode = true) {
  // Without a history the reason stays at its initial Length, whatever the input, and the other
  // added fields stay empty.
  if (history == nullptr) return;
  const std::string_view working =
      answer.shown.UpgradedNumber.empty() ? inputText : answer.shown.UpgradedNumber.View();
  // Judged on the text as given, while the fields below use the upgraded number if there is one.
  answer.reason = CheckNumber(inputText, *history, today);
  if (answerCode) answer.code = AnswerCode(working, *history, table, findRow);
  if (const std::optional<TCivilDate> birth = BirthDateOf(working)) {
    answer.birthDate = IsoDate(*birth);
  }
  answer.sexCode = SexCode(working);
}

}  // namespace

TAnswer AnswerIdNumber(std::string_view inputText, const TDivisionTable& table,
                       const TCodeHistory* history, TCivilDate today) {
  // The window's texts are made in place, not copied in.
  TAnswer answer{ViewIdNumber(inputText, table), TInvalidReason::Length, {}, {}, {}};
  Complete(answer, inputText, table, history, today, FindFirstRowContaining);
  return answer;
}

TAnswer AnswerIdNumber(std::string_view inputText, const TDivisionTable& table,
                       const TCodeHistory* history, TCivilDate today, TRowFinder findRow) {
  TAnswer answer{ViewIdNumber(inputText, table, findRow), TInvalidReason::Length, {}, {}, {}};
  // The view and the code look up rows with the same findRow.
  Complete(answer, inputText, table, history, today, findRow);
  return answer;
}

TAnswer AnswerIdNumberButCode(std::string_view inputText, const TDivisionTable& table,
                              const TCodeHistory& history, TCivilDate today) {
  TAnswer answer{ViewIdNumber(inputText, table), TInvalidReason::Length, {}, {}, {}};
  // The history is a reference, so Complete never returns early here; only the code is left empty.
  Complete(answer, inputText, table, &history, today, FindFirstRowContaining, false);
  return answer;
}

}  // namespace idq
