#pragma once

// Inputs of the query with every field of the record that does not depend on the table. Texts in
// UTF-8.

#include <core/Query.h>
#include <gtest/gtest.h>

#include <array>

#include "GbkLiteral.h"

namespace idq::test {

struct TQueryCase {
  const char* input;
  const char* notice;
  const char* upgraded;
  bool passed;
  const char* birthDate;
  const char* sex;
};

inline constexpr std::array<TQueryCase, 12> kQueryCases = {{
    {"110101209901010017", "", "", true, "2099年01月01日", "男"},
    {"110101209901010018", "", "", false, "2099年01月01日", "男"},
    {"110101209901010025", "", "", true, "2099年01月01日", "女"},
    {"11010120990101005x", "", "", true, "2099年01月01日", "男"},
    {"11010120990101005X", "", "", true, "2099年01月01日", "男"},
    {"110101991301001", "升为18位为:", "110101199913010018", true, "1999年13月01日", "男"},
    {"abcdefghijklmno", "升为18位为:", "abcdef19ghijklmno6", true, "19gh年ij月kl日", "男"},
    {"11010120990101001", "", "", false, "2099年01月01日", "男"},
    {"1101012099010100179", "", "", true, "2099年01月01日", "男"},
    {"11010120990101", "", "", false, "2099年01月01日", "女"},  // 14 bytes: units 15-18 zero
    {"", "", "", false, "年月日", "女"},
    {"输入身份证号码", "", "", false, "份证年号月码日", "女"},
}};

// Checks every field of `result` that the case fixes, and that the four texts are blue.
inline void ExpectRecordOf(const TQueryCase& c, const TQueryResult& result) {
  SCOPED_TRACE(c.input);
  EXPECT_EQ(result.UpgradeNotice, Gbk(c.notice));
  EXPECT_EQ(result.UpgradedNumber, c.upgraded);
  EXPECT_EQ(result.CheckPassed, c.passed);
  EXPECT_EQ(result.CheckText, Gbk(c.passed ? "成功" : "失败"));
  EXPECT_EQ(result.CheckColor, c.passed ? clGreen : clRed);
  EXPECT_EQ(result.BirthDateText, Gbk(c.birthDate));
  EXPECT_EQ(result.SexText, Gbk(c.sex));
  for (TColor color :
       {result.BirthDateColor, result.SexColor, result.ProvinceColor, result.LocalityColor}) {
    EXPECT_EQ(color, clBlue);
  }
}

}  // namespace idq::test
