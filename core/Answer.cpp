#include "Answer.h"

namespace idq {

TAnswer AnswerIdNumber(std::string_view inputText, const TDivisionTable& table,
                       const TCodeHistory* history, TCivilDate today, TRowFinder findRow) {
  // The window's texts are made in place, not moved in.
  TAnswer answer{QueryIdNumber(inputText, table, findRow), TInvalidReason::Length, {}, {}, {}};
  if (history == nullptr) return answer;
  const std::string_view working =
      answer.shown.UpgradedNumber.empty() ? inputText : answer.shown.UpgradedNumber;
  answer.reason = CheckNumber(inputText, *history, today);
  answer.code = AnswerCode(working, *history, table, findRow);
  if (const std::optional<TCivilDate> birth = BirthDateOf(working)) {
    answer.birthDate = IsoDate(*birth);
  }
  answer.sexCode = SexCode(working);
  return answer;
}

}  // namespace idq
