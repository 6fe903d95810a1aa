#pragma once

#include <platform/Graphics.h>

#include <string>
#include <string_view>

#include "DivisionTable.h"
#include "NumberRules.h"
#include "RegionLookup.h"
#include "ShortText.h"

namespace idq {

// Every text one query produces, in GBK, each with the colour it is shown in.
struct TQueryResult {
  std::string UpgradeNotice;   // 升为18位为: after an upgrade, else empty
  std::string UpgradedNumber;  // the 18-character number after an upgrade, else empty
  bool CheckPassed = false;
  std::string CheckText;  // 成功 or 失败
  TColor CheckColor = clRed;
  std::string BirthDateText;
  TColor BirthDateColor = clBlue;
  std::string SexText;
  TColor SexColor = clBlue;
  std::string ProvinceText;
  TColor ProvinceColor = clBlue;
  std::string LocalityText;
  TColor LocalityColor = clBlue;

  friend bool operator==(const TQueryResult&, const TQueryResult&) = default;
};

// The same texts without allocating, for programs that write them on: the fixed texts and the
// place names as views (of the program's texts and of names the table keeps for itself and its
// copies, so the table must outlive the view), the others in place.
struct TQueryView {
  std::string_view UpgradeNotice;
  TShortText<kUpgradedSize> UpgradedNumber;
  bool CheckPassed = false;
  std::string_view CheckText;
  TColor CheckColor = clRed;
  TShortText<kBirthDateTextLimit> BirthDateText;
  TColor BirthDateColor = clBlue;
  std::string_view SexText;
  TColor SexColor = clBlue;
  std::string_view ProvinceText;
  TColor ProvinceColor = clBlue;
  TLocalityText LocalityText;
  TColor LocalityColor = clBlue;

  friend bool operator==(const TQueryView&, const TQueryView&) = default;
};

// The whole query of one input text: a text of exactly 15 bytes is upgraded first, then the
// check, birth date, sex and place are read from the working text. Never fails. The place rows
// are found as FindFirstRowContaining finds them, or by `findRow`.
TQueryResult QueryIdNumber(std::string_view inputText, const TDivisionTable& table);
TQueryResult QueryIdNumber(std::string_view inputText, const TDivisionTable& table,
                           TRowFinder findRow);

// The same query, its texts as a view.
TQueryView ViewIdNumber(std::string_view inputText, const TDivisionTable& table);
TQueryView ViewIdNumber(std::string_view inputText, const TDivisionTable& table,
                        TRowFinder findRow);

// The texts of a view, copied.
TQueryResult ToQueryResult(const TQueryView& view);

}  // namespace idq
