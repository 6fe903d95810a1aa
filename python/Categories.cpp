#include "Categories.h"

#include <chrono>
#include <cstring>
#include <limits>

#include "TextCache.h"

namespace py = pybind11;

namespace idquery_python {

std::int32_t Categories::Code(std::string_view text, bool bytes) {
  if (text.size() > kLongestInline) {
    std::string key = (bytes ? "b" : "s") + std::string(text);
    const auto found = longCodes_.find(key);
    if (found != longCodes_.end()) return found->second;
    const std::int32_t code = Add(text, bytes);
    longCodes_.emplace(std::move(key), code);
    return code;
  }
  const std::uint64_t hash = HashText(text) ^ static_cast<std::uint64_t>(bytes);
  std::size_t mask = entries_.size() - 1;
  std::size_t i = hash & mask;
  for (; entries_[i].code >= 0; i = (i + 1) & mask) {
    const Entry& entry = entries_[i];
    if (entry.hash == hash && entry.size == text.size() && entry.bytes == bytes &&
        std::memcmp(entry.text, text.data(), text.size()) == 0) {
      return entry.code;
    }
  }
  const std::int32_t code = Add(text, bytes);
  if (2 * objects_.size() > entries_.size()) {
    Grow();
    mask = entries_.size() - 1;
    for (i = hash & mask; entries_[i].code >= 0; i = (i + 1) & mask) {
    }
  }
  Entry& entry = entries_[i];
  entry.hash = hash;
  entry.code = code;
  entry.size = static_cast<std::uint8_t>(text.size());
  entry.bytes = bytes;
  std::memcpy(entry.text, text.data(), text.size());
  return code;
}

std::int32_t Categories::Code(std::uint32_t key, std::string_view text, bool bytes) {
  const std::uint64_t tag = (std::uint64_t{key} + 1) << 32;
  std::size_t mask = keySlots_.size() - 1;
  std::size_t i = (key * 0x9E3779B97F4A7C15u) >> 32 & mask;
  for (; keySlots_[i] != 0; i = (i + 1) & mask) {
    if ((keySlots_[i] & ~std::uint64_t{0xFFFFFFFF}) == tag) {
      return static_cast<std::int32_t>(keySlots_[i] & 0xFFFFFFFF);
    }
  }
  const std::int32_t code = Add(text, bytes);
  if (2 * (keysUsed_ + 1) > keySlots_.size()) {
    std::vector<std::uint64_t> old(keySlots_.size() * 2);
    old.swap(keySlots_);
    mask = keySlots_.size() - 1;
    for (const std::uint64_t slot : old) {
      if (slot == 0) continue;
      std::size_t at = ((slot >> 32) - 1) * 0x9E3779B97F4A7C15u >> 32 & mask;
      while (keySlots_[at] != 0) at = (at + 1) & mask;
      keySlots_[at] = slot;
    }
    for (i = (key * 0x9E3779B97F4A7C15u) >> 32 & mask; keySlots_[i] != 0; i = (i + 1) & mask) {
    }
  }
  keySlots_[i] = tag | static_cast<std::uint32_t>(code);
  ++keysUsed_;
  return code;
}

std::int32_t Categories::Add(std::string_view text, bool bytes) {
  if (objects_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::overflow_error("more categories than a column's codes hold");
  }
  const auto size = static_cast<Py_ssize_t>(text.size());
  // The library gives well-formed UTF-8; "replace" only keeps a fault from becoming an error.
  PyObject* object = bytes ? PyBytes_FromStringAndSize(text.data(), size)
                           : PyUnicode_DecodeUTF8(text.data(), size, "replace");
  if (object == nullptr) throw py::error_already_set();
  objects_.push_back(py::reinterpret_steal<py::object>(object));
  return static_cast<std::int32_t>(objects_.size() - 1);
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

CodeColumn::CodeColumn(std::size_t rows)
    : rows_(rows),
      array_(py::array_t<std::int16_t>(static_cast<py::ssize_t>(rows))),
      narrow_(static_cast<std::int16_t*>(array_.mutable_data())) {}

void CodeColumn::Set(std::size_t row, std::int32_t code) {
  if (wide_ == nullptr && code > std::numeric_limits<std::int16_t>::max()) {
    py::array_t<std::int32_t> wide(static_cast<py::ssize_t>(rows_));
    wide_ = wide.mutable_data();
    std::copy(narrow_, narrow_ + row, wide_);
    array_ = std::move(wide);
  }
  if (wide_ != nullptr) {
    wide_[row] = code;
  } else {
    narrow_[row] = static_cast<std::int16_t>(code);
  }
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

BirthDate::BirthDate(std::string_view text, bool gbk) {
  // 年, 月 and 日 in each encoding: the text is the year's four digits, 年, the month's two, 月,
  // the day's two and 日.
  const std::string_view yearMark = gbk ? "\xC4\xEA" : "\xE5\xB9\xB4";
  const std::string_view monthMark = gbk ? "\xD4\xC2" : "\xE6\x9C\x88";
  const std::string_view dayMark = gbk ? "\xC8\xD5" : "\xE6\x97\xA5";
  const std::size_t mark = yearMark.size();
  if (text.size() != 8 + 3 * mark || text.substr(4, mark) != yearMark ||
      text.substr(6 + mark, mark) != monthMark || text.substr(8 + 2 * mark, mark) != dayMark) {
    return;
  }
  year = DigitsAt(text, 0, 4);
  month = DigitsAt(text, 4 + mark, 2);
  day = DigitsAt(text, 6 + 2 * mark, 2);
  shaped = year >= 0 && month >= 0 && day >= 0;
}

std::uint32_t BirthDate::Key(bool gbk) const {
  return static_cast<std::uint32_t>((year * 10000 + month * 100 + day) * 2 + (gbk ? 1 : 0));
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
