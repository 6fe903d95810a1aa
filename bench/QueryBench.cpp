// QueryIdNumber on the built-in table over a fixed mixed workload, next to, in the same run, the
// straightforward query that searches row by row with std::string_view::find, and the floor:
// memchr for an absent byte over as many bytes as the query must scan.

#include <BuiltInTable.h>
#include <CodePage.h>
#include <NumberRules.h>
#include <Query.h>
#include <RegionLookup.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace idq {
namespace {

std::optional<std::size_t> ScanRowByRow(const TDivisionTable& table, std::string_view key) {
  if (key.empty()) return std::nullopt;
  for (std::size_t i = 0; i < table.RowCount(); ++i) {
    if (table.Row(i).find(key) != std::string_view::npos) return i;
  }
  return std::nullopt;
}

// The query as the steps read, each search a loop over the rows.
TQueryResult StraightforwardQuery(std::string_view inputText, const TDivisionTable& table) {
  static const std::string notice = Utf8ToGbk("升为18位为:");
  static const std::string passed = Utf8ToGbk("成功");
  static const std::string failed = Utf8ToGbk("失败");
  TQueryResult result;
  std::string working(inputText);
  if (inputText.size() == 15) {
    result.UpgradeNotice = notice;
    result.UpgradedNumber = UpgradeToEighteen(inputText);
    working = result.UpgradedNumber;
  }
  NumberUnits units = LoadNumberUnits(working);
  result.CheckPassed = VerifyCheckCharacter(units, ComputeCheckCharacter(units));
  result.CheckText = result.CheckPassed ? passed : failed;
  result.CheckColor = result.CheckPassed ? clGreen : clRed;
  result.BirthDateText = MakeBirthDateText(working);
  result.SexText = MakeSexText(units);
  result.ProvinceText = MakeProvinceText(table, ScanRowByRow(table, ProvinceCode(working)));
  std::string prefecture = PrefectureCode(working);
  std::string county = CountyCode(working);
  result.LocalityText =
      MakeLocalityText(table, county != prefecture ? ScanRowByRow(table, prefecture) : std::nullopt,
                       ScanRowByRow(table, county));
  return result;
}

std::string Digits(std::mt19937& random, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + random() % 10));
  return text;
}

// An input that no code row gives: digits of other lengths, letters, or Chinese text.
std::string RandomInput(std::mt19937& random) {
  static const std::vector<std::string> words = {Utf8ToGbk("输入身份证号码"), Utf8ToGbk("北京"),
                                                 Utf8ToGbk("查询"), Utf8ToGbk("广西壮族"),
                                                 Utf8ToGbk("号码")};
  switch (random() % 3) {
    case 0: {
      std::size_t length = random() % 25;
      if (length == 15 || length == 18) ++length;
      return Digits(random, length);
    }
    case 1: {
      std::string text;
      for (std::size_t i = 0, n = 1 + random() % 20; i < n; ++i) {
        text.push_back(static_cast<char>(random() % 2 ? 'a' + random() % 26 : '0' + random() % 10));
      }
      return text;
    }
    default:
      return words[random() % words.size()] + Digits(random, random() % 12);
  }
}

// An 18-character number for every code row of the table, its 15-character form, and one
// random input for every nine of those; shuffled, with a fixed seed.
std::vector<std::string> MakeWorkload(const TDivisionTable& table) {
  std::mt19937 random(20061231);
  std::vector<std::string> inputs;
  for (std::size_t i = 0; i < table.RowCount(); ++i) {
    std::string_view row = table.Row(i);
    if (row.size() < 6 ||
        !std::all_of(row.begin(), row.begin() + 6, [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    std::string code(row.substr(0, 6));
    std::string date = std::to_string(1930 + random() % 80) + "0" +
                       std::to_string(1 + random() % 9) + std::to_string(10 + random() % 18);
    std::string sequence = Digits(random, 3);
    std::string body = code + date + sequence;
    inputs.push_back(body + ComputeCheckCharacter(LoadNumberUnits(body)));
    inputs.push_back(code + date.substr(2) + sequence);
  }
  for (std::size_t i = 0, n = inputs.size() / 9; i < n; ++i) inputs.push_back(RandomInput(random));
  std::shuffle(inputs.begin(), inputs.end(), random);
  return inputs;
}

// How far into the joined rows the query must read: to the end of the last of its keys' first
// matches, or to the end when a key has none.
std::size_t BytesToScan(std::string_view workingText, const TDivisionTable& table) {
  std::string_view text = table.Text();
  std::string prefecture = PrefectureCode(workingText);
  std::string county = CountyCode(workingText);
  std::size_t furthest = 0;
  for (const std::string& key :
       {ProvinceCode(workingText), county != prefecture ? prefecture : "", county}) {
    if (key.empty()) continue;
    std::size_t at = key.find('\n') == std::string::npos ? text.find(key) : std::string::npos;
    furthest = std::max(furthest, at == std::string::npos ? text.size() : at + key.size());
  }
  return furthest;
}

struct TWorkload {
  const TDivisionTable& table = BuiltInDivisionTable();
  std::vector<std::string> inputs = MakeWorkload(table);
  std::vector<std::size_t> scanLengths;
  int absentByte = 0;

  TWorkload() {
    for (const std::string& input : inputs) {
      TQueryResult result = QueryIdNumber(input, table);
      if (result != StraightforwardQuery(input, table)) {
        std::fprintf(stderr, "the query and the row-by-row scan differ on \"%s\"\n", input.c_str());
        std::exit(1);
      }
      scanLengths.push_back(BytesToScan(input.size() == 15 ? result.UpgradedNumber : input, table));
    }
    std::string_view text = table.Text();
    while (text.find(static_cast<char>(absentByte)) != std::string_view::npos) ++absentByte;
  }
};

const TWorkload& Workload() {
  static const TWorkload workload;
  return workload;
}

void ReportPerQuery(benchmark::State& state, std::size_t queries) {
  state.counters["queries"] = static_cast<double>(queries);
  state.counters["per_query"] = benchmark::Counter(
      static_cast<double>(queries),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_QueryIdNumber(benchmark::State& state) {
  const TWorkload& workload = Workload();
  for (auto _ : state) {
    for (const std::string& input : workload.inputs) {
      benchmark::DoNotOptimize(QueryIdNumber(input, workload.table));
    }
  }
  ReportPerQuery(state, workload.inputs.size());
}

void BM_StraightforwardRowByRow(benchmark::State& state) {
  const TWorkload& workload = Workload();
  for (auto _ : state) {
    for (const std::string& input : workload.inputs) {
      benchmark::DoNotOptimize(StraightforwardQuery(input, workload.table));
    }
  }
  ReportPerQuery(state, workload.inputs.size());
}

void BM_MemchrFloor(benchmark::State& state) {
  const TWorkload& workload = Workload();
  const char* text = workload.table.Text().data();
  for (auto _ : state) {
    for (std::size_t length : workload.scanLengths) {
      benchmark::DoNotOptimize(std::memchr(text, workload.absentByte, length));
    }
  }
  ReportPerQuery(state, workload.scanLengths.size());
}

BENCHMARK(BM_QueryIdNumber)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_StraightforwardRowByRow)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MemchrFloor)->Unit(benchmark::kMillisecond)->Repetitions(9);

}  // namespace
}  // namespace idq

BENCHMARK_MAIN();
