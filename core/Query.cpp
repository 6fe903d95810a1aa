#include "Query.h"

#include <utility>

#include "NumberRules.h"
#include "detail/GbkTexts.h"

namespace idq {

TQueryResult QueryIdNumber(std::string_view inputText, const TDivisionTable& table,
                           TRowFinder findRow) {
  TQueryResult result;
  std::string_view workingText = inputText;
  if (inputText.size() == 15) {
    result.UpgradeNotice = gbk::kUpgradeNotice;
    result.UpgradedNumber = UpgradeToEighteen(inputText);
    workingText = result.UpgradedNumber;
  }

  NumberUnits units = LoadNumberUnits(workingText);
  result.CheckPassed = VerifyCheckCharacter(units, ComputeCheckCharacter(units));
  result.CheckText = result.CheckPassed ? gbk::kCheckPassed : gbk::kCheckFailed;
  result.CheckColor = result.CheckPassed ? clGreen : clRed;

  result.BirthDateText = MakeBirthDateText(workingText);
  result.BirthDateColor = clBlue;
  result.SexText = MakeSexText(units);
  result.SexColor = clBlue;
  TPlace place = LookUpPlace(workingText, table, findRow);
  result.ProvinceText = std::move(place.province);
  result.ProvinceColor = clBlue;
  result.LocalityText = std::move(place.locality);
  result.LocalityColor = clBlue;
  return result;
}

}  // namespace idq
