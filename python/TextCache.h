// Python objects for the texts of results. Most texts of a result are one of a few (the check
// text, the sex, the notice, the place names, the birth dates), so each is made once and shared:
// handing it out is an incref instead of a decode and an allocation.
#pragma once

#include <Python.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace idquery_python {

// A quick hash of a short text, eight bytes at a time.
inline std::uint64_t HashText(std::string_view text) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
  std::uint64_t hash = text.size() * kMultiplier;
  for (std::size_t at = 0; at < text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, std::min<std::size_t>(8, text.size() - at));
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  return hash;
}

// Whether the first `size` bytes at `a` and `b` are the same: inline, for the short texts of
// results, where a call of memcmp costs more than the comparison.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

class TextCache {
 public:
  // Texts become bytes when `bytes`, else str decoded from UTF-8.
  explicit TextCache(bool bytes) : bytes_(bytes) {}

  // A new reference to the shared object for `text`, or null with a Python error set. Past
  // kLimit distinct texts, new ones are made each time, so memory stays bounded.
  PyObject* Shared(std::string_view text);
  // A new object for `text`, not shared (a text that is rarely the same twice).
  PyObject* Fresh(std::string_view text) const;

 private:
  static constexpr std::size_t kLimit = 1 << 16;
  // The first few texts, as most fields have no more, are compared one by one.
  static constexpr std::size_t kFew = 4;
  static constexpr std::size_t kLongestFew = 14;
  struct Few {
    PyObject* object;
    std::uint8_t size;
    char text[kLongestFew];
  };
  // An entry fills a cache line and holds its text, so a look-up reads one line; a longer text
  // is not shared.
  static constexpr std::size_t kLongestShared = 44;
  struct alignas(64) Entry {
    std::uint64_t hash;
    PyObject* object;  // null: the entry is free
    std::uint32_t size;
    char text[kLongestShared];
  };
  // Open addressing with linear probing, at most half full, its size a power of two. The
  // objects live as long as the module: one reference each is held here.
  std::vector<Few> few_;
  std::vector<Entry> entries_ = std::vector<Entry>(64);
  std::size_t used_ = 0;
  bool bytes_;

  void Grow();
};

}  // namespace idquery_python
