// Made numbers for test data.

#include <core/NumberFinder.h>
#include <core/NumberMaker.h>
#include <data/BuiltInCodes.h>
#include <data/BuiltInTable.h>
#include <idquery/idquery.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// YYYYMMDD as an int; a negative one gives no real date.
// A date of four-digit years, as a number holds them; else no date.
idq::TCivilDate DateOf(int yyyymmdd) {
  if (yyyymmdd < 0 || yyyymmdd > 99991231) return {};
  // Splits by division: 19900307 gives year 1990, month 199003 % 100 = 3 and day 7. Month and day
  // are not checked here, so 19901345 passes through as month 13, day 45, and the caller has to
  // ask IsRealDate.
  return {yyyymmdd / 10000, static_cast<unsigned>(yyyymmdd / 100 % 100),
          static_cast<unsigned>(yyyymmdd % 100)};
}

}  // namespace

extern "C" {

idquery_status idquery_make(char* numbers, size_t capacity, size_t count, const char* region,
                            int born_from, int born_to, int sex, uint64_t seed) {
  return idquery_make_from(numbers, capacity, count, region, born_from, born_to, sex, seed,
                           IDQUERY_CODES_TABLE);
}

// Every argument is checked before the first write, so any status but out of memory leaves
// `numbers` untouched.
idquery_status idquery_make_from(char* numbers, size_t capacity, size_t count, const char* region,
                                 int born_from, int born_to, int sex, uint64_t seed, int codes) {
  if (numbers == nullptr && count != 0) return IDQUERY_ERROR_NULL_POINTER;
  const std::string_view prefix = region == nullptr ? std::string_view() : std::string_view(region);
  // True for an empty prefix too, so a null or empty region passes as no restriction.
  const bool digits =
      std::all_of(prefix.begin(), prefix.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Zero stands for a default and never reaches DateOf: 1 January 1940 here, today for the end of
  // the range.
  const idq::TCivilDate from = born_from == 0 ? idq::TCivilDate{1940, 1, 1} : DateOf(born_from);
  const idq::TCivilDate to = born_to == 0 ? idq::Today() : DateOf(born_to);
  if (!digits ||
      (prefix.size() != 0 && prefix.size() != 2 && prefix.size() != 4 && prefix.size() != 6) ||
      !idq::IsRealDate(from) || !idq::IsRealDate(to) || to < from || sex < IDQUERY_SEX_ANY ||
      sex > IDQUERY_SEX_FEMALE || (codes != IDQUERY_CODES_TABLE && codes != IDQUERY_CODES_NEWEST)) {
    return IDQUERY_ERROR_INVALID_ARGUMENT;
  }
  // Dividing the capacity, rather than multiplying the count, cannot overflow for a huge count.
  if (capacity / IDQUERY_MADE_NUMBER_SIZE < count) return IDQUERY_ERROR_BUFFER_TOO_SMALL;
  try {
    std::vector<std::string> counties = idq::RegionCodes(
        idq::BuiltInDivisionTable(), idq::BuiltInCodeHistory(), prefix,
        codes == IDQUERY_CODES_NEWEST ? idq::TCodeSource::NewestRevision : idq::TCodeSource::Table);
    // A well-formed prefix can still match no code; this has to be asked before the list is moved
    // into the maker.
    if (counties.empty()) return IDQUERY_ERROR_INVALID_ARGUMENT;
    const idq::TSexChoice choice = sex == IDQUERY_SEX_MALE     ? idq::TSexChoice::Male
                                   : sex == IDQUERY_SEX_FEMALE ? idq::TSexChoice::Female
                                                               : idq::TSexChoice::Any;
    idq::TNumberMaker maker(std::move(counties), from, to, choice, seed);
    if (maker.Possible() < count) return IDQUERY_ERROR_INVALID_ARGUMENT;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string number = maker.Next();
      // Number i starts at i * IDQUERY_MADE_NUMBER_SIZE; the fixed-size copy from c_str() may
      // reach the terminating NUL but must not go past it.
      std::memcpy(numbers + i * IDQUERY_MADE_NUMBER_SIZE, number.c_str(), IDQUERY_MADE_NUMBER_SIZE);
    }
  } catch (const std::bad_alloc&) {
    // Numbers copied before the failure stay in the buffer.
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  return IDQUERY_OK;
}

}  // extern "C"
