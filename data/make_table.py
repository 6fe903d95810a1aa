#!/usr/bin/env python3
"""Writes data/divisions.txt, the program's division code table, from the official list of
division codes of the county level and above (a UTF-8 `code<TAB>name` file with a header line).

The list gives the standard part below each province; everything else (the signature, the notes,
the older Guangxi, Lincang and Chongqing codes, the countries, the separator rows and the rows
whose form deviates from the rules) is data held here. The output is checked against the table's
known counts before it is written; any mismatch stops the run with a message and status 1.

Usage: make_table.py LIST.tsv [-o divisions.txt]
"""

import argparse
import collections
import re
import sys

IDEOGRAPHIC_SPACE = "\u3000"
DISTRICT_SEPARATOR = IDEOGRAPHIC_SPACE * 4
COUNTY_SEPARATOR = IDEOGRAPHIC_SPACE * 3

# Names that the table writes differently from the list.
NAME_CORRECTIONS = {
    "130682": "***市",
    "620922": "瓜州县*",
}

# Rows with a separator or padding of their own: code -> (separator, trailing text).
SPECIAL_FORMS = {
    "220604": (COUNTY_SEPARATOR + "  ", ""),
    "230112": (" " * 8, " " * 17),
    "533324": (IDEOGRAPHIC_SPACE * 2 + " ", ""),
    "533325": (IDEOGRAPHIC_SPACE * 2 + " ", ""),
    # A district after its city's 市辖区 row that keeps the county-level separator.
    "511602": (COUNTY_SEPARATOR, ""),
}

# Rows placed out of code order: code -> the code of the row it follows.
MOVED_ROWS = {"220604": "220503"}

# Long names cut after this many characters; the rest goes on a continuation row.
CUT_LENGTH = 11
CUT_NAMES = {"530428", "530825", "530827", "530925", "622927"}

SIGNATURE_LINE = " " * 8 + "Vostrel  mablet.2008.2.13"
SIGNATURE_ROWS = {
    # code of the row they follow -> rows
    "510421": ["888800      Vostrel", "888801      mablet"],
    "511324": ["888802      qox"],
}

DAXINGANLING_NOTE = [
    "注：“根据中发[1979]42号文及其它相关",
    "规定，大兴",
    "安岭四区( 加格达奇区、松岭区、新林",
    "区、呼中区)",
    "非国家标准行政区划，只宜作为统计汇",
    "总用地址代码。”",
]
NOTE_AFTER = "232704"

# Sichuan: three empty rows after 崇州市.
EMPTY_ROWS_AFTER = {"510184": 3}

# Guangxi prefectures (地区) under their older codes, with the blanks after the code of the
# prefecture row and of its county-level rows.
FORMER_GUANGXI = [
    ("452100", "南宁地区", 3, 5, [
        ("452101", "凭祥市"), ("452122", "横县"), ("452123", "宾阳县"), ("452124", "上林县"),
        ("452126", "隆安县"), ("452127", "马山县"), ("452128", "扶绥县"), ("452129", "崇左县"),
        ("452130", "大新县"), ("452131", "天等县"), ("452132", "宁明县"), ("452133", "龙州县")]),
    ("452200", "柳州地区", 1, 3, [
        ("452201", "合山市"), ("452223", "鹿寨县"), ("452224", "象州县"), ("452225", "武宣县"),
        ("452226", "来宾县"), ("452227", "融安县"), ("452228", "三江侗族自治县"),
        ("452229", "融水苗族自治县"), ("452230", "金秀瑶族自治县"), ("452231", "忻城县")]),
    ("452300", "桂林地区", 2, 3, [
        ("452322", "灵川县"), ("452323", "全州县"), ("452324", "兴安县"), ("452325", "永福县"),
        ("452327", "灌阳县"), ("452328", "龙胜各族自治县"), ("452329", "资源县"),
        ("452330", "平乐县"), ("452331", "荔浦县"), ("452332", "恭城瑶族自治县")]),
    ("452400", "梧州地区", 1, 3, [
        ("452421", "岑溪县"), ("452423", "藤县"), ("452424", "昭平县"), ("452425", "蒙山县"),
        ("452426", "贺县"), ("452427", "钟山县"), ("452428", "富川瑶族自治县")]),
    ("452500", "玉林地区", 1, 3, [
        ("452501", "玉林市"), ("452502", "贵港市"), ("452523", "桂平县"), ("452524", "平南县"),
        ("452525", "容县"), ("452526", "北流县"), ("452527", "陆川县"), ("452528", "博白县")]),
    ("452600", "百色地区", 2, 3, [
        ("452601", "百色市"), ("452622", "田阳县"), ("452623", "田东县"), ("452624", "平果县"),
        ("452625", "德保县"), ("452626", "靖西县"), ("452627", "那坡县"), ("452628", "凌云县"),
        ("452629", "乐业县"), ("452630", "田林县"), ("452631", "隆林各族自治县"),
        ("452632", "西林县")]),
    ("452700", "河池地区", 1, 3, [
        ("452701", "河池市"), ("452702", "宜州市"), ("452723", "罗城仫佬族自治县"),
        ("452724", "环江毛南族自治县"), ("452725", "南丹县"), ("452726", "天峨县"),
        ("452727", "凤山县"), ("452728", "东兰县"), ("452729", "巴马瑶族自治县"),
        ("452730", "都安瑶族自治县"), ("452731", "大化瑶族自治县")]),
    ("452800", "钦州地区", 1, 3, [
        ("452802", "钦州市"), ("452824", "灵山县"), ("452826", "浦北县")]),
]
# Empty rows inside the former Guangxi block: after the first prefecture group and at its end.
FORMER_GUANGXI_EMPTY_AFTER_GROUP = {0: 2, 7: 2}

