#include "Query.h"

#include "detail/GbkTexts.h"

namespace idq {
namespace {

// The query, its place looked up by `lookUpPlace(workingText, province, locality)`.
template <typename LookUpPlaceOf>
TQueryView View(std::string_view inputText, LookUpPlaceOf lookUpPlace) {
  TQueryView view;
  std::string_view workingText = inputText;
  TNumberReading reading;
  if (inputText.size() == 15) {
    view.UpgradeNotice = gbk::kUpgradeNotice;
    char* upgraded = view.UpgradedNumber.Own(kUpgradedSize);
    reading = UpgradeAndRead(inputText, upgraded);
    workingText = {upgraded, kUpgradedSize};
  } else {
    reading = ReadNumber(inputText);
  }
  view.CheckPassed = reading.checkPassed;
  view.CheckText = reading.checkPassed ? gbk::kCheckPassed : gbk::kCheckFailed;
  view.CheckColor = reading.checkPassed ? clGreen : clRed;
  view.BirthDateText.WriteOwn([&](char* out) { return WriteBirthDateText(workingText, out); });
  view.SexText = reading.sexText;

  lookUpPlace(workingText, view.ProvinceText, view.LocalityText);
  return view;
}

}  // namespace

TQueryView ViewIdNumber(std::string_view inputText, const TDivisionTable& table) {
  return View(inputText,
              [&](std::string_view working, std::string_view& province, TLocalityText& locality) {
                LookUpPlace(working, table, province, locality);
              });
}

TQueryView ViewIdNumber(std::string_view inputText, const TDivisionTable& table,
                        TRowFinder findRow) {
  return View(inputText,
              [&](std::string_view working, std::string_view& province, TLocalityText& locality) {
                LookUpPlace(working, table, findRow, province, locality);
              });
}

TQueryResult ToQueryResult(const TQueryView& view) {
  TQueryResult result;
  result.UpgradeNotice = view.UpgradeNotice;
  result.UpgradedNumber = view.UpgradedNumber.View();
  result.CheckPassed = view.CheckPassed;
  result.CheckText = view.CheckText;
  result.CheckColor = view.CheckColor;
  result.BirthDateText = view.BirthDateText.View();
  result.BirthDateColor = view.BirthDateColor;
  result.SexText = view.SexText;
  result.SexColor = view.SexColor;
  result.ProvinceText = view.ProvinceText;
  result.ProvinceColor = view.ProvinceColor;
  result.LocalityText = view.LocalityText.View();
  result.LocalityColor = view.LocalityColor;
  return result;
}

TQueryResult QueryIdNumber(std::string_view inputText, const TDivisionTable& table) {
  return ToQueryResult(ViewIdNumber(inputText, table));
}

TQueryResult QueryIdNumber(std::string_view inputText, const TDivisionTable& table,
                           TRowFinder findRow) {
  return ToQueryResult(ViewIdNumber(inputText, table, findRow));
}

}  // namespace idq
