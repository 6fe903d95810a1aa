#include "Answer.h"

namespace idq {

TAnswer AnswerIdNumber(std::string_view inputText, const TDivisionTable& table,
                       TRowFinder findRow) {
  return {QueryIdNumber(inputText, table, findRow)};
}

}  // namespace idq
