// Megabyte texts through the query: each gives the record of its first characters, since the
// check and the sex read 18 units, the birth date bytes 7 to 14 and the place bytes 1 to 6.

#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <gtest/gtest.h>

#include <string>

#include "GbkLiteral.h"
#include "RandomBytes.h"

namespace idq {
namespace {

using test::Gbk;
using test::RandomBytes;

constexpr std::size_t kMegabyte = 1 << 20;

std::string Repeat(const std::string& piece, std::size_t size) {
  std::string text;
  while (text.size() < size) text += piece;
  return text;
}

TEST(QueryOfAMegabyte, GivesTheRecordOfItsFirstCharacters) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"digits", Repeat("110101209901010017", kMegabyte)},
      {"Chinese", Repeat(Gbk("北京市东城区"), kMegabyte)},
      {"random bytes", RandomBytes(kMegabyte, 6)},
      {"NUL bytes", std::string(kMegabyte, '\0')},
  };
  const TDivisionTable& table = BuiltInDivisionTable();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 40 bytes hold the first 18 characters of any GBK text, and the one that may follow them.
    EXPECT_EQ(QueryIdNumber(c.text, table), QueryIdNumber(c.text.substr(0, 40), table));
  }

  TQueryResult digits = QueryIdNumber(cases[0].text, table);
  EXPECT_TRUE(digits.CheckPassed);
  EXPECT_EQ(digits.BirthDateText, Gbk("2099年01月01日"));
  EXPECT_EQ(digits.ProvinceText, Gbk("北京市"));
  EXPECT_EQ(digits.LocalityText, Gbk("(市辖区)东城区"));
}

}  // namespace
}  // namespace idq
