#include "Categories.h"

#include <platform/GbkOutput.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "TextCache.h"

namespace py = pybind11;

namespace idquery_python {

void KeyIndex::Add(std::uint32_t key, std::uint32_t value) {
  if (2 * (used_ + 1) > slots_.size()) {
    std::vector<std::uint64_t> old(slots_.size() * 2);
    old.swap(slots_);
    for (const std::uint64_t slot : old) {
      if (slot == 0) continue;
      std::size_t at = Start((slot >> 32) - 1);
      while (slots_[at] != 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }
  std::size_t at = Start(key);
  while (slots_[at] != 0) at = (at + 1) & (slots_.size() - 1);
  slots_[at] = Tag(key) | value;
  ++used_;
}

std::int32_t Categories::Code(std::string_view gbk, bool bytes) {
  if (few_.size() == used_) {
    for (const Few& few : few_) {
      if (few.size == gbk.size() && few.bytes == bytes &&
          SameBytes(few.text, gbk.data(), gbk.size())) {
        return few.code;
      }
    }
  }
  return Look(gbk, bytes);
}

std::int32_t Categories::Look(std::string_view gbk, bool bytes) {
  if (gbk.size() > kLongestInline) {
    std::string key = (bytes ? "b" : "s") + std::string(gbk);
    const auto found = longCodes_.find(key);
    if (found != longCodes_.end()) return found->second;
    const std::int32_t code = Add(gbk, bytes);
    longCodes_.emplace(std::move(key), code);
    return code;
  }
  const std::uint64_t hash = HashText(gbk) ^ static_cast<std::uint64_t>(bytes);
  std::size_t mask = entries_.size() - 1;
  std::size_t i = hash & mask;
  for (; entries_[i].code >= 0; i = (i + 1) & mask) {
    const Entry& entry = entries_[i];
    if (entry.hash == hash && entry.size == gbk.size() && entry.bytes == bytes &&
        SameBytes(entry.text, gbk.data(), gbk.size())) {
      return entry.code;
    }
  }
  const std::int32_t code = Add(gbk, bytes);
  if (2 * (used_ + 1) > entries_.size()) {
    Grow();
    mask = entries_.size() - 1;
    for (i = hash & mask; entries_[i].code >= 0; i = (i + 1) & mask) {
    }
  }
  Entry& entry = entries_[i];
  entry.hash = hash;
  entry.code = code;
  entry.size = static_cast<std::uint8_t>(gbk.size());
  entry.bytes = bytes;
  std::memcpy(entry.text, gbk.data(), gbk.size());
  if (few_.size() == used_ && few_.size() < kFew && gbk.size() <= kLongestFew) {
    Few& few = few_.emplace_back(Few{static_cast<std::uint8_t>(gbk.size()), bytes, {}, code});
    std::memcpy(few.text, gbk.data(), gbk.size());
  }
  ++used_;
  return code;
}

std::int32_t Categories::DateCode(const BirthDate& date, std::string_view gbk, bool bytes) {
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
    return Code(date.Key(bytes), gbk, bytes);
  }
  if (yearBlocks_.empty()) yearBlocks_.assign(10000 * 2, -1);
  std::int32_t& block = yearBlocks_[static_cast<std::size_t>(date.year * 2 + (bytes ? 1 : 0))];
  if (block < 0) {
    block = static_cast<std::int32_t>(dateCodes_.size() / kDaysOfYear);
    dateCodes_.resize(dateCodes_.size() + kDaysOfYear, -1);
  }
  std::int32_t& code = dateCodes_[static_cast<std::size_t>(block) * kDaysOfYear +
                                  static_cast<std::size_t>((date.month - 1) * 31 + date.day - 1)];
  if (code < 0) code = Add(gbk, bytes);
  return code;
}

std::int32_t Categories::AddKey(std::uint32_t key, std::string_view gbk, bool bytes) {
  const std::int32_t code = Add(gbk, bytes);
  keyCodes_.Add(key, static_cast<std::uint32_t>(code));
  return code;
}

std::int32_t Categories::Add(std::string_view gbk, bool bytes) {
  // The str as the library's UTF-8 results give it; bytes as they are.
  std::string scratch;
  const std::string_view text = idq::TGbkOutput(!bytes).Converted(gbk, scratch);
  const std::uint64_t hash = HashText(text) * 2 + (bytes ? 1 : 0);
  std::size_t mask = shownSlots_.size() - 1;
  std::size_t i = hash & mask;
  for (; shownSlots_[i].second >= 0; i = (i + 1) & mask) {
    const auto [slotHash, code] = shownSlots_[i];
    const std::size_t start = code == 0 ? 0 : shownEnds_[static_cast<std::size_t>(code) - 1];
    if (slotHash == hash &&
        std::string_view(shown_).substr(
            start, shownEnds_[static_cast<std::size_t>(code)] - start) == text) {
      return code;
    }
  }
  if (objects_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::overflow_error("more categories than a column's codes hold");
  }
  const auto size = static_cast<Py_ssize_t>(text.size());
  // The conversion gives well-formed UTF-8; "replace" only keeps a fault from becoming an error.
  PyObject* object = bytes ? PyBytes_FromStringAndSize(text.data(), size)
                           : PyUnicode_DecodeUTF8(text.data(), size, "replace");
  if (object == nullptr) throw py::error_already_set();
  objects_.push_back(py::reinterpret_steal<py::object>(object));
  const auto code = static_cast<std::int32_t>(objects_.size() - 1);
  shown_.append(text);
  shownEnds_.push_back(shown_.size());
  if (2 * objects_.size() > shownSlots_.size()) {
    std::vector<std::pair<std::uint64_t, std::int32_t>> old(shownSlots_.size() * 2, {0, -1});
    old.swap(shownSlots_);
    mask = shownSlots_.size() - 1;
    for (const auto& slot : old) {
      if (slot.second < 0) continue;
      std::size_t at = slot.first & mask;
      while (shownSlots_[at].second >= 0) at = (at + 1) & mask;
      shownSlots_[at] = slot;
    }
    for (i = hash & mask; shownSlots_[i].second >= 0; i = (i + 1) & mask) {
    }
  }
  shownSlots_[i] = {hash, code};
  return code;
}

void Categories::Grow() {
  std::vector<Entry> old(entries_.size() * 2, Entry{0, -1, 0, false, {}});
  old.swap(entries_);
  const std::size_t mask = entries_.size() - 1;
  for (const Entry& entry : old) {
    if (entry.code < 0) continue;
    std::size_t i = entry.hash & mask;
    while (entries_[i].code >= 0) i = (i + 1) & mask;
    entries_[i] = entry;
  }
}

py::list Categories::Objects() const {
  py::list list(objects_.size());
  for (std::size_t i = 0; i < objects_.size(); ++i) list[i] = objects_[i];
  return list;
}

namespace {

// The largest code of each width that pandas keeps as it is: a column's codes are int8 for fewer
// than 127 categories, int16 for fewer than 32,767, else int32.
constexpr std::int32_t LargestCode(int width) {
  return width == 1 ? 125 : width == 2 ? 32765 : std::numeric_limits<std::int32_t>::max();
}

py::array CodeArray(int width, std::size_t rows) {
  const auto size = static_cast<py::ssize_t>(rows);
  if (width == 1) return py::array_t<std::int8_t>(size);
  if (width == 2) return py::array_t<std::int16_t>(size);
  return py::array_t<std::int32_t>(size);
}

}  // namespace

CodeColumn::CodeColumn(std::size_t rows)
    : rows_(rows),
      array_(CodeArray(1, rows)),
      data_(array_.mutable_data()),
      limit_(LargestCode(1)) {}

void CodeColumn::Widen(std::size_t row, std::int32_t code) {
  int width = width_;
  while (code > LargestCode(width)) width *= 2;
  py::array wide = CodeArray(width, rows_);
  for (std::size_t i = 0; i < row; ++i) {
    const std::int32_t value = width_ == 1   ? static_cast<std::int8_t*>(data_)[i]
                               : width_ == 2 ? static_cast<std::int16_t*>(data_)[i]
                                             : static_cast<std::int32_t*>(data_)[i];
    if (width == 2) {
      static_cast<std::int16_t*>(wide.mutable_data())[i] = static_cast<std::int16_t>(value);
    } else {
      static_cast<std::int32_t*>(wide.mutable_data())[i] = value;
    }
  }
  array_ = std::move(wide);
  data_ = array_.mutable_data();
  width_ = width;
  limit_ = LargestCode(width);
}

namespace {

constexpr std::int64_t kNaT = std::numeric_limits<std::int64_t>::min();

// The value of `count` ASCII digits at `at`, or -1 when one is not a digit.
int DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

BirthDate::BirthDate(std::string_view gbk) {
  // The year's four digits, 年, the month's two, 月, the day's two and 日.
  constexpr std::string_view kYear = "\xC4\xEA";
  constexpr std::string_view kMonth = "\xD4\xC2";
  constexpr std::string_view kDay = "\xC8\xD5";
  if (gbk.size() != 14 || gbk.substr(4, 2) != kYear || gbk.substr(8, 2) != kMonth ||
      gbk.substr(12, 2) != kDay) {
    return;
  }
  year = DigitsAt(gbk, 0, 4);
  month = DigitsAt(gbk, 6, 2);
  day = DigitsAt(gbk, 10, 2);
  shaped = year >= 0 && month >= 0 && day >= 0;
}

std::uint32_t BirthDate::Key(bool bytes) const {
  return static_cast<std::uint32_t>((year * 10000 + month * 100 + day) * 2 + (bytes ? 1 : 0));
}

std::int64_t IsoDateValue(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return kNaT;
  const int year = DigitsAt(text, 0, 4);
  const int month = DigitsAt(text, 5, 2);
  const int day = DigitsAt(text, 8, 2);
  if (year < 1678 || year > 2261 || month < 0 || day < 0) return kNaT;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return kNaT;
  constexpr std::int64_t kNanosecondsPerDay = 86'400'000'000'000;
  return std::chrono::sys_days(date).time_since_epoch().count() * kNanosecondsPerDay;
}

}  // namespace idquery_python
