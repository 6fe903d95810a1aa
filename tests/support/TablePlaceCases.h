#pragma once

// Numbers whose places show what the built-in table holds: each kind of row, the older blocks,
// the country rows and the signature rows. Texts in UTF-8.

#include <array>

namespace idq::test {

struct TPlaceCase {
  const char* numberBegins;
  const char* province;
  const char* locality;
};

inline constexpr std::array<TPlaceCase, 18> kTablePlaceCases = {{
    {"110103", "北京市", "(市辖区)崇文区"},  // a district of a municipality, under the group row
    {"341302", "安徽省", "(宿州市)埇桥区"},  // a character outside GB 2312
    {"232701", "黑龙江省", "(大兴安岭地区)加格达奇区"},      // a district named in the note rows
    {"469037", "海南省", "(省直辖县级行政单位)西沙群岛"},    // a group row as the prefecture
    {"220604", "吉林省", "(白山市)江源区"},                  // a row out of code order
    {"130682", "河北省", "(保定市)***市"},                   // a name made of asterisks
    {"530428", "云南省", "(玉溪市)元江哈尼族彝族傣族自治"},  // the continuation row never shows
    {"452101", "广西壮族自治区", "(南宁地区)凭祥市"},        // the former Guangxi block
    {"533521", "云南省", "(临沧市)临翔区"},                  // the Lincang block
    {"530902", "云南省", "(临沧市)临翔区"},  // the same district under its current code
    {"510283", "四川省", "(重庆市)合川市"},  // the Chongqing block of 1997
    {"500117", "重庆市", "(市辖区)合川区"},  // the same place in the standard part
    {"888800", "", "Vostrel"},               // a signature row with no province row
    {"888801", "", "(Vostrel)mablet"},       // 888800 serves as the prefecture
    {"888802", "", "(Vostrel)qox"},
    {"900004", "国外", "(国外)阿富汗"},    // a country row
    {"900156", "国外", "(保加利亚)中国"},  // a country code ending in 00 as the prefecture
    {"710101", "台湾省", ""},              // a province with no rows below it
}};

// The look-up rules, on rows that the core tests' fixture table copies from the built-in table:
// both tables give these places.
inline constexpr std::array<TPlaceCase, 15> kLookUpRuleCases = {{
    {"110101", "北京市", "(市辖区)东城区"},  // county, under its prefecture
    {"110100", "北京市", "市辖区"},          // a prefecture row itself
    {"110000", "北京市", "北京市"},          // a province row itself
    {"110023", "北京市", "(北京市)"},        // no prefecture row: the province stands in
    {"110199", "北京市", "(市辖区)"},        // no county row
    {"999999", "", ""},                      // no row at all
    {"900004", "国外", "(国外)阿富汗"},
    {"900702", "国外", "新加坡"},
    {"120225", "天津市", "(县)蓟县"},                        // U+3000 inside a name
    {"452201", "广西壮族自治区", "(柳州地区)合山市"},        // blanks for U+3000
    {"533523", "云南省", "(临沧市)云县"},                    // blanks inside a name
    {"230112", "黑龙江省", "(哈尔滨市)阿城区"},              // trailing blanks
    {"530428", "云南省", "(玉溪市)元江哈尼族彝族傣族自治"},  // the continuation row never shows
    {"ab1234", "", ""},                                      // letters in the province key
    {"11a101", "北京市", ""},                                // letters in the county key
}};

}  // namespace idq::test
