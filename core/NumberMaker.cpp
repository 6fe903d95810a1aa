#include "NumberMaker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "NumberRules.h"

namespace idq {
namespace {

std::chrono::sys_days DayOf(TCivilDate date) {
  using namespace std::chrono;
  return sys_days{year_month_day{year(date.year), month(date.month), day(date.day)}};
}

bool IsCode(std::string_view row) {
  return row.size() >= 6 &&
         std::all_of(row.begin(), row.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<std::string> RegionCodes(const TDivisionTable& table, std::string_view prefix) {
  std::string own(prefix);
  own.resize(6, '0');
  if (!prefix.empty() && !TableHoldsCode(table, own)) return {};
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < table.RowCount(); ++i) {
    const std::string_view row = table.Row(i);
    if (IsCode(row) && row.starts_with(prefix) && row.substr(4, 2) != "00") {
      codes.emplace_back(row.substr(0, 6));
    }
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  if (codes.empty() && !prefix.empty()) codes.push_back(own);
  return codes;
}

TNumberMaker::TNumberMaker(std::vector<std::string> codes, TCivilDate from, TCivilDate to,
                           TSexChoice sex, std::uint64_t seed)
    : codes_(std::move(codes)),
      firstDay_(DayOf(from).time_since_epoch().count()),
      dayCount_(static_cast<std::uint64_t>((DayOf(to) - DayOf(from)).count() + 1)),
      sex_(sex),
      random_(seed) {}

std::uint64_t TNumberMaker::Possible() const {
  return codes_.size() * dayCount_ * (sex_ == TSexChoice::Any ? 1000 : 500);
}

std::string TNumberMaker::Next() {
  // The modulo of a 64-bit draw: the same list from the same seed with every standard library.
  for (;;) {
    const std::uint64_t code = random_() % codes_.size();
    const std::uint64_t day = random_() % dayCount_;
    std::uint64_t sequence = random_() % (sex_ == TSexChoice::Any ? 1000 : 500);
    if (sex_ != TSexChoice::Any) sequence = sequence * 2 + (sex_ == TSexChoice::Male ? 1 : 0);
    if (!made_.insert((code * dayCount_ + day) * 1000 + sequence).second) continue;

    using namespace std::chrono;
    const year_month_day birth{sys_days{days{firstDay_ + static_cast<std::int64_t>(day)}}};
    char digits[40];
    std::snprintf(digits, sizeof digits, "%s%04d%02u%02u%03u", codes_[code].c_str(),
                  static_cast<int>(birth.year()), static_cast<unsigned>(birth.month()),
                  static_cast<unsigned>(birth.day()), static_cast<unsigned>(sequence));
    std::string number(digits, 17);
    const char check = ComputeCheckCharacter(LoadNumberUnits(number));
    number += check == 'x' ? 'X' : check;
    return number;
  }
}

}  // namespace idq
