/*
 * Pins down the content of the built-in division table: its row count, the place and exact bytes
 * of chosen rows, the separators, the order of codes and the encoding. The helpers sort a row into
 * a kind by its index and its bytes, and the tests count, list or walk rows with them. Row numbers
 * are zero-based and written out as constants, so adding or removing one row shifts the
 * expectations for the rows after it. Expected texts are UTF-8 here and are converted by Gbk, so
 * that comparisons are made on the stored GBK bytes.
 */
#include <core/RegionLookup.h>
#include <data/BuiltInTable.h>
#include <gtest/gtest.h>
#include <platform/CodePage.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "GbkLiteral.h"

namespace idq {
namespace {

using test::Gbk;

constexpr std::string_view IdeographicSpace = "\xA1\xA1";  // U+3000 in GBK

const TDivisionTable& Table() { return BuiltInDivisionTable(); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only the first six bytes are looked at, so the rows 888800, 888801 and 888802 count as code rows
// too. The size test comes first, because the range would otherwise run past the end of a short
// row.
bool IsCodeRow(std::string_view row) {
  return row.size() >= 6 && std::all_of(row.begin(), row.begin() + 6, IsDigit);
}

// These rows have the form of a code row without naming a division. They are a different thing
// from Kind::Signature, which is row 0 alone; KindOfRow puts them under BlankSeparator.
bool IsSignatureRow(std::string_view row) { return IsCodeRow(row) && row.starts_with("8888"); }

// Counts characters, not bytes; callers multiply by two to get the offset. The substr call can't
// go out of range, since each counted character had its two bytes in the text.
std::size_t LeadingIdeographicSpaces(std::string_view text) {
  std::size_t count = 0;
  while (text.substr(count * 2).starts_with(IdeographicSpace)) ++count;
  return count;
}

// The four kinds from Standard to NoSeparator are code rows, told apart by what stands between the
// code and the name.
enum class Kind {
  Signature,
  Standard,
  MixedSeparator,
  BlankSeparator,
  NoSeparator,
  Continuation,
  Note,
  Empty,
  OneBlank
};

// The notes are known by their index, as nothing in their bytes sets them apart: without this set
// KindOfRow would take them for continuation rows. Row 4593 starts with digits, but only four of
// them.
const std::set<std::size_t> NoteRows = {871, 872, 873, 874, 875, 876, 4593};

// The order of the tests matters. Empty, one-blank, signature and note rows have no leading code
// either, so they must be picked out before a row without a code is called a continuation.
Kind KindOfRow(std::size_t index, std::string_view row) {
  if (row.empty()) return Kind::Empty;
  if (row == " ") return Kind::OneBlank;
  if (index == 0) return Kind::Signature;
  if (NoteRows.contains(index)) return Kind::Note;
  if (!IsCodeRow(row)) return Kind::Continuation;
  std::string_view afterCode = row.substr(6);
  if (afterCode.starts_with(IdeographicSpace)) {
    std::string_view name = afterCode.substr(2 * LeadingIdeographicSpaces(afterCode));
    // Mixed means ASCII blanks after the ideographic spaces, as in row 679, where three U+3000 and
    // two blanks stand between 220604 and its name.
    return name.starts_with(' ') ? Kind::MixedSeparator : Kind::Standard;
  }
  return afterCode.starts_with(' ') ? Kind::BlankSeparator : Kind::NoSeparator;
}

std::vector<std::size_t> RowsOfKind(Kind kind) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < Table().RowCount(); ++i) {
    if (KindOfRow(i, Table().Row(i)) == kind) rows.push_back(i);
  }
  return rows;
}

TEST(BuiltInTable, HasItsRowsFromTheSignatureLineToTheFinalEmptyRow) {
  // An ASSERT, because the last row is read by its number below.
  ASSERT_EQ(Table().RowCount(), 4622u);
  EXPECT_EQ(Table().Row(0), "        Vostrel  mablet.2008.2.13");
  EXPECT_EQ(Table().Row(4621), "");
}

TEST(BuiltInTable, HoldsEachKindOfRowAsOftenAsItShould) {
  // The counts add up to the 4622 rows, and the four kinds of code rows to 3865. The 94
  // blank-separated rows are 81 from the block at 2475, 9 from the one at 3275, the three 8888
  // rows and row 726; the 248 without separator are the blocks at 4371 (221) and 4594 (27).
  const std::map<Kind, std::size_t> expected = {
      {Kind::Signature, 1},      {Kind::Standard, 3520},
      {Kind::MixedSeparator, 3}, {Kind::BlankSeparator, 94},
      {Kind::NoSeparator, 248},  {Kind::Continuation, 5},
      {Kind::Note, 7},           {Kind::Empty, 726},
      {Kind::OneBlank, 18},
  };
  std::map<Kind, std::size_t> counted;
  for (std::size_t i = 0; i < Table().RowCount(); ++i) ++counted[KindOfRow(i, Table().Row(i))];
  EXPECT_EQ(counted, expected);

  EXPECT_EQ(RowsOfKind(Kind::Continuation),
            (std::vector<std::size_t>{3041, 3112, 3117, 3138, 3927}));
  EXPECT_EQ(RowsOfKind(Kind::MixedSeparator), (std::vector<std::size_t>{679, 3264, 3266}));
}

TEST(BuiltInTable, StandardRowsGiveTheLevelByTheirIdeographicSpaces) {
  std::map<std::size_t, std::size_t> rowsPerLevel;
  std::size_t twoCharacterNames = 0, endingInXian = 0, endingInQu = 0;
  for (std::size_t i : RowsOfKind(Kind::Standard)) {
    std::string_view row = Table().Row(i);
    std::size_t level = LeadingIdeographicSpaces(row.substr(6));
    ++rowsPerLevel[level];
    // Six bytes of code and two for each space: at level 3 the name starts at byte 12.
    std::string_view name = row.substr(6 + 2 * level);
    ASSERT_FALSE(name.empty()) << i;
    EXPECT_EQ(name.find(' '), std::string_view::npos) << "row " << i;
    std::string_view code = row.substr(0, 6);
    // The longer ending has to be tested first, since a province code such as 110000 also ends in
    // "00".
    if (code.ends_with("0000")) {
      EXPECT_EQ(level, 1u) << code;
    } else if (code.ends_with("00")) {
      EXPECT_EQ(level, 2u) << code;
    } else {
      // Both depths are in use at county level: 110103 has three spaces, 530802 has four.
      EXPECT_TRUE(level == 3 || level == 4) << code;
    }
    // A two-character name is written with one U+3000 between its characters.
    if (name.size() == 6 && name.substr(2, 2) == IdeographicSpace) {
      ++twoCharacterNames;
      if (name.substr(4) == Gbk("县")) ++endingInXian;
      if (name.substr(4) == Gbk("区")) ++endingInQu;
    } else {
      EXPECT_EQ(name.find(IdeographicSpace), std::string_view::npos) << "row " << i;
      // Catches a two-character name written without the inner space. A name of one character,
      // such as 县 under 110200, is allowed.
      EXPECT_NE(GbkToUtf16(name).size(), 2u) << "row " << i << " lacks its inner U+3000";
    }
  }
  EXPECT_EQ(rowsPerLevel,
            (std::map<std::size_t, std::size_t>{{1, 34}, {2, 344}, {3, 2359}, {4, 783}}));
  EXPECT_EQ(twoCharacterNames, 124u);
  // 111 and 13 make up the 124 above, so the spaced names all end in one of these two characters.
  EXPECT_EQ(endingInXian, 111u);
  EXPECT_EQ(endingInQu, 13u);
}

// The blocks cover the table without gap or overlap. A block's rows include its separators, notes
// and continuation rows: the block at 1 has 22 rows, 21 with codes and the empty row 22, so the
// next must start at 23.
TEST(BuiltInTable, BlocksStartWhereTheyShouldWithTheirRowsAndCodeRows) {
  const struct {
    std::size_t first;
    std::size_t rows;
    std::size_t codeRows;
    const char* head;  // the first row's code, or its whole text
  } blocks[] = {
      {0, 1, 0, "        Vostrel  mablet.2008.2.13"},
      {1, 22, 21, "110000"},
      {23, 22, 21, "120000"},
      {45, 196, 195, "130000"},
      {241, 143, 142, "140000"},
      {384, 123, 122, "150000"},
      {507, 130, 129, "210000"},
      {637, 79, 78, "220000"},
      {716, 165, 158, "230000"},
      {881, 23, 22, "310000"},
      {904, 134, 133, "320000"},
      {1038, 114, 113, "330000"},
      {1152, 141, 140, "340000"},
      {1293, 105, 104, "350000"},
      {1398, 123, 122, "360000"},
      {1521, 176, 175, "370000"},
      {1697, 195, 194, "410000"},
      {1892, 130, 129, "420000"},
      {2022, 151, 150, "430000"},
      {2173, 163, 162, "440000"},
      {2336, 139, 138, "450000"},
      {2475, 85, 81, "452100"},
      {2560, 30, 29, "460000"},
      {2590, 44, 43, "500000"},
      {2634, 228, 221, "510000"},
      {2862, 102, 101, "520000"},
      {2964, 311, 154, "530000"},
      {3275, 9, 9, "533500"},
      {3284, 12, 0, " "},
      {3296, 166, 82, "540000"},
      {3462, 258, 128, "610000"},
      {3720, 229, 113, "620000"},
      {3949, 110, 53, "630000"},
      {4059, 66, 32, "640000"},
      {4125, 236, 117, "650000"},
      {4361, 4, 1, "710000"},
      {4365, 4, 1, "810000"},
      {4369, 2, 1, "820000"},
      {4371, 221, 221, "900000"},
      {4592, 2, 0, ""},
      {4594, 27, 27, "510200"},
      {4621, 1, 0, ""},
  };
  std::size_t next = 0;
  for (const auto& block : blocks) {
    SCOPED_TRACE(testing::Message() << "block at row " << block.first);
    EXPECT_EQ(block.first, next) << "blocks must follow each other";
    next = block.first + block.rows;
    ASSERT_LE(next, Table().RowCount());
    std::string_view head = Table().Row(block.first);
    std::string_view wanted = block.head;
    // A six-digit head is compared with the row's code only; any other head, such as a blank, an
    // empty text or the signature line, must equal the whole row.
    EXPECT_EQ(wanted.size() == 6 && IsCodeRow(wanted) ? head.substr(0, 6) : head, wanted);
    std::size_t codeRows = 0;
    for (std::size_t i = block.first; i < next; ++i) {
      // The 8888 rows are left out of the count. The block at 2634 therefore has 221 code rows
      // among 228: the other seven are three such rows and four empty ones.
      if (IsCodeRow(Table().Row(i)) && !IsSignatureRow(Table().Row(i))) ++codeRows;
    }
    EXPECT_EQ(codeRows, block.codeRows);
  }
  // Together with the check that each block starts where the one before it ended, this shows that
  // the last block reaches the end of the table.
  EXPECT_EQ(next, Table().RowCount());
}

// Both ends are included, and the whole row must equal the text: searching for " " doesn't find
// rows that merely contain a blank.
std::vector<std::size_t> RowsBetween(std::size_t first, std::size_t last, std::string_view text) {
  std::vector<std::size_t> rows;
  for (std::size_t i = first; i <= last; ++i) {
    if (Table().Row(i) == text) rows.push_back(i);
  }
  return rows;
}

TEST(BuiltInTable, SeparatorRowsStandWhereTheyBelong) {
  // Up to Guizhou: one empty row after each province, and the empty rows of the former Guangxi
  // block and after 510184 崇州市.
  EXPECT_EQ(
      RowsBetween(0, 2963, ""),
      (std::vector<std::size_t>{22,   44,   240,  383,  506,  636,  715,  880,  903,  1037, 1151,
                                1292, 1397, 1520, 1696, 1891, 2021, 2172, 2335, 2474, 2488, 2489,
                                2558, 2559, 2589, 2633, 2656, 2657, 2658, 2861, 2963}));
  EXPECT_EQ(RowsBetween(0, Table().RowCount() - 1, " "),
            (std::vector<std::size_t>{3284, 3285, 3286, 3287, 3288, 3289, 3290, 3291, 3294, 3460,
                                      3718, 3947, 4055, 4057, 4123, 4359, 4363, 4367}));
  EXPECT_EQ(RowsBetween(3284, 3295, ""), (std::vector<std::size_t>{3292, 3293, 3295}));
  EXPECT_EQ(RowsBetween(4371, Table().RowCount() - 1, ""), (std::vector<std::size_t>{4592, 4621}));

  // From 2963 to 4370, outside 3274 to 3295, every row with text (a code row with its
  // continuation row, or a one-blank row) is followed by exactly one empty row.
  for (auto [first, last] : {std::pair<std::size_t, std::size_t>{2963, 3273}, {3296, 4370}}) {
    // The state comes from the row before the range. Row 2963 is itself empty and must follow a
    // row with text, whereas 3296 has text and needs the empty row 3295 before it.
    bool previousEmpty = Table().Row(first - 1).empty();
    for (std::size_t i = first; i <= last; ++i) {
      std::string_view row = Table().Row(i);
      if (row.empty()) {
        EXPECT_FALSE(previousEmpty) << "two empty rows at " << i;
      } else {
        // A continuation row may follow its code row directly: 3041 comes right after 3040.
        EXPECT_TRUE(previousEmpty || KindOfRow(i, row) == Kind::Continuation)
            << "no empty row before " << i;
      }
      previousEmpty = row.empty();
    }
    // The loop only looks back from a row, so the empty row after the last text row is checked
    // here.
    EXPECT_TRUE(Table().Row(last).empty()) << last;
  }
}

TEST(BuiltInTable, NamedRowsAreStoredExactly) {
  const struct {
    std::size_t row;
    const char* text;
  } rows[] = {
      // Province-level rows and the head of the country block.
      {1, "110000　北京市"},
      {23, "120000　天津市"},
      {45, "130000　河北省"},
      {241, "140000　山西省"},
      {384, "150000　内蒙古自治区"},
      {507, "210000　辽宁省"},
      {637, "220000　吉林省"},
      {716, "230000　黑龙江省"},
      {881, "310000　上海市"},
      {904, "320000　江苏省"},
      {1038, "330000　浙江省"},
      {1152, "340000　安徽省"},
      {1293, "350000　福建省"},
      {1398, "360000　江西省"},
      {1521, "370000　山东省"},
      {1697, "410000　河南省"},
      {1892, "420000　湖北省"},
      {2022, "430000　湖南省"},
      {2173, "440000　广东省"},
      {2336, "450000　广西壮族自治区"},
      {2560, "460000　海南省"},
      {2590, "500000　重庆市"},
      {2634, "510000　四川省"},
      {2862, "520000　贵州省"},
      {2964, "530000　云南省"},
      {3296, "540000　西藏自治区"},
      {3462, "610000　陕西省"},
      {3720, "620000　甘肃省"},
      {3949, "630000　青海省"},
      {4059, "640000　宁夏回族自治区"},
      {4125, "650000　新疆维吾尔自治区"},
      {4361, "710000　台湾省"},
      {4365, "810000　香港特别行政区"},
      {4369, "820000　澳门特别行政区"},
      {4371, "900000国外"},
      // Rows whose form deviates from the rules.
      {162, "130682　　　***市"},
      {679, "220604　　　  江源区"},
      {726, "230112        阿城区                 "},
      {2774, "511602　　　广安区"},
      {3264, "533324　　 贡山独龙族怒族自治县"},
      {3266, "533325　　 兰坪白族普米族自治县"},
      {3840, "620922　　　瓜州县*"},
      // The signature rows.
      {2673, "888800      Vostrel"},
      {2674, "888801      mablet"},
      {2749, "888802      qox"},
      // The notes.
      {871, "注：“根据中发[1979]42号文及其它相关"},
      {872, "规定，大兴"},
      {873, "安岭四区( 加格达奇区、松岭区、新林"},
      {874, "区、呼中区)"},
      {875, "非国家标准行政区划，只宜作为统计汇"},
      {876, "总用地址代码。”"},
      {4593, "1997年的-(有可能已经更改_mablet)"},
      // Names cut after eleven characters, and their continuation rows.
      {3040, "530428　　　元江哈尼族彝族傣族自治"},
      {3041, "县"},
      {3111, "530825　　　镇沅彝族哈尼族拉祜族自"},
      {3112, "治县"},
      {3116, "530827　　　孟连傣族拉祜族佤族自治"},
      {3117, "县"},
      {3137, "530925　　　双江拉祜族佤族布朗族傣"},
      {3138, "族自治县"},
      {3926, "622927　　　积石山保安族东乡族撒拉"},
      {3927, "族自治县"},
      // Rows that pin down the state of late 2006.
      {5, "110103　　　崇文区"},
      {6, "110104　　　宣武区"},
      {31, "120107　　　塘沽区"},
      {32, "120108　　　汉沽区"},
      {33, "120109　　　大港区"},
      {884, "310103　　　卢湾区"},
      {899, "310119　　　南汇区"},
      {1255, "341400　　巢湖市"},
      {1941, "420600　　襄樊市"},
      {2607, "500116　　　江津区"},
      {2608, "500117　　　合川区"},
      {2609, "500118　　　永川区"},
      {2610, "500119　　　南川区"},
      {3097, "530800　　思茅市"},
      {3101, "530802　　　　翠云区"},
      {3123, "530900　　临沧市"},
      {3127, "530902　　　　临翔区"},
      {4181, "652303　　　米泉市"},
      // Separator rows the table places by number.
      {2488, ""},
      {2489, ""},
      {2558, ""},
      {2559, ""},
      {2656, ""},
      {2657, ""},
      {2658, ""},
      {2963, ""},
      {3274, "533423　　　维西傈僳族自治县"},
      {3275, "533500    临沧市"},
      {3295, ""},
      {4592, ""},
      {4594, "510200重庆市"},
  };
  // The comparison covers the whole row, so separators and trailing blanks count as much as the
  // name does.
  for (const auto& r : rows) EXPECT_EQ(Table().Row(r.row), Gbk(r.text)) << "row " << r.row;
}

// Gives the first row that equals the text in full, or nullopt if there is none.
std::optional<std::size_t> RowOfText(const char* utf8) {
  std::string gbk = Gbk(utf8);
  for (std::size_t i = 0; i < Table().RowCount(); ++i) {
    if (Table().Row(i) == gbk) return i;
  }
  return std::nullopt;
}

// Only the presence of these rows is checked, with their exact separators; their place in the
// table is not.
TEST(BuiltInTable, WritesEachLevelAsItsExamplesShow) {
  for (const char* row :
       {"130100　　石家庄市", "130101　　　市辖区", "130102　　　　长安区", "130121　　　井陉县",
        "120225　　　蓟　县", "140202　　　　城　区", "110200　　县", "429000　　省直辖行政单位",
        "469000　　省直辖县级行政单位", "659000　　省直辖行政单位", "150602　　　东胜区",
        "520201　　　钟山区", "232701　　　加格达奇区"}) {
    EXPECT_TRUE(RowOfText(row)) << row;
  }
}

// Rows of a block as the program stores them: the code, `blanks` ASCII blanks, the name.
struct TBlankRow {
  const char* code;
  int blanks;
  const char* name;
};

// Compares consecutive rows starting at `first`, one for each entry. `after` is appended to every
// expected row, for blocks whose rows end in a blank.
void ExpectBlock(std::size_t first, std::initializer_list<TBlankRow> rows, const char* after = "") {
  std::size_t i = first;
  for (const TBlankRow& r : rows) {
    EXPECT_EQ(Table().Row(i),
              Gbk(std::string(r.code) + std::string(static_cast<std::size_t>(r.blanks), ' ') +
                  r.name + after))
        << "row " << i;
    ++i;
  }
}

TEST(BuiltInTable, KeepsTheOlderCodesOfGuangxiLincangAndChongqing) {
  // The calls up to 2554 check names at chosen rows; the loop over the groups then checks the form
  // of all rows in each group, including those not named here.
  ExpectBlock(2475, {{"452100", 3, "南宁地区"}, {"452101", 5, "凭祥市"}, {"452122", 5, "横县"}});
  ExpectBlock(2487, {{"452133", 5, "龙州县"}});
  ExpectBlock(2490, {{"452200", 1, "柳州地区"}, {"452201", 3, "合山市"}});
  ExpectBlock(2501, {{"452300", 2, "桂林地区"}, {"452322", 3, "灵川县"}});
  ExpectBlock(2512, {{"452400", 1, "梧州地区"}, {"452421", 3, "岑溪县"}});
  ExpectBlock(2520, {{"452500", 1, "玉林地区"}, {"452501", 3, "玉林市"}});
  ExpectBlock(2529, {{"452600", 2, "百色地区"}, {"452601", 3, "百色市"}});
  ExpectBlock(2542, {{"452700", 1, "河池地区"}, {"452701", 3, "河池市"}});
  ExpectBlock(2554, {{"452800", 1, "钦州地区"},
                     {"452802", 3, "钦州市"},
                     {"452824", 3, "灵山县"},
                     {"452826", 3, "浦北县"}});
  // Each prefecture group: its rows, and the blanks after the code of its prefecture row and of
  // its county-level rows.
  const struct {
    // Both row numbers belong to the group. The empty rows 2488, 2489, 2558 and 2559 lie between
    // or after the groups and are in none of them.
    std::size_t first, last;
    std::size_t prefectureBlanks, countyBlanks;
  } groups[] = {{2475, 2487, 3, 5}, {2490, 2500, 1, 3}, {2501, 2511, 2, 3}, {2512, 2519, 1, 3},
                {2520, 2528, 1, 3}, {2529, 2541, 2, 3}, {2542, 2553, 1, 3}, {2554, 2557, 1, 3}};
  for (const auto& group : groups) {
    // Rows of one group share the first four digits of their code, for example 4521 for 452100 and
    // 452101.
    std::string_view prefecture = Table().Row(group.first).substr(0, 4);
    for (std::size_t i = group.first; i <= group.last; ++i) {
      std::string_view row = Table().Row(i);
      ASSERT_TRUE(IsCodeRow(row)) << "row " << i;
      EXPECT_EQ(row.substr(0, 4), prefecture) << "row " << i;
      // The search starts after the code. In 452101 with five blanks the name starts at byte 11,
      // and 11 - 6 gives 5.
      std::size_t blanks = row.find_first_not_of(' ', 6) - 6;
      EXPECT_EQ(blanks, i == group.first ? group.prefectureBlanks : group.countyBlanks) << i;
      EXPECT_FALSE(row.ends_with(' ')) << "row " << i;
    }
  }

  // The blanks differ inside this block: four after the prefecture's code, then six, then five
  // before the three autonomous counties. The two blanks inside 云  县 are ASCII blanks, not U+3000.
  ExpectBlock(3275, {{"533500", 4, "临沧市"},
                     {"533521", 6, "临翔区"},
                     {"533522", 6, "凤庆县"},
                     {"533523", 6, "云  县"},
                     {"533524", 6, "永德县"},
                     {"533525", 6, "镇康县"},
                     {"533526", 5, "双江自治县"},
                     {"533527", 5, "耿马自治县"},
                     {"533528", 5, "沧源自治县"}});

  // These 26 rows, 4595 to 4620, each end in one blank. Row 4594 with the code 510200 has none, so
  // the block is checked from the row after it.
  ExpectBlock(4595, {{"510201", 0, "重庆市市辖区"},   {"510202", 0, "重庆市市中区"},
                     {"510203", 0, "重庆市大渡口区"}, {"510211", 0, "重庆市江北区"},
                     {"510212", 0, "重庆市沙坪坝区"}, {"510213", 0, "重庆市九龙坡区"},
                     {"510214", 0, "重庆市南岸区"},   {"510215", 0, "重庆市北碚区"},
                     {"510216", 0, "重庆市万盛区"},   {"510217", 0, "重庆市双桥区"},
                     {"510220", 0, "重庆市区"},       {"510221", 0, "长寿县"},
                     {"510222", 0, "巴县"},           {"510223", 0, "綦江县"},
                     {"510224", 0, "江北县"},         {"510225", 0, "江津县"},
                     {"510226", 0, "合川县"},         {"510227", 0, "潼南县"},
                     {"510228", 0, "铜梁县"},         {"510229", 0, "永川县"},
                     {"510230", 0, "大足县"},         {"510231", 0, "荣昌县"},
                     {"510232", 0, "璧山县"},         {"510281", 0, "永川市"},
                     {"510282", 0, "江津市"},         {"510283", 0, "合川市"}},
              " ");
}

TEST(BuiltInTable, ListsTheCountriesUnder900ByTheirNumericCodes) {
  ExpectBlock(4372,
              {{"900004", 0, "阿富汗"}, {"900008", 0, "阿尔巴尼亚"}, {"900010", 0, "南极洲"}});
  for (TBlankRow country : {TBlankRow{"900100", 0, "保加利亚"},
                            {"900156", 0, "中国"},
                            {"900200", 0, "捷克斯洛伐克"},
                            {"900278", 0, "德意志民主共和国"},
                            {"900280", 0, "德意志联邦共和国"},
                            {"900344", 0, "香港(1997)"},
                            {"900446", 0, "澳门(1999)"},
                            {"900658", 0, "圣基茨-尼维斯-安圭拉"},
                            {"900702", 0, "新加坡"},
                            {"900810", 0, "苏联"},
                            {"900854", 0, "上沃尔特"}}) {
    // These countries are samples from the middle of the block, looked up by their text instead of
    // a row number.
    EXPECT_TRUE(RowOfText((std::string(country.code) + country.name).c_str())) << country.code;
  }
  EXPECT_EQ(Table().Row(4591), Gbk("900894赞比亚"));
  // Rows 4372 to 4591, 220 of them, have the form 900, three more digits and the name directly
  // after them. The head of the block, 900000 in row 4371, is checked elsewhere.
  for (std::size_t i = 4372; i < 4592; ++i) {
    std::string_view row = Table().Row(i);
    EXPECT_TRUE(row.starts_with("900") && KindOfRow(i, row) == Kind::NoSeparator) << "row " << i;
    EXPECT_FALSE(row.ends_with(' ')) << "row " << i;
  }
}

TEST(BuiltInTable, LongestRowIsTheThirtySevenBytesOfRow726) {
  std::size_t longest = 0;
  for (std::size_t i = 1; i < Table().RowCount(); ++i) {
    // The comparison is strict, so the first of several equally long rows would be reported.
    if (Table().Row(i).size() > Table().Row(longest).size()) longest = i;
  }
  EXPECT_EQ(longest, 726u);
  // Six bytes of code, eight blanks, six bytes of name and 17 trailing blanks make 37.
  EXPECT_EQ(Table().Row(longest).size(), 37u);
}

TEST(BuiltInTable, NoNameFieldReachesTheLookUpLimits) {
  std::size_t longestProvinceField = 0, longestField = 0;
  for (std::size_t i = 0; i < Table().RowCount(); ++i) {
    std::string_view row = Table().Row(i);
    longestField = std::max(longestField, NameField(row).size());
    // The digits are searched for in the whole row, not just at the end of the code. Rows such as
    // 900004 therefore count among the province fields as well.
    if (row.find("0000") != std::string_view::npos) {
      longestProvinceField = std::max(longestProvinceField, NameField(row).size());
    }
  }
  EXPECT_EQ(longestProvinceField, 18u);
  // This is row 726 again: its 37 bytes less the six of the code. The limits below are strict, so
  // a field as long as its limit would fail.
  EXPECT_EQ(longestField, 31u);
  EXPECT_LT(longestProvinceField, ProvinceNameLimit);
  EXPECT_LT(longestField, LocalityNameLimit);
}

TEST(BuiltInTable, HoldsTheFourCharactersOutsideGb2312AsGbkBytes) {
  const struct {
    std::size_t row;
    std::string_view code;
    std::string_view character;  // its GBK bytes, written out so as not to rely on the converter
  } rows[] = {
      {1250, "341302", "\x88\xAC"},  // 埇
      {1857, "411502", "\x9B\xB8"},  // 浉
      {1897, "420104", "\xB3\x7E"},  // 硚
      {1931, "420505", "\xAA\x56"},  // 猇
  };
  for (const auto& r : rows) {
    std::optional<std::size_t> found = FindFirstRowContaining(Table(), r.code);
    // Has to be an ASSERT, since *found is read next. It also shows that no earlier row contains
    // the code.
    ASSERT_EQ(found, r.row) << r.code;
    std::string_view afterCode = Table().Row(*found).substr(6);
    std::string_view name = afterCode.substr(2 * LeadingIdeographicSpaces(afterCode));
    EXPECT_TRUE(name.starts_with(r.character)) << r.code;
    // Six bytes are three characters of two bytes each.
    EXPECT_EQ(name.size(), 6u) << r.code;
  }
}

TEST(BuiltInTable, CodesAscendExceptForTheMovedAndSignatureRows) {
  // Row 679 holds 220604 among codes that start with 2205, and the other three hold the 8888
  // codes. Left in, each would break the order for itself or for the row after it.
  const std::set<std::size_t> outOfOrder = {679, 2673, 2674, 2749};
  std::string previous;
  // The walk stops at the end of the country block, because the codes from row 4594 on start again
  // at 510200.
  for (std::size_t i = 1; i <= 4591; ++i) {
    std::string_view row = Table().Row(i);
    if (!IsCodeRow(row) || outOfOrder.contains(i)) continue;
    std::string code(row.substr(0, 6));
    // Codes have the same length, so comparing them as text gives their numeric order. The
    // comparison is strict, so a repeated code fails too; the empty start value is less than any
    // code.
    EXPECT_LT(previous, code) << "row " << i;
    previous = code;
  }
  // The moved row stands among the rows of 220500, the signature rows among Sichuan's.
  EXPECT_TRUE(Table().Row(678).starts_with("220503"));
  EXPECT_TRUE(Table().Row(680).starts_with("220521"));
  EXPECT_TRUE(Table().Row(2672).starts_with("510421"));
  EXPECT_TRUE(Table().Row(2675).starts_with("510422"));
  EXPECT_TRUE(Table().Row(2748).starts_with("511324"));
  EXPECT_TRUE(Table().Row(2750).starts_with("511325"));
  // After the country block comes the Chongqing block of 1997, below its codes.
  for (std::size_t i = 4595; i <= 4620; ++i) {
    EXPECT_LT(Table().Row(i - 1).substr(0, 6), Table().Row(i).substr(0, 6)) << "row " << i;
  }
}

// The runs of four or more ASCII digits in a text. GBK trail bytes are never ASCII digits.
std::vector<std::string> LongDigitRuns(std::string_view text) {
  std::vector<std::string> runs;
  std::size_t at = 0;
  while ((at = text.find_first_of("0123456789", at)) != std::string_view::npos) {
    // find_first_not_of returns npos when the digits reach the end of the text; the minimum turns
    // that into the text's size.
    std::size_t end = std::min(text.find_first_not_of("0123456789", at), text.size());
    // Shorter runs are dropped: of "2008.2.13" only 2008 is kept.
    if (end - at >= 4) runs.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return runs;
}

TEST(BuiltInTable, NoLongDigitRunButTheCodeAndTheNamedYears) {
  std::map<std::size_t, std::vector<std::string>> yearRuns;
  for (std::size_t i = 0; i < Table().RowCount(); ++i) {
    std::string_view row = Table().Row(i);
    // The code itself is a run of six digits and must be cut off first, or each code row would be
    // reported.
    std::string_view rest = IsCodeRow(row) ? row.substr(6) : row;
    EXPECT_FALSE(IsCodeRow(row) && !rest.empty() && IsDigit(rest.front()))
        << "row " << i << " begins with more than six digits";
    std::vector<std::string> runs = LongDigitRuns(rest);
    if (!runs.empty()) yearRuns[i] = runs;
  }
  // Rows without a long run have no entry, so the map names exactly the rows that have one. Rows
  // 4461 and 4488 are Hong Kong and Macao, whose names carry a year in brackets.
  EXPECT_EQ(
      yearRuns,
      (std::map<std::size_t, std::vector<std::string>>{
          {0, {"2008"}}, {871, {"1979"}}, {4461, {"1997"}}, {4488, {"1999"}}, {4593, {"1997"}}}));
}

TEST(BuiltInTable, EachCodeOccursOnceAndFindsItsOwnRow) {
  std::set<std::string_view> codes;
  std::size_t codeRows = 0;
  for (std::size_t i = 0; i < Table().RowCount(); ++i) {
    std::string_view row = Table().Row(i);
    if (!IsCodeRow(row)) continue;
    ++codeRows;
    codes.insert(row.substr(0, 6));
    // The search matches anywhere in a row, so this also shows that the six digits don't turn up
    // in an earlier row by chance.
    EXPECT_EQ(FindFirstRowContaining(Table(), row.substr(0, 6)), i) << row.substr(0, 6);
  }
  // The 3865 rows include the three 8888 rows. The set drops duplicates, so the same number in
  // both checks means that no code is repeated.
  EXPECT_EQ(codeRows, 3865u);
  EXPECT_EQ(codes.size(), 3865u);
}

TEST(BuiltInTable, EveryRowIsValidGbk) {
  for (std::size_t i = 0; i < Table().RowCount(); ++i) {
    std::string_view row = Table().Row(i);
    // Bytes that the converter can't map to a character and back would not return unchanged from
    // the trip through UTF-8.
    EXPECT_EQ(Utf8ToGbk(GbkToUtf8(row)), row) << "row " << i;
  }
}

}  // namespace
}  // namespace idq
