// QueryIdNumber on the built-in table over a fixed mixed workload, next to, in the same run, the
// same query on a copy of the table without its first-row index (each search a scan of the
// joined rows), the query over the plain row-by-row search, and the floor of a scan: memchr for
// an absent byte over as many bytes as the query's searches would read; and the library's batch
// call on one thread over the same inputs, GBK in and out, and UTF-8 in and out.

#include <benchmark/benchmark.h>
#include <core/NumberRules.h>
#include <core/Query.h>
#include <core/RegionLookup.h>
#include <data/BuiltInTable.h>
#include <idquery/idquery.h>
#include <platform/CodePage.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "RowByRowFinder.h"

namespace idq {
namespace {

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

// How far into the joined rows a scan reads for the keys of the query being measured: to the end
// of the last of their first matches, or to the end when a key has none.
std::size_t bytesToScan = 0;

std::optional<std::size_t> FindAndMeasure(const TDivisionTable& table, std::string_view key) {
  std::string_view text = table.Text();
  if (!key.empty()) {
    std::size_t at = key.find('\n') == std::string::npos ? text.find(key) : std::string::npos;
    bytesToScan = std::max(bytesToScan, at == std::string::npos ? text.size() : at + key.size());
  }
  return FindFirstRowContaining(table, key);
}

struct TWorkload {
  const TDivisionTable& table = BuiltInDivisionTable();
  const TDivisionTable unindexed = TDivisionTable::FromLines(table.Text());
  std::vector<std::string> inputs = MakeWorkload(table);
  std::vector<std::size_t> scanLengths;
  int absentByte = 0;

  TWorkload() {
    for (const std::string& input : inputs) {
      const TQueryResult result = QueryIdNumber(input, table);
      if (result != test::ReferenceQuery(input, table) ||
          result != QueryIdNumber(input, unindexed)) {
        std::fprintf(stderr, "the query and the row-by-row search differ on \"%s\"\n",
                     input.c_str());
        std::exit(1);
      }
      bytesToScan = 0;
      QueryIdNumber(input, table, FindAndMeasure);
      scanLengths.push_back(bytesToScan);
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

// Every input of the workload given to `query`.
template <typename Query>
void QueryEveryInput(benchmark::State& state, Query query) {
  const TWorkload& workload = Workload();
  for (auto _ : state) {
    for (const std::string& input : workload.inputs) benchmark::DoNotOptimize(query(input));
  }
  ReportPerQuery(state, workload.inputs.size());
}

void BM_QueryIdNumber(benchmark::State& state) {
  QueryEveryInput(state,
                  [](std::string_view input) { return QueryIdNumber(input, Workload().table); });
}

// The same query, its texts as a view: what the library, the command-line tool and the other
// programs take.
void BM_ViewIdNumber(benchmark::State& state) {
  QueryEveryInput(state,
                  [](std::string_view input) { return ViewIdNumber(input, Workload().table); });
}

void BM_QueryWithoutIndex(benchmark::State& state) {
  QueryEveryInput(
      state, [](std::string_view input) { return QueryIdNumber(input, Workload().unindexed); });
}

void BM_QueryRowByRow(benchmark::State& state) {
  QueryEveryInput(state, [](std::string_view input) {
    return QueryIdNumber(input, Workload().table, test::FindRowByRow);
  });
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

// The workload through idquery_batch_query on one thread, in `encoding`, whose texts `inputs`
// holds; the batch is reused, as a caller answering many columns would.
void QueryBatch(benchmark::State& state, const std::vector<std::string>& inputs, int encoding) {
  std::vector<const char*> numbers;
  std::vector<std::size_t> sizes;
  for (const std::string& input : inputs) {
    numbers.push_back(input.data());
    sizes.push_back(input.size());
  }
  idquery_batch* batch = idquery_batch_new();
  for (auto _ : state) {
    if (idquery_batch_query(batch, numbers.data(), sizes.data(), numbers.size(), encoding, encoding,
                            1) != IDQUERY_OK) {
      state.SkipWithError("the batch call failed");
    }
    benchmark::DoNotOptimize(idquery_batch_result(batch, 0));
  }
  idquery_batch_free(batch);
  ReportPerQuery(state, inputs.size());
}

void BM_LibraryBatchGbk(benchmark::State& state) {
  QueryBatch(state, Workload().inputs, IDQUERY_GBK);
}

void BM_LibraryBatchUtf8(benchmark::State& state) {
  static const std::vector<std::string> utf8 = [] {
    std::vector<std::string> texts;
    for (const std::string& input : Workload().inputs) texts.push_back(GbkToUtf8(input));
    return texts;
  }();
  QueryBatch(state, utf8, IDQUERY_UTF8);
}

BENCHMARK(BM_QueryIdNumber)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_ViewIdNumber)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_QueryWithoutIndex)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_QueryRowByRow)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MemchrFloor)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_LibraryBatchGbk)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_LibraryBatchUtf8)->Unit(benchmark::kMillisecond)->Repetitions(9);

}  // namespace
}  // namespace idq

BENCHMARK_MAIN();
