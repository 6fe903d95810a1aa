/*
 * Runs the idquery command line over small and very large texts and checks what it finds, masks,
 * pseudonymizes or refuses. Most tests go through RunOnBeijing, which takes the arguments and the
 * standard input and gives back an exit status, the output and the messages. Expected masked
 * copies are built next to their inputs, so a test can compare whole outputs and not just look for
 * a fragment. The later tests repeat one scan with other piece sizes or thread counts and require
 * the same bytes. One test drives TTextScan itself, calling Scan and then Finish, to read how much
 * input it held at once.
 */
#include <cli/TextScan.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "CliRun.h"
#include "GbkLiteral.h"
#include "RandomBytes.h"

namespace idq {
namespace {

using test::Fields;
using test::Gbk;
using test::Lines;
using test::RunOnBeijing;
using test::TTempFile;

TEST(IdqueryCliFind, WritesARecordForEachCandidateWithWhereItIsAndItsAnswer) {
  const std::string text =
      "a 110101199003074514 b\r\n"
      "名：１１０１０１９００３０７４５１, 110101199003074515\n"
      "none 1101011990030745140\n";
  test::TCliRun run = RunOnBeijing({"--find", "--header"}, text);
  EXPECT_EQ(run.status, kExitClean);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  // The header and three records: the run of 19 digits on the last line gives no record, not even
  // for the 18 digits inside it.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "file\tline\toffset\tcolumn\tcandidate\tplausible\tupgrade_notice\tupgraded_number\t"
            "check_text\tcheck_color\tbirth_date\tsex\tprovince\tlocality\tend\tconfidence");
  EXPECT_EQ(lines[1],
            "<stdin>\t1\t2\t3\t110101199003074514\ttrue\t\t\t成功\tgreen\t1990年03月07日\t男\t"
            "北京市\t(市辖区)东城区\t20\tmedium");
  EXPECT_EQ(
      lines[2],
      "<stdin>\t2\t30\t3\t１１０１０１９００３０７４５１\ttrue\t升为18位为:\t"
      "110101199003074514\t成功\tgreen\t1990年03月07日\t男\t北京市\t(市辖区)东城区\t75\tmedium");
  // A number whose check character is wrong still gets a record, with its birth date and place,
  // but is told as not plausible and of low confidence.
  EXPECT_EQ(Fields(lines[3]),
            (std::vector<std::string>{"<stdin>", "2", "77", "20", "110101199003074515", "false", "",
                                      "", "失败", "red", "1990年03月07日", "男", "北京市",
                                      "(市辖区)东城区", "95", "low"}));

  // JSON gives each field its type.
  run = RunOnBeijing({"--find", "--plausible-only", "--format=json"}, text);
  // The number ending in 4515 fails its check and is dropped, which leaves two of the three
  // records.
  ASSERT_EQ(Lines(run.out).size(), 2u);
  EXPECT_TRUE(run.out.starts_with(
      R"({"file":"<stdin>","line":1,"offset":2,"end":20,"column":3,"candidate":"110101199003074514",)"
      R"("plausible":true,"confidence":"medium","input":"110101199003074514",)"))
      << run.out;
}

// The first three numbers follow a keyword and are high, even the second, whose check fails. The
// other two stand behind 60 dots, out of reach of "sfz", so their own content decides: a birth in
// 2099 gives low, a number that passes gives medium.
TEST(IdqueryCliFind, GradesConfidenceByAKeywordBeforeTheNumberAndRedactsWhenAsked) {
  // The keyword window is about 20 characters: the last two are beyond it.
  const std::string far(60, '.');
  const std::string text =
      "身份证号：110101199003074514\n"
      "ID Card no. 110101199003074515\n"
      "sfz 110101900307451" +
      far + " 110101209901010017" + far + " 110101199003074514\n";
  const test::TCliRun run = RunOnBeijing({"--find", "--format=json", "--redact"}, text);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u);
  const char* expected[] = {"high", "high", "high", "low", "medium"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The closing brace is part of the text looked for, so confidence has to be the last key of
    // the record.
    EXPECT_NE(lines[i].find(std::string(R"("confidence":")") + expected[i] + "\"}"),
              std::string::npos)
        << lines[i];
    // Masked, and no answer: the birth date is not told.
    EXPECT_EQ(lines[i].find("check_text"), std::string::npos) << lines[i];
  }
  EXPECT_NE(lines[0].find(R"("candidate":"110101********4514")"), std::string::npos);
  // The birth date must not show through any field, neither as digits of the candidate nor as a
  // part of the answer.
  EXPECT_EQ(run.out.find("19900307"), std::string::npos);

  // In GBK the keyword 身份证号 has other bytes than in UTF-8, and must still raise the first number
  // to high.
  const test::TCliRun gbk =
      RunOnBeijing({"--find", "--encoding=gbk", "--min-confidence=high"}, Gbk(text));
  EXPECT_EQ(Lines(gbk.out).size(), 3u);
  // At medium the four numbers graded high or medium are masked and the low one stays whole. The
  // counts go to the messages, so the output is just the masked text.
  EXPECT_EQ(RunOnBeijing({"--mask", "--min-confidence=medium", "--counts"}, text).out,
            "身份证号：110101********4514\n"
            "ID Card no. 110101********4515\n"
            "sfz 110101*****7451" +
                far + " 110101209901010017" + far + " 110101********4514\n");
  // Without a minimum confidence the low number is masked too, which makes five.
  EXPECT_EQ(RunOnBeijing({"--mask", "--counts"}, text).err,
            "idquery-cli: <stdin>: 5 numbers masked\n");
}

