#include "Pseudonym.h"

#include <chrono>
#include <cstdint>

#include "NumberRules.h"

namespace idq {
namespace {

std::uint64_t Word(const std::array<unsigned char, 32>& digest, std::size_t index) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 8; ++i) word = word << 8 | digest[index * 8 + i];
  return word;
}

std::chrono::sys_days DayOf(TCivilDate date) {
  using namespace std::chrono;
  return sys_days{year_month_day{year(date.year), month(date.month), day(date.day)}};
}

std::string TwoDigits(unsigned value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string PseudonymMessage(std::string_view number) {
  std::string eighteen = number.size() == 15 ? UpgradeToEighteen(number) : std::string(number);
  if (eighteen.back() == 'x') eighteen.back() = 'X';
  return eighteen;
}

std::string SurrogateNumber(std::string_view number, const std::array<unsigned char, 32>& digest,
                            std::span<const std::string> regions, TCivilDate today,
                            const TSurrogateOptions& options) {
  const bool fifteen = number.size() == 15;
  const std::string eighteen = PseudonymMessage(number);
  std::string region = eighteen.substr(0, 6);
  if (!options.keepRegion && !regions.empty()) region = regions[Word(digest, 0) % regions.size()];

  // A day from `first` to `last`; with the year kept, within that year if it is real.
  const auto birthDay = [&](TCivilDate first, TCivilDate last) {
    if (options.keepYear) {
      const int year = std::stoi(eighteen.substr(6, 4));
      if (year >= 1900 && TCivilDate{year, 1, 1} <= last) {
        first = {year, 1, 1};
        last = std::min(last, TCivilDate{year, 12, 31});
      }
    }
    const auto days = static_cast<std::uint64_t>((DayOf(last) - DayOf(first)).count()) + 1;
    return std::chrono::year_month_day{
        DayOf(first) + std::chrono::days{static_cast<std::int64_t>(Word(digest, 1) % days)}};
  };
  std::chrono::year_month_day birth = birthDay({1940, 1, 1}, today);
  // 15 digits write a year of the 1900s; the same number written with 18 gets the same
  // surrogate whenever that is so.
  if (fifteen && static_cast<int>(birth.year()) >= 2000)
    birth = birthDay({1940, 1, 1}, std::min(today, TCivilDate{1999, 12, 31}));
  const auto birthYear = static_cast<unsigned>(static_cast<int>(birth.year()));
  const std::string sequence = std::to_string(1000 + Word(digest, 2) % 1000).substr(1);

  std::string body = region + TwoDigits(birthYear / 100) + TwoDigits(birthYear) +
                     TwoDigits(static_cast<unsigned>(birth.month())) +
                     TwoDigits(static_cast<unsigned>(birth.day())) + sequence;
  if (fifteen) return body.substr(0, 6) + body.substr(8);
  const char check = ComputeCheckCharacter(LoadNumberUnits(body));
  body += check == 'x' && number.back() != 'x' ? 'X' : check;
  return body;
}

}  // namespace idq
