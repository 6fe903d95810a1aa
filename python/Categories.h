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

// Each distinct text becomes a category once, in the order first met; a text of a str number's
// result is a str, one of a bytes number's result bytes, so the same text may be both.
class Categories {
 public:
  // The code of the text's category, made on first sight; throws py::error_already_set.
  std::int32_t Code(std::string_view text, bool bytes);
  // The same for a text that `key` names exactly (no other text has it), which is looked up by
  // the key alone in a table of eight-byte slots: many distinct texts stay in the cache.
  std::int32_t Code(std::uint32_t key, std::string_view text, bool bytes);
  // The categories in the order of their codes.
  pybind11::list Objects() const;

 private:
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

  std::int32_t Add(std::string_view text, bool bytes);
  void Grow();

  // Open addressing with linear probing, at most half full, its size a power of two.
  std::vector<Entry> entries_ = std::vector<Entry>(64, Entry{0, -1, 0, false, {}});
  std::unordered_map<std::string, std::int32_t> longCodes_;  // keyed by 'b' or 's', then the text
  // (key + 1) << 32 | code; 0 is free. Open addressing, at most half full.
  std::vector<std::uint64_t> keySlots_ = std::vector<std::uint64_t>(64);
  std::size_t keysUsed_ = 0;
  std::vector<pybind11::object> objects_;
};

// A categorical column's codes: int16 while the categories are few enough, int32 after.
class CodeColumn {
 public:
  explicit CodeColumn(std::size_t rows);
  void Set(std::size_t row, std::int32_t code);
  const pybind11::array& Array() const { return array_; }

 private:
  std::size_t rows_;
  pybind11::array array_;
  std::int16_t* narrow_;
  std::int32_t* wide_ = nullptr;
};

// A birth-date text read: YYYY年MM月DD日 in UTF-8 or (`gbk`) GBK.
struct BirthDate {
  bool shaped = false;  // false for any other text
  int year = 0;
  int month = 0;
  int day = 0;

  BirthDate(std::string_view text, bool gbk);
  // What names the text among every shaped one, with its encoding.
  std::uint32_t Key(bool gbk) const;
};

// An ISO date (YYYY-MM-DD) as datetime64[ns]'s nanoseconds since 1970; NaT for any other text, a
// date that is not real, and one before 1678 or after 2261, which datetime64[ns] cannot hold.
std::int64_t IsoDateValue(std::string_view text);

}  // namespace idquery_python