TEST(IdqueryCliFind, ReadsGbkAndNumbersPrintedInGroupsWhenAsked) {
  const std::string text = Gbk("号码：１１０１０１ １９９００３０７ ４５１４。\n");
  test::TCliRun run = RunOnBeijing({"--find", "--encoding=gbk"}, text);
  // Without --spaced the groups of 6, 8 and 4 digits are not one number. Nothing is found, and
  // --find tells that by its status and not by a message.
  EXPECT_EQ(run.status, kExitInputProblem);
  EXPECT_EQ(run.out, "");
  run = RunOnBeijing({"--find", "--encoding=gbk", "--spaced"}, text);
  EXPECT_EQ(run.status, kExitClean);
  ASSERT_EQ(Lines(run.out).size(), 1u);
  const std::vector<std::string> fields = Fields(Lines(run.out)[0]);
  // The three characters of "号码：" take 2 bytes each in GBK, so the number is at offset 6 but in
  // column 4.
  EXPECT_EQ(fields[2], "6");
  EXPECT_EQ(fields[3], "4");
  // The candidate is given as it was written, in the encoding of the input and with its blanks.
  EXPECT_EQ(fields[4], Gbk("１１０１０１ １９９００３０７ ４５１４"));
  EXPECT_EQ(fields[5], "true");
  // Ideographic spaces between groups of 6, 4, 4 and 4.
  const std::string ideographic = Gbk("号码：１１０１０１　１９９０　０３０７　４５１４。\n");
  // The blanks do not count as characters of the number: 6 digits are kept, the next 8 masked and
  // the last 4 kept, with the groups still in place. Full-width digits are replaced by a
  // full-width asterisk, so the length in bytes stays the same.
  EXPECT_EQ(RunOnBeijing({"--mask", "--encoding=gbk", "--spaced"}, ideographic).out,
            Gbk("号码：１１０１０１　＊＊＊＊　＊＊＊＊　４５１４。\n"));
}

// The second and fourth bytes of such a character are ASCII digits, here "2" and "6". Read byte by
// byte, the "6" would join the number behind it into a run of 19 digits, and nothing would be
// found.
TEST(IdqueryCliFind, ReadsTheFourByteCharactersOfGb18030AsOneInGbk) {
  const std::string grinning = "\x95\x32\x82\x36";  // U+1F600 in GB18030
  const std::string text = grinning + "110101199003074514 " + grinning + "\n";
  EXPECT_EQ(RunOnBeijing({"--mask", "--encoding=gbk"}, text).out,
            grinning + "110101********4514 " + grinning + "\n");
  const test::TCliRun run = RunOnBeijing({"--find", "--encoding=gbk"}, text);
  ASSERT_EQ(Lines(run.out).size(), 1u);
  // The four bytes before the number count as one character, so it is in column 2.
  EXPECT_EQ(Fields(Lines(run.out)[0])[3], "2");
}

// `text` in UTF-16, little- or big-endian, with its byte order mark.
std::string Utf16File(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    // The unit is split by value and not by copying its memory, so the result does not depend on
    // the byte order of the machine. For example "1", 0x0031, becomes 00 31 in big-endian and 31
    // 00 in little-endian.
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

TEST(IdqueryCliMask, ReadsUtf16AndWritesItBackInTheSameByteOrder) {
  // A lone surrogate and an odd last byte stay as they were.
  const std::u16string text =
      u"id 110101199003074514\r\n名：１１０１０１９００３０７４５１ \U0001F600\xD800 "
      u"110101900307451";
  const std::u16string masked =
      u"id 110101********4514\r\n名：１１０１０１＊＊＊＊＊７４５１ \U0001F600\xD800 "
      u"110101*****7451";
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    // The added byte is half a unit. It has to come out unchanged at the end of the copy, and must
    // not keep the number before it from being masked.
    TTempFile file("utf16.txt", Utf16File(text, bigEndian) + "\x31");
    test::TCliRun run = RunOnBeijing({"--mask", file.Path(), file.Path()}, "");
    EXPECT_EQ(run.status, kExitClean);
    EXPECT_EQ(run.err, "");
    const std::string once = Utf16File(masked, bigEndian) + "\x31";
    // The first copy has no line end, so one is put before the second, as a UTF-16 unit in the
    // byte order of the file. The length is passed because a plain literal would end at the zero
    // byte. The second copy keeps its own byte order mark.
    EXPECT_TRUE(run.out ==
                once + (bigEndian ? std::string("\0\n", 2) : std::string("\n\0", 2)) + once);

    // The byte order mark decides how the file is read, whatever --encoding says. The option still
    // sets the encoding of the records, so the candidate comes out in GBK.
    run = RunOnBeijing({"--find", "--encoding=gbk", file.Path()}, "");
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    // Offsets in bytes of the file, its byte order mark first; columns in characters.
    EXPECT_EQ(Fields(lines[0])[2], "8");
    EXPECT_EQ(Fields(lines[1])[2], "52");
    EXPECT_EQ(Fields(lines[1])[3], "3");
    EXPECT_EQ(Fields(lines[1])[4], Gbk("１１０１０１９００３０７４５１"));
    // The second number of a line: its offset counts every unit before it on the line.
    EXPECT_EQ(Fields(lines[2])[2], "92");
    // The emoji is two units but one character, and the lone surrogate counts as one as well: 2 +
    // 15 + 1 + 1 + 1 + 1 = 21 characters stand before the number.
    EXPECT_EQ(Fields(lines[2])[3], "22");
  }
}