# 临沧 under its older code: (code, blanks after the code, name).
LINCANG = [
    ("533500", 4, "临沧市"), ("533521", 6, "临翔区"), ("533522", 6, "凤庆县"),
    ("533523", 6, "云  县"), ("533524", 6, "永德县"), ("533525", 6, "镇康县"),
    ("533526", 5, "双江自治县"), ("533527", 5, "耿马自治县"), ("533528", 5, "沧源自治县"),
]
# What stands between the Lincang block and 西藏自治区.
AFTER_LINCANG = [" "] * 8 + ["", "", " ", ""]

COUNTRY_HEAD = "900000国外"
# ISO 3166 numeric country codes in an early state, as stored.
COUNTRIES = [
    ("004", "阿富汗"), ("008", "阿尔巴尼亚"), ("010", "南极洲"), ("012", "阿尔及利亚"), ("016", "美属萨摩亚"),
    ("020", "安道尔"), ("024", "安哥拉"), ("028", "安提瓜"), ("032", "阿根廷"), ("036", "澳大利亚"), ("040", "澳地利"),
    ("044", "马哈巴"), ("048", "巴林"), ("050", "孟加拉"), ("052", "巴巴多斯"), ("056", "比利时"), ("060", "百慕大"),
    ("064", "不丹"), ("068", "玻利维亚"), ("072", "博茨瓦纳"), ("074", "布维岛"), ("076", "巴西"), ("084", "伯利兹"),
    ("086", "英属印度洋领土"), ("090", "所罗门群岛"), ("092", "英属维尔京群岛"), ("096", "文莱"), ("100", "保加利亚"),
    ("104", "缅甸"), ("108", "布隆迪"), ("112", "白俄罗斯"), ("116", "柬埔寨"), ("120", "喀麦隆"), ("124", "加拿大"),
    ("128", "坎顿和恩德贝里群岛"), ("132", "佛得角"), ("136", "开曼群岛"), ("140", "中非"), ("144", "斯里兰卡"),
    ("148", "乍得"), ("152", "智利"), ("156", "中国"), ("162", "圣诞岛"), ("166", "可可(基林)群岛"),
    ("170", "哥伦比亚"), ("174", "科摩罗"), ("178", "刚果"), ("180", "扎伊尔"), ("184", "库克群岛"),
    ("188", "哥斯达黎加"), ("192", "古巴"), ("196", "塞浦路斯"), ("200", "捷克斯洛伐克"), ("204", "贝宁"),
    ("208", "丹麦"), ("212", "多米尼加"), ("214", "多米尼加共和国"), ("216", "毛德地"), ("218", "厄瓜多尔"),
    ("222", "萨尔瓦多"), ("226", "赤道几内亚"), ("230", "埃塞俄比亚"), ("234", "法罗"), ("238", "福克兰群岛(马尔维纳斯)"),
    ("242", "斐经"), ("246", "芬兰"), ("250", "法国"), ("254", "法属圭亚那"), ("258", "法属玻利尼西亚"),
    ("262", "吉布提"), ("266", "加蓬"), ("270", "冈比亚"), ("278", "德意志民主共和国"), ("280", "德意志联邦共和国"),
    ("288", "加纳"), ("292", "直布罗陀"), ("296", "基里巴斯"), ("300", "希腊"), ("304", "格陵兰"), ("308", "格林纳达"),
    ("312", "瓜德罗普"), ("316", "关岛"), ("320", "危地马拉"), ("324", "几内亚"), ("328", "圭亚那"), ("332", "海地"),
    ("334", "赫德岛"), ("336", "梵蒂冈"), ("340", "洪都拉斯"), ("344", "香港(1997)"), ("348", "匈牙利"),
    ("352", "冰岛"), ("356", "印度"), ("360", "印度尼西亚"), ("364", "伊朗"), ("368", "伊拉克"), ("372", "爱尔兰"),
    ("374", "巴勒斯坦"), ("376", "以色列"), ("380", "意大利"), ("384", "象牙海岸"), ("388", "牙买加"), ("392", "日本"),
    ("396", "约斡斯顿岛"), ("400", "约旦"), ("404", "肯尼亚"), ("408", "朝鲜"), ("410", "南朝鲜"), ("414", "科威特"),
    ("418", "老挝"), ("422", "黎巴嫩"), ("426", "莱索托"), ("430", "利比里亚"), ("434", "利比亚"),
    ("438", "列支敦士登"), ("442", "卢森堡"), ("446", "澳门(1999)"), ("450", "马达加斯加"), ("454", "马拉维"),
    ("458", "马来西亚"), ("462", "马尔代夫"), ("466", "马里"), ("470", "马耳它"), ("474", "马提尼克"),
    ("478", "毛里塔尼亚"), ("480", "毛里求斯"), ("484", "墨西哥"), ("488", "中途岛"), ("492", "摩纳哥"),
    ("496", "蒙古"), ("500", "蒙特塞拉特"), ("504", "摩洛哥"), ("508", "莫桑比克"), ("512", "阿曼"),
    ("516", "纳米比亚"), ("520", "瑙鲁"), ("524", "尼泊尔"), ("528", "荷兰"), ("532", "荷属安的列斯"),
    ("536", "中间地带"), ("540", "新喀里多尼亚"), ("548", "瓦努阿图"), ("554", "新西兰"), ("558", "尼加拉瓜"),
    ("562", "尼日尔"), ("566", "尼日利亚"), ("570", "纽埃岛"), ("574", "诺富克岛"), ("578", "挪威"),
    ("582", "太平洋群岛"), ("586", "巴基斯坦"), ("590", "巴拿马"), ("598", "巴布亚新几内亚"), ("600", "巴拉圭"),
    ("604", "秘鲁"), ("608", "菲律宾"), ("612", "皮特凯恩岛"), ("616", "波兰"), ("620", "葡萄牙"),
    ("624", "几内亚比绍"), ("626", "东蒂汶"), ("630", "波多黎各"), ("634", "卡诺尔"), ("638", "留尼汪"),
    ("642", "罗马尼亚"), ("646", "卢旺达"), ("654", "圣赫勒拿"), ("658", "圣基茨-尼维斯-安圭拉"), ("662", "圣卢西亚"),
    ("666", "圣皮埃尔和密克隆"), ("670", "圣文森特和格林纳斯丁"), ("674", "圣马力诺"), ("678", "圣多美和普林西比"),
    ("682", "沙特阿拉伯"), ("686", "塞内加尔"), ("690", "塞舌尔"), ("694", "塞拉利昂"), ("702", "新加坡"),
    ("704", "越南"), ("706", "索马里"), ("710", "南非(阿札尼亚)"), ("716", "津巴布韦"), ("720", "民主也门"),
    ("724", "西班牙"), ("732", "西撒哈拉"), ("736", "苏丹"), ("740", "苏里南"), ("744", "斯瓦巴德群岛"),
    ("748", "斯威士兰"), ("752", "瑞典"), ("756", "瑞士"), ("760", "叙利亚"), ("764", "泰国"), ("768", "多哥"),
    ("772", "托克劳"), ("776", "汤加"), ("780", "特立尼达和多哥巴"), ("784", "阿拉伯联合酋长国"), ("788", "突尼斯"),
    ("792", "土耳其"), ("796", "特克斯和凯特斯群岛"), ("798", "图瓦卢"), ("800", "乌干达"), ("804", "乌克兰"),
    ("810", "苏联"), ("818", "埃及"), ("826", "英国"), ("834", "坦桑尼亚"), ("840", "美国"), ("849", "美属太平洋群岛"),
    ("850", "美属维尔京群岛"), ("854", "上沃尔特"), ("858", "乌拉圭"), ("862", "委内瑞拉"), ("872", "威克岛"),
    ("876", "瓦利斯和富图纳群岛"), ("882", "西萨摩亚"), ("886", "也门"), ("890", "南斯拉夫"), ("894", "赞比亚"),
]

