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
  const std::string eighteen = PseudonymMessage(number);
  std::string region = eighteen.substr(0, 6);
  if (!options.keepRegion && !regions.empty()) region = regions[Word(digest, 0) % regions.size()];

  // A day of the fixed years 1940 to 1999, so that the surrogate never changes with the date it
  // is made on and fits 15 digits too; with the year kept, of that year if it is real, up to the
  // number's own birth date in the current year.
  TCivilDate first{1940, 1, 1};
  TCivilDate last{1999, 12, 31};
  if (options.keepYear) {
    const int year = std::stoi(eighteen.substr(6, 4));
    if (year >= 1900 && TCivilDate{year, 1, 1} <= today) {
      first = {year, 1, 1};
      last = TCivilDate{year, 12, 31};
      if (today < last) {
        const TCivilDate own{year, static_cast<unsigned>(std::stoi(eighteen.substr(10, 2))),
                             static_cast<unsigned>(std::stoi(eighteen.substr(12, 2)))};
        last = IsRealDate(own) && own < today ? own : today;
      }
    }
  }
  const auto days = static_cast<std::uint64_t>((DayOf(last) - DayOf(first)).count()) + 1;
  const std::chrono::year_month_day birth{
      DayOf(first) + std::chrono::days{static_cast<std::int64_t>(Word(digest, 1) % days)}};
  const auto birthYear = static_cast<unsigned>(static_cast<int>(birth.year()));
  const std::string sequence = std::to_string(1000 + Word(digest, 2) % 1000).substr(1);

  std::string body = region + TwoDigits(birthYear / 100) + TwoDigits(birthYear) +
                     TwoDigits(static_cast<unsigned>(birth.month())) +
                     TwoDigits(static_cast<unsigned>(birth.day())) + sequence;
  if (number.size() == 15) return body.substr(0, 6) + body.substr(8);
  const char check = ComputeCheckCharacter(LoadNumberUnits(body));
  body += check == 'x' && number.back() != 'x' ? 'X' : check;
  return body;
}

}  // namespace idq