TEST(IdqueryCliMask, LeavesNothingToFindInRandomUtf16AndChangesOnlyTheMaskedCharacters) {
  // The units include surrogates that may land alone or as a pair, and 0x0A31, which holds the
  // byte of a line feed without being one. A search for line ends byte by byte would split the
  // text inside that unit.
  const std::u16string units[] = {
      u"1",      u"0",      u"110101199003074514", u"１",    u" ", u"\n", u"a", u"中",
      u"\xD800", u"\xDC00", u"\U0001F600",         u"\x0A31"};
  // The seed is fixed, so a failing round comes back with the same text on the next run.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::u16string text;
    for (std::size_t n = random() % 200; n > 0; --n) text += units[random() % std::size(units)];
    const bool bigEndian = round % 2 == 1;
    const std::string input = Utf16File(text, bigEndian);
    const test::TCliRun run = RunOnBeijing({"--mask"}, input);
    ASSERT_EQ(run.out.size(), input.size());
    // Starts behind the 2 bytes of the mark and goes unit by unit. The sizes were compared with an
    // ASSERT just before, so the same index is valid in both strings.
    for (std::size_t at = 2; at < input.size(); at += 2) {
      const auto unit = [&](const std::string& bytes) {
        // Goes through unsigned char because a plain char may be negative, and the sign would
        // spread over the high bits when the two bytes are joined.
        const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        return bigEndian ? b(at) << 8 | b(at + 1) : b(at + 1) << 8 | b(at);
      };
      if (unit(run.out) == unit(input)) continue;
      // The two mask characters are the ASCII asterisk and the full-width one, U+FF0A. A unit that
      // changed into anything else means that text outside a number was touched.
      EXPECT_TRUE(unit(run.out) == '*' || unit(run.out) == 0xFF0A) << round << " at " << at;
    }
    // This status means that nothing was found, so masking has left no candidate and made no new
    // one out of the characters around it.
    EXPECT_EQ(RunOnBeijing({"--find"}, run.out).status, kExitInputProblem) << round;
  }
}

// A line that is not valid is reported but still scanned and copied. The status tells of the
// problem even when the output is complete.
TEST(IdqueryCliMask, ReportsLinesNotValidInTheEncodingWithAHint) {
  const std::string gbk = Gbk("号码：１１０１０１１９９００３０７４５１４\n");
  test::TCliRun run = RunOnBeijing({"--mask"}, "ok\n" + gbk + gbk);
  EXPECT_EQ(run.status, kExitInputProblem);
  EXPECT_EQ(run.out, "ok\n" + gbk + gbk);  // scanned as it is: nothing to mask in UTF-8
  EXPECT_EQ(run.err,
            "idquery-cli: <stdin>:2: not valid UTF-8, scanned as it is (is it GBK? try --encoding "
            "gbk)\n"
            "idquery-cli: <stdin>:3: not valid UTF-8, scanned as it is (is it GBK? try --encoding "
            "gbk)\n");
  run = RunOnBeijing({"--find", "--encoding=gbk"}, "\x80 110101199003074514\n");
  EXPECT_EQ(run.status, kExitInputProblem);
  // The number behind the bad byte is found all the same, while the status still reports the line.
  EXPECT_EQ(Lines(run.out).size(), 1u);
  EXPECT_EQ(run.err,
            "idquery-cli: <stdin>:1: not valid GBK, scanned as it is (is it UTF-8? try --encoding "
            "utf-8)\n");
  // GB18030's four-byte characters are valid.
  EXPECT_EQ(RunOnBeijing({"--mask", "--encoding=gbk"}, "\x95\x32\x82\x36\n").status, kExitClean);

  // A line far into the input, its parts scanned on threads, is told by its own number; a long
  // line, scanned in pieces, once.
  std::string far;
  for (int i = 0; i < 5000; ++i) far += "ok 110101199003074514\n";
  // The two bad bytes are 5000 letters apart, so with pieces of 1K they fall into different pieces
  // of one line. They must give one message, not two.
  far += "\xFF" + std::string(5000, 'a') + "\xFF\n";
  for (const char* mode : {"--mask", "--find"}) {
    // The text comes twice. Its first half has 5001 lines with the bad one last, so the second bad
    // line is number 10002.
    run = RunOnBeijing({mode, "--max-record-bytes=1K", "--jobs=4"}, far + far);
    EXPECT_EQ(run.err,
              "idquery-cli: <stdin>:5001: not valid UTF-8, scanned as it is (is it GBK? try "
              "--encoding gbk)\n"
              "idquery-cli: <stdin>:10002: not valid UTF-8, scanned as it is (is it GBK? try "
              "--encoding gbk)\n")
        << mode;
  }

  std::string many;
  // The first 100 bad lines get a message of their own, and the other two are summed up in one
  // more: 101 messages for 102 lines.
  for (int i = 0; i < 102; ++i) many += "\xFF\n";
  run = RunOnBeijing({"--mask"}, many);
  const std::vector<std::string> messages = Lines(run.err);
  ASSERT_EQ(messages.size(), 101u);
  EXPECT_EQ(messages[100], "idquery-cli: <stdin>: 2 more lines not valid UTF-8, not shown");
}