CHONGQING_1997_NOTE = "1997年的-(有可能已经更改_mablet)"
CHONGQING_1997_HEAD = "510200重庆市"
CHONGQING_1997 = [
    ("510201", "重庆市市辖区"), ("510202", "重庆市市中区"), ("510203", "重庆市大渡口区"),
    ("510211", "重庆市江北区"), ("510212", "重庆市沙坪坝区"), ("510213", "重庆市九龙坡区"),
    ("510214", "重庆市南岸区"), ("510215", "重庆市北碚区"), ("510216", "重庆市万盛区"),
    ("510217", "重庆市双桥区"), ("510220", "重庆市区"), ("510221", "长寿县"),
    ("510222", "巴县"), ("510223", "綦江县"), ("510224", "江北县"), ("510225", "江津县"),
    ("510226", "合川县"), ("510227", "潼南县"), ("510228", "铜梁县"), ("510229", "永川县"),
    ("510230", "大足县"), ("510231", "荣昌县"), ("510232", "璧山县"), ("510281", "永川市"),
    ("510282", "江津市"), ("510283", "合川市"),
]

# From 530000 on, every row with text is followed by an empty row; between two provinces stand
# this many extra pairs of a one-blank row and an empty row.
FIRST_ALTERNATING_PROVINCE = "53"
BLANK_PAIRS_AFTER = {"54": 1, "61": 1, "62": 1, "63": 2, "64": 1, "65": 1, "71": 1, "81": 1}

