#include "NumberMaker.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <random>
#include <stdexcept>

#include "NumberRules.h"

namespace idq {
namespace {

std::chrono::sys_days DayOf(TCivilDate date) {
  using namespace std::chrono;
  // A day the month lacks rolls over instead of failing: 1990-02-30 becomes 1990-03-02.
  return sys_days{year_month_day{year(date.year), month(date.month), day(date.day)}};
}

// A well-mixed 64-bit function of a value and a key (the finalizer of splitmix64).
std::uint64_t Mix(std::uint64_t value, std::uint64_t key) {
  std::uint64_t z = value + key;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

std::uint64_t LowBits(unsigned count) { return (std::uint64_t{1} << count) - 1; }

// `value` in `width` decimal digits, with leading zeros (as printf's %0*u, many times faster).
void PutDigits(char* out, int width, unsigned value) {
  for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

std::uint64_t SequenceCount(TSexChoice sex) { return sex == TSexChoice::Any ? 1000 : 500; }

bool IsCode(std::string_view row) {
  return row.size() >= 6 &&
         std::all_of(row.begin(), row.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<std::string> RegionCodes(const TDivisionTable& table, const TCodeHistory& history,
                                     std::string_view prefix, TCodeSource source) {
  std::string own(prefix);
  own.resize(6, '0');
  const std::uint32_t newest = std::uint32_t{1} << (history.Revisions().size() - 1);
  const auto inNewest = [&](std::string_view code) {
    for (const TCodeListing& listing : history.ListingsOf(code)) {
      if ((listing.revisions & newest) != 0) return true;
    }
    return false;
  };
  if (!prefix.empty() &&
      (!history.HasProvince(own.substr(0, 2)) ||
       !(source == TCodeSource::Table ? TableHoldsCode(table, own) : inNewest(own)))) {
    return {};
  }
  std::vector<std::string> codes;
  const auto take = [&](std::string_view code) {
    if (code.starts_with(prefix) && code.substr(4, 2) != "00" &&
        history.HasProvince(code.substr(0, 2))) {
      codes.emplace_back(code);
    }
  };
  if (source == TCodeSource::Table) {
    for (std::size_t i = 0; i < table.RowCount(); ++i) {
      const std::string_view row = table.Row(i);
      if (IsCode(row)) take(row.substr(0, 6));
    }
  } else {
    for (const TCodeListing& listing : history.Listings()) {
      if ((listing.revisions & newest) != 0) take(listing.code);
    }
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  if (codes.empty() && !prefix.empty()) codes.push_back(own);
  return codes;
}

TKeyedPermutation::TKeyedPermutation(std::uint64_t size, std::uint64_t key) : size_(size) {
  // At least one bit in each half, so that every round moves something.
  const unsigned bits = std::max(2u, static_cast<unsigned>(std::bit_width(size - 1)));
  // For size 1000 the largest value, 999, needs 10 bits, split 5 and 5; size 2000 needs 11, split
  // 5 and 6.
  lowBits_ = bits / 2;
  highBits_ = bits - lowBits_;
  // mt19937_64's output is fixed by the C++ standard: the same keys from every library.
  std::mt19937_64 keys(key);
  for (std::uint64_t& roundKey : roundKeys_) roundKey = keys();
}

std::uint64_t TKeyedPermutation::Encrypt(std::uint64_t value) const {
  std::uint64_t high = value >> lowBits_;
  std::uint64_t low = value & LowBits(lowBits_);
  for (std::size_t round = 0; round < roundKeys_.size(); round += 2) {
    // Each step XORs one half with a function of the other, unchanged half, so it can be undone
    // and no two values meet.
    high ^= Mix(low, roundKeys_[round]) & LowBits(highBits_);
    low ^= Mix(high, roundKeys_[round + 1]) & LowBits(lowBits_);
  }
  return (high << lowBits_) | low;
}

std::uint64_t TKeyedPermutation::operator()(std::uint64_t index) const {
  // Walking the cycle of `index` through the values at or above size_ ends on a value below
  // it that no other index reaches.
  std::uint64_t value = Encrypt(index);
  while (value >= size_) value = Encrypt(value);
  return value;
}

// order_ is sized by Possible(), which reads codes_, dayCount_ and sex_, so these must stay
// declared before it. Both end dates count: equal dates give one day.
TNumberMaker::TNumberMaker(std::vector<std::string> codes, TCivilDate from, TCivilDate to,
                           TSexChoice sex, std::uint64_t seed)
    : codes_(std::move(codes)),
      firstDay_(DayOf(from).time_since_epoch().count()),
      dayCount_(static_cast<std::uint64_t>((DayOf(to) - DayOf(from)).count() + 1)),
      sex_(sex),
      order_(Possible(), seed) {}

std::uint64_t TNumberMaker::Possible() const {
  return codes_.size() * dayCount_ * SequenceCount(sex_);
}

std::string TNumberMaker::Next() {
  if (made_ == Possible()) throw std::out_of_range("every distinct number has been made");
  std::uint64_t place = order_(made_++);
  std::uint64_t sequence = place % SequenceCount(sex_);
  place /= SequenceCount(sex_);
  const std::uint64_t day = place % dayCount_;
  const std::uint64_t code = place / dayCount_;
  if (sex_ != TSexChoice::Any) sequence = sequence * 2 + (sex_ == TSexChoice::Male ? 1 : 0);

  using namespace std::chrono;
  const year_month_day birth{sys_days{days{firstDay_ + static_cast<std::int64_t>(day)}}};
  std::string number = codes_[static_cast<std::size_t>(code)];
  number.resize(17);
  PutDigits(&number[6], 4, static_cast<unsigned>(static_cast<int>(birth.year())));
  PutDigits(&number[10], 2, static_cast<unsigned>(birth.month()));
  PutDigits(&number[12], 2, static_cast<unsigned>(birth.day()));
  PutDigits(&number[14], 3, static_cast<unsigned>(sequence));
  const char check = ComputeCheckCharacter(LoadNumberUnits(number));
  number += check == 'x' ? 'X' : check;
  return number;
}

}  // namespace idq