TEST(IdqueryCliMask, PseudonymizesTheSameNumberAlikeUnderOneKeyAndOtherwiseUnderAnother) {
  const std::string key = "key of the test, printable: 0123456789";
  TTempFile first("key1", key);
  TTempFile second("key2", "another key, 16 bytes or more");
  const std::string text =
      "a 110101199003074514, 110101900307451 x\n"
      "１１０１０１１９９００３０７４５１４ 110101 19900307 4514 110101199003074515\n";
  TTempFile input("input.txt", text);
  // The input path goes last, behind any further options, so a call can add options without naming
  // the files again.
  const auto pseudonymize = [&](const TTempFile& keyFile, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--mask", "--spaced", "--pseudonymize", keyFile.Path()};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(input.Path());
    return RunOnBeijing(args, "");
  };
  const test::TCliRun run = pseudonymize(first);
  EXPECT_EQ(run.status, kExitClean);
  EXPECT_EQ(run.err, "");
  // A surrogate is as long as what it replaces, in each written form, so the text around it does
  // not move.
  EXPECT_EQ(run.out.size(), text.size());
  EXPECT_EQ(run.out.find(key), std::string::npos);
  // Every surrogate passes its check; a number and its other forms give one surrogate.
  const test::TCliRun found = RunOnBeijing({"--find", "--spaced", "--format=json"}, run.out);
  const std::vector<std::string> records = Lines(found.out);
  ASSERT_EQ(records.size(), 5u);
  std::vector<std::string> numbers;
  for (const std::string& record : records) {
    // This holds for the fifth record too, although the number it stands for fails its check.
    EXPECT_NE(record.find(R"("check_passed":true)"), std::string::npos) << record;
    // The text looked for is 9 characters long, so the value starts 9 behind it and runs up to the
    // next quote.
    const std::size_t at = record.find(R"("input":")") + 9;
    numbers.push_back(record.substr(at, record.find('"', at) - at));
  }
  // 15 digits hold only a birth in the 1900s.
  if (numbers[0].substr(6, 2) == "19") {
    // The 15-digit form lacks the two century digits and the check character. So
    // 110101199003074514 becomes 110101 and 900307451: the first 6 characters, then 9 from index
    // 8.
    EXPECT_EQ(numbers[1], numbers[0].substr(0, 6) + numbers[0].substr(8, 9));
  }
  EXPECT_EQ(numbers[3],
            numbers[0].substr(0, 6) + " " + numbers[0].substr(6, 8) + " " + numbers[0].substr(14));
  // The two inputs differ in the check character alone, and still get different surrogates.
  EXPECT_NE(numbers[4], numbers[0]);
  EXPECT_TRUE(pseudonymize(first).out == run.out);
  // The first 20 bytes are "a " and the 18 characters of the first surrogate. Under another key
  // that surrogate has to differ.
  EXPECT_NE(pseudonymize(second).out.substr(0, 20), run.out.substr(0, 20));

  const std::string kept = pseudonymize(first, {"--pseudonym-keep=region,year"}).out;
  // The region 110101 and the year 1990 are kept as the first 10 digits, and the rest of the
  // number may change.
  EXPECT_TRUE(kept.starts_with("a 1101011990")) << kept;

  TTempFile shortKey("short", "15 bytes only..");
  // A key of 15 bytes and a key file that does not exist both stop the run before any output, so
  // no text leaves it with its numbers still in place.
  for (const std::string& missing : {shortKey.Path(), input.Path() + ".none"}) {
    const test::TCliRun failed =
        RunOnBeijing({"--mask", "--pseudonymize", missing, input.Path()}, "");
    EXPECT_EQ(failed.status, kExitFailure);
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find("--pseudonymize: "), std::string::npos) << failed.err;
  }
}

TEST(IdqueryCliMask, ReplacesEachNumberWithATextInTheInputsEncoding) {
  EXPECT_EQ(RunOnBeijing({"--mask", "--replace-with=[身份证号]"}, "id 110101199003074514.\n").out,
            "id [身份证号].\n");
  // The replacement is given in UTF-8 like the other arguments, and has to be converted before it
  // is put into a GBK text.
  EXPECT_EQ(RunOnBeijing({"--mask", "--encoding=gbk", "--replace-with=[身份证号]"},
                         Gbk("号 110101199003074514\n"))
                .out,
            Gbk("号 [身份证号]\n"));
}

