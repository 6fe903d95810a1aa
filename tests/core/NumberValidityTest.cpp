#include <core/NumberValidity.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "GbkLiteral.h"

namespace idq {
namespace {

using test::Gbk;

// The 17 characters with the check character that fits them (GB 11643-1999).
std::string WithCheck(std::string seventeen) {
  return seventeen + ComputeCheckCharacter(LoadNumberUnits(seventeen));
}

// Four revisions, of which 202101 is the newest.
const std::string_view kRevisions[] = {"200212", "200612", "201607", "202101"};
const std::string kBeijing = Gbk("北京市");
const std::string kDistricts = Gbk("市辖区");
const std::string kDongcheng = Gbk("东城区");
const std::string kChongwen = Gbk("崇文区");
const std::string kTianjin = Gbk("天津市");
const std::string kBinhai = Gbk("滨海新区");
const std::string kHenan = Gbk("河南省");
const std::string kTaiwan = Gbk("台湾省");
const TCodeListing kListings[] = {
    {"110000", 0b1111, kBeijing, "", ""},
    {"110101", 0b0111, kBeijing, kDistricts, kDongcheng},
    {"110101", 0b1000, kBeijing, "", kDongcheng},
    {"110103", 0b0011, kBeijing, kDistricts, kChongwen},
    {"120000", 0b1111, kTianjin, "", ""},
    {"120116", 0b1100, kTianjin, "", kBinhai},
    {"410000", 0b1111, kHenan, "", ""},
    {"710000", 0b1111, kTaiwan, "", ""},
};
const TCodeHistory kHistory(kRevisions, kListings);

TEST(CheckNumber, GivesTheFirstRuleTheNumberFails) {
  const TCivilDate today{2024, 2, 29};
  const struct {
    std::string number;
    TInvalidReason expected;
  } cases[] = {
      {"110101199003074514", TInvalidReason::None},
      {"110101900307451", TInvalidReason::None},               // 15 digits: 1990-03-07
      {WithCheck("41272319900307451"), TInvalidReason::None},  // a county no revision lists
      {WithCheck("83000019900307451"), TInvalidReason::None},  // a residence permit
      {"11010519491231002x", TInvalidReason::None},            // a lower-case x
      {"11010519491231002X", TInvalidReason::None},
      {WithCheck("11010120240229001"), TInvalidReason::None},  // born today
      {"", TInvalidReason::Length},
      {"11010119900307451", TInvalidReason::Length},
      {"1101011990030745145", TInvalidReason::Length},
      {"abcdefghijklmno", TInvalidReason::Characters},
      {"11010119900307451A", TInvalidReason::Characters},
      {"1101011990030745X4", TInvalidReason::Characters},
      {"110101199003074515", TInvalidReason::Check},
      {"110101991301001", TInvalidReason::Date},  // month 13, as upgraded
      {"110101000229451", TInvalidReason::Date},  // 1900 was no leap year
      {WithCheck("11010119900230001"), TInvalidReason::Date},
      {WithCheck("11010120240301001"), TInvalidReason::FutureDate},
      {WithCheck("90000419900307451"), TInvalidReason::Province},  // abroad
      {WithCheck("88880119900307451"), TInvalidReason::Province},
      {WithCheck("83010119900307451"), TInvalidReason::Province},  // 83 only for the permits
      {WithCheck("13010119900307451"), TInvalidReason::Province},  // no revision lists 13
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReasonName(CheckNumber(c.number, kHistory, today)), ReasonName(c.expected))
        << c.number;
  }
}

TEST(ChinaDateAt, TurnsTheDateAtMidnightInChina) {
  using namespace std::chrono;
  const sys_days newYear = year(2027) / January / 1;
  EXPECT_EQ(ChinaDateAt(newYear + hours(15) + minutes(59)), (TCivilDate{2027, 1, 1}));
  EXPECT_EQ(ChinaDateAt(newYear + hours(16)), (TCivilDate{2027, 1, 2}));
  EXPECT_EQ(ChinaDateAt(newYear - hours(8)), (TCivilDate{2027, 1, 1}));
}

TEST(AnswerCode, GivesTheStatusTheYearsAndTheNewestNames) {
  const TDivisionTable table{Gbk("110000　北京市"),     Gbk("110101　　　东城区"),
                             Gbk("110103　　　崇文区"), Gbk("410000　河南省"),
                             Gbk("412700　　周口地区"), Gbk("900000国外")};
  const struct {
    const char* number;
    TCodeStatus status;
    int firstYear;
    int lastYear;
    const char* years;
    const char* province;
    const char* prefecture;
    const char* county;
  } cases[] = {
      {"110101199003074514", TCodeStatus::Current, 2002, 2021, "2002,2006,2016,2021", "北京市", "",
       "东城区"},
      {"110103199003074514", TCodeStatus::Abolished, 2002, 2006, "2002,2006", "北京市", "市辖区",
       "崇文区"},
      {"120116199003074510", TCodeStatus::Newer, 2016, 2021, "2016,2021", "天津市", "", "滨海新区"},
      // Older than every revision: the names the table holds.
      {"412723199003074518", TCodeStatus::Unknown, 0, 0, "", "河南省", "周口地区", ""},
      {"900004199003074514", TCodeStatus::Unknown, 0, 0, "", "", "", ""},
      {"830000199003074514", TCodeStatus::Permit, 0, 0, "", "台湾省", "", ""},
      {"110000199003074514", TCodeStatus::Current, 2002, 2021, "2002,2006,2016,2021", "北京市", "",
       ""},
  };
  for (const auto& c : cases) {
    const TCodeAnswer answer = AnswerCode(c.number, kHistory, table);
    EXPECT_EQ(answer.code, std::string_view(c.number).substr(0, 6));
    EXPECT_EQ(StatusName(answer.status), StatusName(c.status)) << c.number;
    EXPECT_EQ(answer.firstYear, c.firstYear) << c.number;
    EXPECT_EQ(answer.lastYear, c.lastYear) << c.number;
    EXPECT_EQ(answer.years, c.years) << c.number;
    EXPECT_EQ(answer.province, Gbk(c.province)) << c.number;
    EXPECT_EQ(answer.prefecture, Gbk(c.prefecture)) << c.number;
    EXPECT_EQ(answer.county, Gbk(c.county)) << c.number;
  }
  // A code the table holds is not newer than it, however late its first revision.
  const TDivisionTable withBinhai{Gbk("120116　　　滨海新区")};
  EXPECT_EQ(AnswerCode("120116199003074510", kHistory, withBinhai).status, TCodeStatus::Current);
  // No code without six digits.
  for (const char* number : {"11010", "abcdefghijklmno", "11010x199003074514"}) {
    const TCodeAnswer answer = AnswerCode(number, kHistory, table);
    EXPECT_EQ(answer.code, "") << number;
    EXPECT_EQ(answer.status, TCodeStatus::Unknown) << number;
  }
}

TEST(BirthDateAndSex, AreGivenOnlyWhereTheNumberHoldsThem) {
  EXPECT_EQ(IsoDate(BirthDateOf("110101199003074514").value()), "1990-03-07");
  EXPECT_EQ(IsoDate(BirthDateOf("110101000101010014").value_or(TCivilDate{})), "0001-01-01");
  for (const char* number : {"110101199913010018", "1101011990030", "110101000101",
                             "abcdefghijklmnopqr", "11010119900230451x"}) {
    EXPECT_FALSE(BirthDateOf(number).has_value()) << number;
  }
  EXPECT_EQ(SexCode("110101199003074514"), "M");
  EXPECT_EQ(SexCode("110101199003074524"), "F");
  EXPECT_EQ(SexCode("1101011990030745"), "");
  EXPECT_EQ(SexCode("1101011990030745a4"), "");
  EXPECT_EQ(SexCode(Gbk("北京01199003074514")), "");  // the 17th byte is not the 17th character
}

TEST(CodeHistory, FindsEachListedCodeAndNoOther) {
  // Codes at both ends of their first four digits and next to those of others.
  const std::string_view revisions[] = {"202101"};
  const TCodeListing listings[] = {{"000100", 1, "", "", ""}, {"110000", 1, "", "", ""},
                                   {"110101", 1, "", "", ""}, {"110199", 1, "", "", ""},
                                   {"110200", 1, "", "", ""}, {"999999", 1, "", "", ""}};
  const TCodeHistory history(revisions, listings);
  for (const TCodeListing& listing : listings) {
    const TCodeSummary* summary = history.Find(listing.code);
    ASSERT_NE(summary, nullptr) << listing.code;
    EXPECT_EQ(summary->newest, &listing);
  }
  for (const char* code : {"000000", "000099", "000101", "109999", "110001", "110100", "110198",
                           "110201", "999998", "11010", "1101011", "11010x"}) {
    EXPECT_EQ(history.Find(code), nullptr) << code;
  }
}

}  // namespace
}  // namespace idq