# (first row, row count, code rows of divisions or countries, what the block holds)
SECTIONS = [
    (0, 1, 0, "the signature line"),
    (1, 22, 21, "110000"), (23, 22, 21, "120000"), (45, 196, 195, "130000"),
    (241, 143, 142, "140000"), (384, 123, 122, "150000"), (507, 130, 129, "210000"),
    (637, 79, 78, "220000"), (716, 165, 158, "230000"), (881, 23, 22, "310000"),
    (904, 134, 133, "320000"), (1038, 114, 113, "330000"), (1152, 141, 140, "340000"),
    (1293, 105, 104, "350000"), (1398, 123, 122, "360000"), (1521, 176, 175, "370000"),
    (1697, 195, 194, "410000"), (1892, 130, 129, "420000"), (2022, 151, 150, "430000"),
    (2173, 163, 162, "440000"), (2336, 139, 138, "450000"), (2475, 85, 81, "452100"),
    (2560, 30, 29, "460000"), (2590, 44, 43, "500000"), (2634, 228, 221, "510000"),
    (2862, 102, 101, "520000"), (2964, 311, 154, "530000"), (3275, 9, 9, "533500"),
    (3284, 12, 0, "one-blank and empty rows"), (3296, 166, 82, "540000"),
    (3462, 258, 128, "610000"), (3720, 229, 113, "620000"), (3949, 110, 53, "630000"),
    (4059, 66, 32, "640000"), (4125, 236, 117, "650000"), (4361, 4, 1, "710000"),
    (4365, 4, 1, "810000"), (4369, 2, 1, "820000"), (4371, 221, 221, "900000"),
    (4592, 2, 0, "the note of 1997"), (4594, 27, 27, "510200"), (4621, 1, 0, "the last row"),
]
ROW_COUNT = 4622
CODE_ROW_COUNT = 3865
SEPARATOR_LEVEL_COUNTS = {1: 34, 2: 344, 3: 2359, 4: 783}
KIND_COUNTS = {
    "signature line": 1, "standard": 3520, "mixed separator": 3, "blank separator": 94,
    "no separator": 248, "continuation": 5, "note": 7, "empty": 726, "one blank": 18,
}
# Rows whose place the table fixes.
PLACED_ROWS = {
    679: "220604", 726: "230112", 2673: "888800", 2674: "888801", 2749: "888802",
    3264: "533324", 3266: "533325", 3040: "530428", 3926: "622927", 871: None, 4593: None,
}
LONGEST_ROW = (726, 37)