std::string ReadWhole(const std::filesystem::path& path) {
  // Binary mode keeps CR LF as it is on systems that translate line ends. A file that cannot be
  // opened reads as empty, which fails a comparison with any expected text.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(IdqueryCliMask, ReplacesEachFileInPlaceOrWritesItsCopyIntoAFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = test::ProcessFolder() / "in-place";
  // Clears what an earlier run that stopped halfway may have left, since the test counts the
  // entries of a folder.
  fs::remove_all(folder);
  fs::create_directories(folder / "sub");
  const fs::path first = folder / "a.txt", second = folder / "sub" / "b.txt";
  // Each temporary stream is closed at the end of its statement, so the content is on disk before
  // the tool opens the file.
  const auto reset = [&] {
    std::ofstream(first, std::ios::binary) << "a 110101199003074514\n";
    std::ofstream(second, std::ios::binary) << "b 110101199003074514";  // no line end
    fs::permissions(second, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  };
  reset();
  // Read back and not taken from the constants, because a system may not store all of the bits
  // that were set.
  const fs::perms kept = fs::status(second).permissions();  // as the system keeps them
  test::TCliRun run = RunOnBeijing({"--mask", "--in-place", first.string(), second.string()}, "");
  EXPECT_EQ(run.status, kExitClean);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadWhole(first), "a 110101********4514\n");
  EXPECT_EQ(ReadWhole(second), "b 110101********4514");
  EXPECT_EQ(fs::status(second).permissions(), kept);
  // A folder cannot be read: nothing is left of its copy.
  run = RunOnBeijing({"--mask", "--in-place", (folder / "sub").string()}, "");
  EXPECT_EQ(run.status, kExitFailure);
  // The folder still holds just b.txt. A temporary copy left behind would make the count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "sub"), fs::directory_iterator()), 1);

  // The run in place has masked both files, so they need their numbers back before the next case.
  reset();
  const fs::path out = folder / "out";
  // The copies are named by the last part of the path: sub/b.txt becomes out/b.txt, without its
  // folder. This is why two inputs can clash below.
  run = RunOnBeijing({"--mask", "--output-dir", out.string(), first.string(), second.string()}, "");
  EXPECT_EQ(run.status, kExitClean);
  EXPECT_EQ(ReadWhole(out / "a.txt"), "a 110101********4514\n");
  EXPECT_EQ(ReadWhole(out / "b.txt"), "b 110101********4514");
  EXPECT_EQ(ReadWhole(first), "a 110101199003074514\n");
  // Two inputs of one name: the second is refused, not written over the first.
  const fs::path other = folder / "sub" / "a.txt";
  // The text begins with "other", so a copy written over the first would show in the last
  // comparison.
  std::ofstream(other, std::ios::binary) << "other 110101199003074514\n";
  run = RunOnBeijing({"--mask", "--output-dir", out.string(), first.string(), other.string()}, "");
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_NE(run.err.find("would replace"), std::string::npos) << run.err;
  EXPECT_EQ(ReadWhole(out / "a.txt"), "a 110101********4514\n");
  fs::remove_all(folder);
}

// As with grep, there is one status for something found, one for nothing found and one for an
// error, and an error wins over a find.
TEST(IdqueryCliFind, ExitsAsGrepDoes) {
  TTempFile numbers("numbers.txt", "110101199003074514\n");
  EXPECT_EQ(RunOnBeijing({"--find"}, "no number here\n").status, kExitInputProblem);
  // A candidate is there, but the filter drops it, and that counts as nothing found.
  EXPECT_EQ(RunOnBeijing({"--find", "--plausible-only"}, "110101199003074515\n").status,
            kExitInputProblem);
  EXPECT_EQ(RunOnBeijing({"--find", numbers.Path()}, "").status, kExitClean);
  // A file that cannot be opened does not suppress the records of the file before it.
  test::TCliRun missing = RunOnBeijing({"--find", numbers.Path(), "no-such-file"}, "");
  EXPECT_EQ(missing.status, kExitFailure);
  EXPECT_EQ(Lines(missing.out).size(), 1u);
  EXPECT_NE(missing.err.find("cannot open no-such-file"), std::string::npos);
}

TEST(IdqueryCliFind, RefusesOptionsThatDoNotFit) {
  // Each entry is a whole command line. For --keep the sum of the two counts decides: 10 + 5
  // already covers 15 digits, while 14 + 0, used in another test, leaves one to mask.
  const std::vector<std::string> refused[] = {
      {"--mask-all"},
      {"--spaced"},
      {"--plausible-only"},
      {"--find", "--mask"},
      {"--find", "--input-format=csv"},
      {"--mask", "--format=json"},
      {"--mask", "--header"},
      {"--mask", "--keep=6"},
      {"--mask", "--keep=6,x"},
      {"--mask", "--keep=,4"},
      // Each would leave a 15-digit number whole.
      {"--mask", "--keep=10,10"},
      {"--mask", "--keep=18,0"},
      {"--mask", "--keep=0,15"},
      {"--mask", "--keep=10,5"},
      {"--mask", "--mask-all", "--plausible-only"},
      {"--pseudonymize=key"},
      {"--mask", "--pseudonymize=key", "--mask-char=#"},
      {"--mask", "--pseudonymize=key", "--replace-with=[ID]"},
      {"--mask", "--pseudonymize=key", "--pseudonym-keep=sex"},
      {"--mask", "--pseudonym-keep=region"},
      {"--replace-with=[ID]"},
      {"--redact"},
      {"--mask", "--redact"},
      {"--min-confidence=high"},
      {"--find", "--min-confidence=sure"},
      {"--counts"},
      {"--mask", "--in-place"},
      {"--mask", "--in-place", "-"},
      {"--find", "--in-place", "a.txt"},
      {"--mask", "--in-place", "--output-dir=out", "a.txt"},
      {"--mask", "--output-dir=out"},
      {"--mask", "--mask-char= "},
      {"--mask", "--mask-char=**"},
      {"--mask", "--mask-char=＊"},
      {"--find", "--table"},
  };
  for (const auto& args : refused) {
    test::TCliRun run = RunOnBeijing(args, "");
    EXPECT_EQ(run.status, kExitFailure) << args.back();
    // The hint at the help shows that the options were refused, and not that the run failed later,
    // for example on a missing file.
    EXPECT_NE(run.err.find("Try 'idquery-cli --help'"), std::string::npos) << args.back();
  }
}

