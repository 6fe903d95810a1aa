/*
 * Checks the console stream buffer by the UTF-16 text it hands on to be shown. Each test puts an
 * ostream on a recording console, sends it bytes and compares what has gathered in `shown`. Two
 * tests write to the stream themselves; the last lets RunCli write its answers there.
 */
#include <cli/ConsoleText.h>
#include <cli/RunCli.h>
#include <core/DivisionTable.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "TextSource.h"

namespace idq {
namespace {

// A console that keeps what it is asked to show.
class TRecordingConsole final : public TConsoleText {
 public:
  explicit TRecordingConsole(TEncoding encoding) : TConsoleText(encoding) {}
  std::u16string shown;
  std::vector<std::size_t> pieces;

 protected:
  bool Show(std::u16string_view text) override {
    shown += text;
    pieces.push_back(text.size());
    return true;
  }
};

TEST(ConsoleText, ShowsOnlyWholeCharactersHoweverTheWritesSplitThem) {
  const struct {
    const char* name;
    TEncoding encoding;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"Utf8", TEncoding::Utf8,
       "\xE4\xB8\xAD\xF0\x9F\x98\x80"
       "1",
       u"中\U0001F600"
       "1"},
      {"Gbk", TEncoding::Gbk,
       "\xD6\xD0\x81\x40"
       "1",
       u"中\u4E02"
       "1"},
      // 0xB1 is a trail byte here, not the lead of the next character.
      {"GbkTrailThatCouldLead", TEncoding::Gbk, "\xA3\xB1\xB1\xB1", u"１北"},
  };
  for (const auto& c : cases) {
    // Runs from 0 to the size inclusive, so the uncut text also comes with an empty write before
    // or after it. The five GBK bytes D6 D0 81 40 31 give six cuts; at cut 1 the lead byte D6 has
    // to wait for D0.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      TRecordingConsole console(c.encoding);
      std::ostream out(&console);
      out << c.bytes.substr(0, cut);
      out << c.bytes.substr(cut);
      out.flush();
      EXPECT_EQ(console.shown, c.text);
    }
  }
}

TEST(ConsoleText, ShowsACharacterCutOffAtTheEndAsAReplacementCharacter) {
  TRecordingConsole console(TEncoding::Gbk);
  std::ostream out(&console);
  // D6 is a GBK lead byte and nothing follows it, so the flush has to give it up as U+FFFD instead
  // of holding it back.
  out << "1\xD6" << std::flush;
  EXPECT_EQ(console.shown, u"1\uFFFD");
}

TEST(ConsoleText, TakesTheEncodingOfTheAnswers) {
  const TDivisionTable table = TDivisionTable::FromLines("110000 \xB1\xB1\xBE\xA9\xCA\xD0\n");
  const struct {
    std::vector<std::string> args;
    std::u16string province;
  } cases[] = {
      {{"--encoding", "gbk"}, u"北京市"},
      {{"--encoding", "utf-8"}, u"北京市"},
      {{"--encoding", "gbk", "--format", "json"}, u"北京市"},  // JSON is always UTF-8
  };
  for (const auto& c : cases) {
    // Starts as UTF-8 in each case, so GBK answers show 北京市 only once the console has been
    // switched to GBK.
    TRecordingConsole console(TEncoding::Utf8);
    std::ostream out(&console);
    test::TTextSource in("110101199001010011\n");
    std::ostringstream err;
    EXPECT_EQ(RunCli(c.args, in, out, err, table), kExitClean);
    EXPECT_NE(console.shown.find(c.province), std::u16string::npos) << c.args.back();
  }
}

}  // namespace
}  // namespace idq