class TableError(Exception):
    pass


def read_division_list(path):
    """The (code, name) pairs of a `code<TAB>name` file after its header line, in file order."""
    entries = []
    seen = set()
    with open(path, encoding="utf-8", newline="") as source:
        lines = source.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0].rstrip("\r") != "code\tname":
        raise TableError(f"{path}: the first line must be the header code<TAB>name")
    for number, line in enumerate(lines[1:], start=2):
        fields = line.rstrip("\r").split("\t")
        if len(fields) != 2 or not re.fullmatch(r"[0-9]{6}", fields[0]) or not fields[1]:
            raise TableError(f"{path}:{number}: expected six digits, a tab and a name")
        code, name = fields
        if code in seen:
            raise TableError(f"{path}:{number}: code {code} occurs twice")
        seen.add(code)
        entries.append((code, name))
    return entries


def spell_name(name):
    """A two-character name gets one U+3000 between its characters: 蓟县 becomes 蓟　县."""
    return name[0] + IDEOGRAPHIC_SPACE + name[1] if len(name) == 2 else name


def separator_level(code, names):
    """The number of U+3000 after the code: 1 province, 2 prefecture or group row, 4 district
    after its city's 市辖区 row, 3 any other county-level row (the 市辖区 row itself included)."""
    if code.endswith("0000"):
        return 1
    if code.endswith("00"):
        return 2
    city_districts = code[:4] + "01"
    # GB/T 2260 numbers a city's districts 02 to 20, after its 市辖区 row 01; a municipality's
    # 市辖区 is a group row ending in 00, so its districts stay at the county level.
    if code != city_districts and names.get(city_districts) == "市辖区" and 2 <= int(code[4:]) <= 20:
        return 4
    return 3


def standard_rows(code, name, names):
    """The stored rows of one division of the standard part: its code row and, for a cut name,
    the continuation row."""
    name = NAME_CORRECTIONS.get(code, name)
    if code in SPECIAL_FORMS:
        separator, trailing = SPECIAL_FORMS[code]
        return [code + separator + spell_name(name) + trailing]
    row = code + IDEOGRAPHIC_SPACE * separator_level(code, names) + spell_name(name)
    if code in CUT_NAMES:
        if len(name) <= CUT_LENGTH:
            raise TableError(f"{code}: the name {name} is too short to be cut")
        cut = len(code) + len(COUNTY_SEPARATOR) + CUT_LENGTH
        return [row[:cut], row[cut:]]
    return [row]


def order_entries(entries):
    """The list in code order, with the moved rows after the row they follow."""
    ordered = [entry for entry in sorted(entries) if entry[0] not in MOVED_ROWS]
    for code, after in MOVED_ROWS.items():
        moved = [entry for entry in entries if entry[0] == code]
        if not moved:
            raise TableError(f"the list lacks {code}")
        place = [i for i, entry in enumerate(ordered) if entry[0] == after]
        if not place:
            raise TableError(f"the list lacks {after}, which {code} follows")
        ordered.insert(place[0] + 1, moved[0])
    return ordered


def former_guangxi_rows():
    rows = []
    for index, (code, name, head_blanks, county_blanks, counties) in enumerate(FORMER_GUANGXI):
        rows.append(code + " " * head_blanks + name)
        rows.extend(county + " " * county_blanks + county_name for county, county_name in counties)
        rows.extend([""] * FORMER_GUANGXI_EMPTY_AFTER_GROUP.get(index, 0))
    return rows


def build_table(entries):
    """Every row of the table, in stored order."""
    names = {code: name for code, name in entries}
    provinces = collections.OrderedDict()
    for code, name in order_entries(entries):
        provinces.setdefault(code[:2], []).append((code, name))

    rows = [SIGNATURE_LINE]
    for province, divisions in provinces.items():
        alternating = province >= FIRST_ALTERNATING_PROVINCE
        for index, (code, name) in enumerate(divisions):
            rows.extend(standard_rows(code, name, names))
            last_of_yunnan = province == "53" and index == len(divisions) - 1
            if alternating and not last_of_yunnan:
                rows.append("")
            if code == NOTE_AFTER:
                rows.extend(DAXINGANLING_NOTE)
            rows.extend(SIGNATURE_ROWS.get(code, []))
            rows.extend([""] * EMPTY_ROWS_AFTER.get(code, 0))
        if not alternating:
            rows.append("")
        if province == "45":
            rows.extend(former_guangxi_rows())
        if province == "53":
            rows.extend(code + " " * blanks + name for code, blanks, name in LINCANG)
            rows.extend(AFTER_LINCANG)
        rows.extend([" ", ""] * BLANK_PAIRS_AFTER.get(province, 0))

    rows.append(COUNTRY_HEAD)
    rows.extend("900" + code + name for code, name in COUNTRIES)
    rows.append("")
    rows.append(CHONGQING_1997_NOTE)
    rows.append(CHONGQING_1997_HEAD)
    rows.extend(code + name + " " for code, name in CHONGQING_1997)
    rows.append("")
    return rows


