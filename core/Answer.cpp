#include "Answer.h"

namespace idq {

TAnswer AnswerIdNumber(std::string_view inputText, const TDivisionTable& table,
                       const TCodeHistory* history, TCivilDate today, TRowFinder findRow) {
  TAnswer answer;
  answer.shown = QueryIdNumber(inputText, table, findRow);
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