// A number planted in random text, as written and as --mask and --mask --plausible-only give it.
struct TPlanted {
  std::string written;
  std::string masked;
  // Equal to the written form when the check or the date fails, since --plausible-only leaves such
  // a number alone.
  std::string maskedPlausible;
};

// Random text of tokens, CR LF and GBK pairs whose second byte is a letter among them, with
// numbers planted between blanks; a line of over a megabyte spans several reads.
struct TPlantedText {
  // The three strings grow together and stay equally long, because a mask character takes as many
  // bytes as the digit it replaces. This lets a test compare sizes as well as contents.
  std::string input;
  std::string masked;
  std::string maskedPlausible;
};

TPlantedText PlantNumbers(bool gbk, unsigned seed) {
  const auto encoded = [&](const std::string& utf8) { return gbk ? Gbk(utf8) : utf8; };
  const TPlanted planted[] = {
      {"110101199003074514", "110101********4514", "110101********4514"},
      {"110101900307451", "110101*****7451", "110101*****7451"},
      {"11010119900307451x", "110101********451x", "11010119900307451x"},  // check fails
      {encoded("１１０１０１１９９００３０７４５１４"),
       encoded("１１０１０１＊＊＊＊＊＊＊＊４５１４"),
       encoded("１１０１０１＊＊＊＊＊＊＊＊４５１４")},
      {encoded("１１０１０１９９１３０１００１"), encoded("１１０１０１＊＊＊＊＊１００１"),
       encoded("１１０１０１９９１３０１００１")},  // no 13th month
  };
  // The digits among the tokens make runs right next to a planted number. The blanks around the
  // number keep them from joining it.
  std::vector<std::string> tokens = {"a", "Zq", "9",  "42",   ",",  ".",
                                     " ", " ",  "\t", "\r\n", "\n", "_"};
  for (const char* utf8 : {"中", "码：", "１", "Ａ", "ｘ", "。"}) tokens.push_back(encoded(utf8));
  if (gbk) {
    // The second bytes here are "A" and "X", letters to a reader that goes byte by byte. The last
    // token is a first byte alone: it may pair with the token behind it, but not with the blank
    // that starts each planted number.
    tokens.insert(tokens.end(), {"\x81\x41", "\xA3\x58", "\x81"});
  } else {
    // A byte that UTF-8 does not use, the first two bytes of a full-width digit without the third,
    // and a continuation byte with nothing before it.
    tokens.insert(tokens.end(), {"\xFF", "\xEF\xBC", "\x80"});
  }
  std::mt19937 random(seed);
  TPlantedText text;
  const auto append = [&](const std::string& input, const std::string& masked,
                          const std::string& maskedPlausible) {
    text.input += input;
    text.masked += masked;
    text.maskedPlausible += maskedPlausible;
  };
  for (int piece = 0; piece < 60000; ++piece) {
    // The pieces from 20000 to 49999 get no line end, which joins 30000 of them into one long line
    // between two stretches of ordinary lines.
    const bool longLine = piece >= 20000 && piece < 50000;
    for (std::size_t n = random() % 30; n > 0; --n) {
      const std::string& token = tokens[random() % tokens.size()];
      // Leaves out both "\n" and "\r\n", since each holds the line feed looked for.
      if (longLine && token.find('\n') != std::string::npos) continue;
      append(token, token, token);
    }
    const TPlanted& number = planted[random() % std::size(planted)];
    append(" " + number.written + " ", " " + number.masked + " ",
           " " + number.maskedPlausible + " ");
  }
  return text;
}

TEST(IdqueryCliMask, ChangesNothingButTheMaskedCharacters) {
  for (const bool gbk : {false, true}) {
    const TPlantedText text = PlantNumbers(gbk, gbk ? 2u : 1u);
    const std::string encoding = gbk ? "--encoding=gbk" : "--encoding=utf-8";
    test::TCliRun run = RunOnBeijing({"--mask", encoding}, text.input);
    // Its stray bytes are reported, and scanned as they are.
    EXPECT_EQ(run.status, kExitInputProblem);
    EXPECT_NE(run.err.find(": not valid "), std::string::npos);
    EXPECT_EQ(run.out.size(), text.input.size());
    EXPECT_TRUE(run.out == text.masked) << encoding;
    // Masking every candidate is already the default, so --mask-all must not change the result.
    EXPECT_TRUE(RunOnBeijing({"--mask", "--mask-all", encoding}, text.input).out == text.masked);
    run = RunOnBeijing({"--mask", "--plausible-only", encoding}, text.input);
    EXPECT_TRUE(run.out == text.maskedPlausible) << encoding;
  }
}

