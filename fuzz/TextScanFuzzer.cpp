// idquery-cli's --find and --mask, in-process, on arbitrary file contents: the first byte
// chooses the encoding (UTF-8, GBK, or UTF-16 by a byte order mark put before the rest),
// --spaced, a --max-record-bytes small enough that long lines are scanned in pieces, and how
// numbers are hidden: masked, pseudonymised or replaced by a text. Parts scanned on threads
// give what one thread gives, byte for byte. The copy differs from the
// input only inside the spans --find gives; a masked copy holds nothing left to find; a
// pseudonymised copy has as many numbers in the same places, each passing its check.

#include <cli/RunCli.h>
#include <data/BuiltInTable.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "TextSource.h"

namespace idq {
namespace {

struct TRun {
  int status;
  std::string out;
};

TRun Run(const std::vector<std::string>& args, const std::string& input) {
  test::TTextSource in(input);
  std::ostringstream out, err;
  const int status = RunCli(args, in, out, err, BuiltInDivisionTable());
  return {status, out.str()};
}

// The spans --find gives, in bytes of the input, and whether each passes its check.
struct TSpan {
  std::size_t offset, end;
  bool checkPassed;
};

std::vector<TSpan> Spans(const std::vector<std::string>& options, const std::string& input) {
  std::vector<std::string> args = {"--find", "--format=json"};
  args.insert(args.end(), options.begin(), options.end());
  const TRun run = Run(args, input);
  FUZZ_CHECK(run.status == kExitClean || run.status == kExitInputProblem);
  // The parts scanned on threads give what one thread gives.
  std::replace(args.begin(), args.end(), std::string("--jobs=3"), std::string("--jobs=1"));
  const TRun alone = Run(args, input);
  FUZZ_CHECK(alone.status == run.status && alone.out == run.out);
  std::vector<TSpan> spans;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json record = nlohmann::json::parse(line);
    spans.push_back({record["offset"].get<std::size_t>(), record["end"].get<std::size_t>(),
                     record["check_passed"].get<bool>()});
  }
  return spans;
}

const std::string& KeyFile() {
  static const std::string path = [] {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "idquery-fuzz-text-scan.key";
    std::ofstream(file, std::ios::binary) << "the fuzzer's key, 16 bytes or more";
    return file.string();
  }();
  return path;
}

}  // namespace
}  // namespace idq

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace idq;
  if (size == 0) return 0;
  const unsigned choice = data[0];
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool utf16 = (choice & 3) == 2;
  if (utf16) input.insert(0, (choice & 4) != 0 ? "\xFE\xFF" : "\xFF\xFE");
  std::vector<std::string> options = {(choice & 3) == 1 ? "--encoding=gbk" : "--encoding=utf-8",
                                      "--jobs=3"};
  const bool spaced = (choice & 8) != 0;
  if (spaced) options.push_back("--spaced");
  if ((choice & 16) != 0) options.push_back("--max-record-bytes=64");
  const unsigned hiding = (choice >> 5) % 3;  // 0 masked, 1 pseudonymised, 2 replaced

  // UTF-32 is refused, and nothing is written.
  const std::string_view start(input.data(), std::min<std::size_t>(input.size(), 4));
  if (start == std::string_view("\xFF\xFE\0\0", 4) ||
      start == std::string_view("\0\0\xFE\xFF", 4)) {
    const TRun refused = Run({"--mask", options[0]}, input);
    FUZZ_CHECK(refused.status == kExitFailure && refused.out.empty());
    return 0;
  }
  const std::vector<TSpan> spans = Spans(options, input);
  std::vector<std::string> args = {"--mask"};
  args.insert(args.end(), options.begin(), options.end());
  if (hiding == 1) args.insert(args.end(), {"--pseudonymize", KeyFile()});
  if (hiding == 2) args.push_back("--replace-with=[ID]");
  const TRun masked = Run(args, input);
  FUZZ_CHECK(masked.status == kExitClean || masked.status == kExitInputProblem);
  std::replace(args.begin(), args.end(), std::string("--jobs=3"), std::string("--jobs=1"));
  FUZZ_CHECK(Run(args, input).out == masked.out);

  if (hiding == 2 && !utf16) {
    std::string expected;
    std::size_t copied = 0;
    for (const TSpan& span : spans) {
      expected.append(input, copied, span.offset - copied);
      expected += "[ID]";
      copied = span.end;
    }
    expected.append(input, copied);
    FUZZ_CHECK(masked.out == expected);
    return 0;
  }
  if (hiding == 2) return 0;
  // Masked and pseudonymised copies keep every byte outside the spans, and the spans' widths.
  FUZZ_CHECK(masked.out.size() == input.size());
  std::size_t outside = 0;
  for (const TSpan& span : spans) {
    FUZZ_CHECK(span.offset >= outside && span.end <= input.size());
    FUZZ_CHECK(masked.out.compare(outside, span.offset - outside, input, outside,
                                  span.offset - outside) == 0);
    FUZZ_CHECK(masked.out.compare(span.offset, span.end - span.offset, input, span.offset,
                                  span.end - span.offset) != 0 ||
               hiding == 1);
    outside = span.end;
  }
  FUZZ_CHECK(masked.out.compare(outside, std::string::npos, input, outside) == 0);
  const std::vector<TSpan> left = Spans(options, masked.out);
  if (hiding == 0) {
    if (!spaced) FUZZ_CHECK(left.empty());
    return 0;
  }
  FUZZ_CHECK(left.size() == spans.size());
  for (std::size_t i = 0; i < left.size(); ++i) {
    FUZZ_CHECK(left[i].offset == spans[i].offset && left[i].end == spans[i].end);
    FUZZ_CHECK(left[i].checkPassed);
  }
  return 0;
}
