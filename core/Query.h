#pragma once

#include <platform/Graphics.h>

#include <string>
#include <string_view>

#include "DivisionTable.h"
#include "RegionLookup.h"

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

// The whole query of one input text: a text of exactly 15 bytes is upgraded first, then the
// check, birth date, sex and place are read from the working text. Never fails. The place rows
// are found by `findRow`.
TQueryResult QueryIdNumber(std::string_view inputText, const TDivisionTable& table,
                           TRowFinder findRow = FindFirstRowContaining);

}  // namespace idq