TEST(IdqueryCliMask, MasksEveryCandidateUnlessOnlyThePlausibleOnesAreAsked) {
  // A code newer than the table; a future birth date and a mistyped check character.
  const std::string text = "滨海 120116199003074510 110101209901010017 11010119900307451X\n";
  EXPECT_EQ(RunOnBeijing({"--mask"}, text).out,
            "滨海 120116********4510 110101********0017 110101********451X\n");
  EXPECT_EQ(RunOnBeijing({"--mask", "--plausible-only"}, text).out,
            "滨海 120116********4510 110101209901010017 11010119900307451X\n");
  // The largest count of kept characters that still leaves one of 15 to mask.
  EXPECT_EQ(RunOnBeijing({"--mask", "--keep=14,0"}, "110101900307451").out, "11010190030745*");
}

TEST(IdqueryCliMask, KeepsAndMasksAsAskedAndTakesSpacedNumbers) {
  const std::string text = "110101 19900307 4514\r\n110101199003074514";
  // Without --spaced the grouped number on the first line is left whole, and just the second one
  // is masked.
  EXPECT_EQ(RunOnBeijing({"--mask"}, text).out, "110101 19900307 4514\r\n110101********4514");
  // Keeps 1 character in front and 2 at the end, so 15 of 18 are masked. The blanks, the CR LF and
  // the missing last line end stay as they are.
  EXPECT_EQ(RunOnBeijing({"--mask", "--spaced", "--keep=1,2", "--mask-char=#"}, text).out,
            "1##### ######## ##14\r\n1###############14");
  // An ASCII mask character is widened for full-width digits, so "-" is written as "－".
  EXPECT_EQ(RunOnBeijing({"--mask", "--mask-char=-"}, "１１０１０１９００３０７４５１").out,
            "１１０１０１－－－－－７４５１");
}

TEST(IdqueryCliMask, KeepsTheLastLineOfAnInputWithoutALineEndApartFromTheNext) {
  TTempFile first("first.txt", "a 110101199003074514");
  TTempFile second("second.txt", "110101199003074514 b\n");
  // The first file is given twice to show both cases: a line end is added when another input
  // follows, and none after the last. The second file has its own and gets no further one.
  EXPECT_EQ(RunOnBeijing({"--mask", first.Path(), second.Path(), first.Path()}, "").out,
            "a 110101********4514\n110101********4514 b\na 110101********4514");
}

// A line longer than --max-record-bytes is scanned in pieces, cut where no number can be: the
// records and the masked copy are those of the whole line.
TEST(IdqueryCliScan, ScansALongLineInPiecesAsIfWhole) {
  const TPlantedText planted = PlantNumbers(false, 3u);
  // Without punctuation, cut after a CJK character; without that either, inside a long run.
  std::string unpunctuated;
  // None of the three parts holds a blank or ASCII punctuation, so a cut has to be found without
  // them.
  for (int i = 0; i < 200000; ++i) {
    unpunctuated += i % 3 == 0   ? "中文110101199003074514"
                    : i % 3 == 1 ? "abcdefghij0123456789"
                                 : "１";
  }
  // Many a piece is cut between a keyword and its number, which stays high.
  std::string keyworded;
  for (int i = 0; i < 100000; ++i)
    keyworded += "身份证110101199003074514，abcdefghijklmnopqrstuvwxyz";
  // Reads of a megabyte end inside a run of letters that a number follows.
  std::string ascii;
  // Both halves are 64 bytes long: 18 + 1 + 45 and 20 + 1 + 43. A mark at a whole megabyte
  // therefore falls right between the last letter of a run and the first digit of the next number.
  for (int i = 0; i < 65536; ++i) {
    ascii += "110101199003074514 abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrs";
    ascii += "110101 19900307 4514 abcdefghijklmnopqrstuvwxyzabcdefghijklmnopq";
  }
  for (const std::string& text : {planted.input, unpunctuated, keyworded, ascii}) {
    for (const char* mode : {"--mask", "--find"}) {
      const test::TCliRun whole = RunOnBeijing({mode, "--spaced"}, text);
      // The same command with the limit lowered to 1K. Status, messages and output must all agree,
      // so a record may not show where a piece began.
      const test::TCliRun pieces = RunOnBeijing({mode, "--spaced", "--max-record-bytes=1K"}, text);
      EXPECT_EQ(pieces.status, whole.status) << mode;
      EXPECT_EQ(pieces.err, whole.err);
      EXPECT_TRUE(pieces.out == whole.out) << mode;
    }
  }
}