CODE = re.compile(r"[0-9]{6}")


def row_kind(row):
    if row == "":
        return "empty"
    if row == " ":
        return "one blank"
    if row == SIGNATURE_LINE:
        return "signature line"
    if row in DAXINGANLING_NOTE or row == CHONGQING_1997_NOTE:
        return "note"
    if not CODE.match(row):
        return "continuation"
    after_code = row[6:]
    if after_code.startswith(IDEOGRAPHIC_SPACE):
        name = after_code.lstrip(IDEOGRAPHIC_SPACE)
        return "mixed separator" if name.startswith(" ") else "standard"
    return "blank separator" if after_code.startswith(" ") else "no separator"


def is_division_row(row):
    return CODE.match(row) is not None and not row.startswith("8888")


def check_table(rows):
    """Raises TableError unless the rows hold every count the table is known to have."""
    problems = []

    def expect(what, actual, wanted):
        if actual != wanted:
            problems.append(f"{what}: {actual}, expected {wanted}")

    expect("rows", len(rows), ROW_COUNT)
    codes = [row[:6] for row in rows if CODE.match(row)]
    expect("code rows", len(codes), CODE_ROW_COUNT)
    expect("distinct codes", len(set(codes)), CODE_ROW_COUNT)
    expect("kinds of rows", dict(collections.Counter(map(row_kind, rows))), KIND_COUNTS)
    levels = collections.Counter(
        len(row[6:]) - len(row[6:].lstrip(IDEOGRAPHIC_SPACE))
        for row in rows
        if row_kind(row) == "standard")
    expect("U+3000 after the code", dict(levels), SEPARATOR_LEVEL_COUNTS)

    for first, count, code_rows, label in SECTIONS:
        block = rows[first:first + count]
        expect(f"rows of the block at {first} ({label})", len(block), count)
        expect(f"code rows of the block at {first} ({label})",
               sum(map(is_division_row, block)), code_rows)
        if CODE.match(label):
            expect(f"code of row {first}", rows[first][:6] if first < len(rows) else None, label)
    for index, code in PLACED_ROWS.items():
        row = rows[index] if index < len(rows) else ""
        if code is None:
            expect(f"kind of row {index}", row_kind(row), "note")
        else:
            expect(f"code of row {index}", row[:6], code)
    longest = max(range(len(rows)), key=lambda i: len(rows[i].encode("gbk")), default=0)
    expect("longest row and its bytes", (longest, len(rows[longest].encode("gbk"))), LONGEST_ROW)
    for index, row in enumerate(rows):
        runs = re.findall(r"[0-9]{6,}", row)
        if runs and (len(runs) > 1 or not CODE.match(row) or len(runs[0]) != 6):
            problems.append(f"row {index} holds a run of digits other than its code: {row}")
    if problems:
        raise TableError("the table does not come out as it must:\n  " + "\n  ".join(problems))


def write_table(rows, path):
    with open(path, "w", encoding="utf-8", newline="\n") as output:
        for row in rows:
            output.write(row + "\n")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("division_list", help="the official list, UTF-8 code<TAB>name")
    parser.add_argument("-o", "--output", default="divisions.txt", help="the table to write")
    args = parser.parse_args(argv)
    try:
        rows = build_table(read_division_list(args.division_list))
        for index, row in enumerate(rows):
            try:
                row.encode("gbk")
            except UnicodeEncodeError:
                raise TableError(f"row {index} holds a character GBK cannot hold: {row}")
        check_table(rows)
    except (OSError, TableError) as error:
        print(f"make_table.py: {error}", file=sys.stderr)
        return 1
    write_table(rows, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
