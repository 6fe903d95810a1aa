// The typed columns of query_frame, made as the results are read: a pandas categorical column's
// codes and categories, and the birth date as datetime64.
#pragma once

#include <Python.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace idquery_python {

// Values for 32-bit keys, in a table of eight-byte slots (open addressing, at most half full), so
// that many keys stay in the processor's cache.
class KeyIndex {
 public:
  // The value of `key`, or -1 when it has none.
  std::int64_t Find(std::uint32_t key) const {
    const std::uint64_t tag = Tag(key);
    for (std::size_t i = Start(key); slots_[i] != 0; i = (i + 1) & (slots_.size() - 1)) {
      if ((slots_[i] & ~kValueBits) == tag)
        return static_cast<std::int64_t>(slots_[i] & kValueBits);
    }
    return -1;
  }
  // Gives `key`, which has none yet, its value.
  void Add(std::uint32_t key, std::uint32_t value);

 private:
  static constexpr std::uint64_t kValueBits = 0xFFFFFFFF;
  // (key + 1) << 32 | value; 0 is free.
  static std::uint64_t Tag(std::uint32_t key) { return (std::uint64_t{key} + 1) << 32; }
  std::size_t Start(std::uint64_t key) const {
    return (key * 0x9E3779B97F4A7C15u) >> 32 & (slots_.size() - 1);
  }

  std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(64);
  std::size_t used_ = 0;
};

struct BirthDate;

// The categories of one column. Each is made from a result's GBK text: as bytes for a bytes
// number's result, else as a str of its UTF-8 (as the library writes it), once, in the order
// first met. Two GBK texts that become the same str (bytes that start no character become U+FFFD)
// are one category.
class Categories {
 public:
  // The code of the text's category, made on first sight; throws py::error_already_set.
  std::int32_t Code(std::string_view gbk, bool bytes);
  // The same for a text that `key` names exactly (no other text has it), looked up by the key
  // alone.
  std::int32_t Code(std::uint32_t key, std::string_view gbk, bool bytes) {
    const std::int64_t code = keyCodes_.Find(key);
    return code >= 0 ? static_cast<std::int32_t>(code) : AddKey(key, gbk, bytes);
  }
  // The same for the text of a birth date of the usual shape, looked up by its digits: a block of
  // codes for each year met, so that the dates of most numbers stay in a few hundred kilobytes.
  std::int32_t DateCode(const BirthDate& date, std::string_view gbk, bool bytes);
  // The categories in the order of their codes.
  pybind11::list Objects() const;

 private:
  // While a column has few categories, as most have, they are compared one by one.
  static constexpr std::size_t kFew = 8;
  static constexpr std::size_t kLongestFew = 22;
  struct Few {
    std::uint8_t size;
    bool bytes;
    char text[kLongestFew];
    std::int32_t code;
  };
  // An entry fills a cache line and holds its text, so a look-up reads one line; a longer text
  // is looked up in longCodes_.
  static constexpr std::size_t kLongestInline = 47;
  struct alignas(64) Entry {
    std::uint64_t hash;
    std::int32_t code;  // -1: the entry is free
    std::uint8_t size;
    bool bytes;
    char text[kLongestInline + 2];
  };

  std::int32_t Look(std::string_view gbk, bool bytes);
  std::int32_t AddKey(std::uint32_t key, std::string_view gbk, bool bytes);
  // The code of a text not met before: a new category, or the one of the same str.
  std::int32_t Add(std::string_view gbk, bool bytes);
  void Grow();

  std::vector<Few> few_;
  // Open addressing with linear probing, at most half full, its size a power of two.
  std::vector<Entry> entries_ = std::vector<Entry>(64, Entry{0, -1, 0, false, {}});
  std::size_t used_ = 0;
  std::unordered_map<std::string, std::int32_t> longCodes_;  // keyed by 'b' or 's', then the text
  // Each category's text as made (UTF-8, or the bytes), one after another to shownEnds_[code],
  // and a table of (hash, code) over them, at most half full; code -1 is free.
  std::string shown_;
  std::vector<std::size_t> shownEnds_;
  std::vector<std::pair<std::uint64_t, std::int32_t>> shownSlots_ =
      std::vector<std::pair<std::uint64_t, std::int32_t>>(64, {0, -1});
  KeyIndex keyCodes_;
  static constexpr std::size_t kDaysOfYear = 12 * 31;
  std::vector<std::int32_t> yearBlocks_;  // by year and kind: its block of dateCodes_, or -1
  std::vector<std::int32_t> dateCodes_;   // by month and day in each block; -1 for none yet
  std::vector<pybind11::object> objects_;
};

// A categorical column's codes, of the width pandas keeps for its number of categories: int8
// below 127 categories, int16 below 32,767, int32 past that, so pandas takes the array as it is.
class CodeColumn {
 public:
  explicit CodeColumn(std::size_t rows);
  void Set(std::size_t row, std::int32_t code) {
    if (code > limit_) Widen(row, code);
    switch (width_) {
      case 1:
        static_cast<std::int8_t*>(data_)[row] = static_cast<std::int8_t>(code);
        break;
      case 2:
        static_cast<std::int16_t*>(data_)[row] = static_cast<std::int16_t>(code);
        break;
      default:
        static_cast<std::int32_t*>(data_)[row] = code;
    }
  }
  const pybind11::array& Array() const { return array_; }

 private:
  // Copies rows [0, row) into codes wide enough for `code`.
  void Widen(std::size_t row, std::int32_t code);

  std::size_t rows_;
  pybind11::array array_;
  void* data_;
  int width_ = 1;
  std::int32_t limit_;  // the largest code of this width
};

// A birth-date text of a result, in GBK: YYYY年MM月DD日.
struct BirthDate {
  bool shaped = false;  // false for any other text
  int year = 0;
  int month = 0;
  int day = 0;

  explicit BirthDate(std::string_view gbk);
  // What names the text among every shaped one, with the kind of its category.
  std::uint32_t Key(bool bytes) const;
};

// An ISO date (YYYY-MM-DD) as datetime64[ns]'s nanoseconds since 1970; NaT for any other text, a
// date that is not real, and one before 1678 or after 2261, which datetime64[ns] cannot hold.
std::int64_t IsoDateValue(std::string_view text);

}  // namespace idquery_python