// On four threads the output is that of one, byte for byte: parts of whole lines and pieces of
// long lines are written in the order they were read, with their lines, columns and offsets,
// over several inputs in UTF-8, GBK and UTF-16, with long lines and without a last line end.
TEST(IdqueryCliScan, GivesTheSameOnFourThreadsAsOnOne) {
  std::u16string utf16;
  for (int i = 0; i < 30000; ++i) {
    utf16 += i % 7 == 0 ? u"身份证 110101199003074514\r\n"
                        : u"名：１１０１０１９００３０７４５１ \U0001F600";
  }
  std::string longLine;
  for (int i = 0; i < 100000; ++i)
    longLine += "身份证110101199003074514，abcdefghijklmnopqrstuvwxyz";
  const TTempFile key("jobs-test.key", "the key of the test, 16 bytes or more");
  for (const bool gbk : {false, true}) {
    const auto encoded = [&](const std::string& utf8) { return gbk ? Gbk(utf8) : utf8; };
    const TTempFile planted("jobs-planted.txt", PlantNumbers(gbk, 4u).input);
    // The flag for GBK also picks the byte order, so the two rounds cover little-endian and
    // big-endian.
    const TTempFile wide("jobs-utf16.txt", Utf16File(utf16, gbk));
    // Ends in a number without a line end and has another input behind it, so the added line end
    // must come in the right place on threads too.
    const TTempFile unended("jobs-unended.txt", encoded(longLine) + " 110101900307451");
    const std::string encoding = gbk ? "--encoding=gbk" : "--encoding=utf-8";
    const std::vector<std::vector<std::string>> modes = {
        {"--find"},
        {"--find", "--format=json", "--redact", "--spaced"},
        {"--mask"},
        {"--mask", "--pseudonymize", key.Path(), "--min-confidence=high"},
        {"--mask", "--replace-with=[ID]", "--counts"}};
    for (const char* pieces : {"--max-record-bytes=64M", "--max-record-bytes=4K"}) {
      for (std::vector<std::string> args : modes) {
        args.insert(args.end(), {encoding, pieces, planted.Path(), wide.Path(), unended.Path(),
                                 planted.Path()});
        // Has to stay the last argument: the second run overwrites it through args.back(), so the
        // two runs differ in nothing but the number of threads.
        args.push_back("--jobs=1");
        const test::TCliRun one = RunOnBeijing(args, "");
        args.back() = "--jobs=4";
        const test::TCliRun four = RunOnBeijing(args, "");
        EXPECT_EQ(four.status, one.status) << args[0] << ' ' << pieces;
        EXPECT_EQ(four.err, one.err);
        EXPECT_TRUE(four.out == one.out) << args[0] << ' ' << args[1] << ' ' << pieces;
        // Two empty outputs would also be equal. More than a megabyte shows that there was real
        // work to divide.
        EXPECT_GT(one.out.size(), std::size_t{1} << 20);
      }
    }
  }
}

// A line with no ASCII punctuation or blank for megabytes is cut all the same, so that memory
// stays bounded: in GBK where a character that is no letter or digit ends, read from the start
// of the piece; inside a long run of full-width digits; after GB18030's four-byte characters.
TEST(IdqueryCliScan, HoldsALongLineWithoutPunctuationInBoundedPieces) {
  const struct {
    const char* name;
    TEncoding encoding;
    std::string filler;
  } cases[] = {{"GBK", TEncoding::Gbk, Gbk("中文号码")},
               {"GBK full-width", TEncoding::Gbk, Gbk("１２３４５６７８９０")},
               {"GB18030", TEncoding::Gbk, "\x95\x32\x82\x36"},
               {"UTF-8 full-width", TEncoding::Utf8, "１２３４５６７８９０"}};
  for (const auto& c : cases) {
    std::string line;
    while (line.size() < (std::size_t{8} << 20)) line += c.filler;
    std::string expected = line;
    // Parts the number from the filler. Full-width digits right before it would otherwise join it
    // into one long run, and there would be nothing to mask.
    const std::string between = c.encoding == TEncoding::Gbk ? Gbk("中") : "中";
    line += between + "110101199003074514\n";
    expected += between + "110101********4514\n";
    TSettings settings;
    settings.mode = TMode::Mask;
    settings.encoding = c.encoding;
    settings.maxRecordBytes = 64 << 10;
    std::ostringstream out, err;
    // Built directly because the test needs MostHeld, which a run of the command line does not
    // give back.
    TTextScan scan(settings, test::BeijingTable(), out, err);
    test::TTextSource source(line);
    scan.Scan(source, "<stdin>");
    // The output is compared after Finish, once the scan has been told that no more input comes.
    scan.Finish();
    EXPECT_TRUE(out.str() == expected) << c.name;
    // The line is over 8 MiB and a piece may have 64 KiB. Staying below 3 MiB shows that the line
    // was not gathered whole before it was scanned.
    EXPECT_LT(scan.MostHeld(), std::size_t{3} << 20) << c.name;
  }
}

TEST(IdqueryCliMask, MasksALineOfAHundredMegabytes) {
  std::string line(std::size_t{100} << 20, ' ');
  std::string expected = line;
  // One number at the very start, one with 9 digits on each side of the first megabyte mark, and
  // one that ends with the input, without a line end behind it.
  for (const std::size_t at : {std::size_t{0}, (std::size_t{1} << 20) - 9, line.size() - 18}) {
    line.replace(at, 18, "110101199003074514");
    expected.replace(at, 18, "110101********4514");
  }
  const test::TCliRun run = RunOnBeijing({"--mask"}, line);
  EXPECT_EQ(run.status, kExitClean);
  EXPECT_TRUE(run.out == expected);
}

}  // namespace
}  // namespace idq
