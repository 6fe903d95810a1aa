#include <BuiltInTable.h>
#include <CodePage.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CliRun.h"

namespace idq {
namespace {

using test::Fields;
using test::Lines;

TEST(IdqueryCliTable, WritesTheBuiltInTableInEitherEncoding) {
  test::TCliRun gbk = test::RunCliOn({"--table", "--encoding", "gbk"}, "", BuiltInDivisionTable());
  EXPECT_EQ(gbk.status, kExitClean);
  EXPECT_TRUE(gbk.out == BuiltInDivisionTable().Text());

  test::TCliRun utf8 = test::RunCliOn({"--table"}, "", BuiltInDivisionTable());
  EXPECT_EQ(Lines(utf8.out).size(), 4622u);
  std::ifstream source(IDQUERY_TABLE_SOURCE, std::ios::binary);
  std::stringstream rows;
  rows << source.rdbuf();
  EXPECT_TRUE(utf8.out == rows.str());
}

TEST(IdqueryCliTable, GivesThePlaceOfEveryEdgeCase) {
  const struct {
    const char* code;
    const char* province;
    const char* locality;
  } cases[] = {
      {"110103", "北京市", "(市辖区)崇文区"},
      {"341302", "安徽省", "(宿州市)埇桥区"},
      {"232701", "黑龙江省", "(大兴安岭地区)加格达奇区"},
      {"469037", "海南省", "(省直辖县级行政单位)西沙群岛"},
      {"220604", "吉林省", "(白山市)江源区"},
      {"130682", "河北省", "(保定市)***市"},
      {"530428", "云南省", "(玉溪市)元江哈尼族彝族傣族自治"},
      {"452101", "广西壮族自治区", "(南宁地区)凭祥市"},
      {"533521", "云南省", "(临沧市)临翔区"},
      {"530902", "云南省", "(临沧市)临翔区"},
      {"510283", "四川省", "(重庆市)合川市"},
      {"500117", "重庆市", "(市辖区)合川区"},
      {"888800", "", "Vostrel"},
      {"888801", "", "(Vostrel)mablet"},
      {"888802", "", "(Vostrel)qox"},
      {"900004", "国外", "(国外)阿富汗"},
      {"900156", "国外", "(保加利亚)中国"},
      {"710101", "台湾省", ""},
  };
  std::string input;
  for (const auto& c : cases) input += std::string(c.code) + "199001010011\n";
  for (const char* encoding : {"utf-8", "gbk"}) {
    test::TCliRun run =
        test::RunCliOn({"--jobs", "2", "--encoding", encoding}, input, BuiltInDivisionTable());
    if (std::string(encoding) == "gbk") run.out = GbkToUtf8(run.out);
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].code) + " " + encoding);
      std::vector<std::string> fields = Fields(lines[i]);
      ASSERT_EQ(fields.size(), 9u);
      EXPECT_EQ(fields[7], cases[i].province);
      EXPECT_EQ(fields[8], cases[i].locality);
    }
  }
}

}  // namespace
}  // namespace idq
