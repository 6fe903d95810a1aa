#include "TextCache.h"

#include <algorithm>
#include <cstring>

namespace idquery_python {

PyObject* TextCache::Fresh(std::string_view text) const {
  const auto size = static_cast<Py_ssize_t>(text.size());
  // The library gives well-formed UTF-8; "replace" only keeps a fault from becoming an error.
  return bytes_ ? PyBytes_FromStringAndSize(text.data(), size)
                : PyUnicode_DecodeUTF8(text.data(), size, "replace");
}

PyObject* TextCache::Shared(std::string_view text) {
  if (text.size() > kLongestShared) return Fresh(text);
  const std::uint64_t hash = HashText(text);
  std::size_t mask = entries_.size() - 1;
  std::size_t i = hash & mask;
  for (; entries_[i].object != nullptr; i = (i + 1) & mask) {
    const Entry& entry = entries_[i];
    if (entry.hash == hash && entry.size == text.size() &&
        std::memcmp(entry.text, text.data(), text.size()) == 0) {
      Py_INCREF(entry.object);
      return entry.object;
    }
  }
  PyObject* object = Fresh(text);
  if (object == nullptr || used_ >= kLimit) return object;
  if (2 * (used_ + 1) > entries_.size()) {
    Grow();
    mask = entries_.size() - 1;
    for (i = hash & mask; entries_[i].object != nullptr; i = (i + 1) & mask) {
    }
  }
  Py_INCREF(object);
  Entry& entry = entries_[i];
  entry.hash = hash;
  entry.object = object;
  entry.size = static_cast<std::uint32_t>(text.size());
  std::memcpy(entry.text, text.data(), text.size());
  ++used_;
  return object;
}

void TextCache::Grow() {
  std::vector<Entry> old(entries_.size() * 2);
  old.swap(entries_);
  const std::size_t mask = entries_.size() - 1;
  for (const Entry& entry : old) {
    if (entry.object == nullptr) continue;
    std::size_t i = entry.hash & mask;
    while (entries_[i].object != nullptr) i = (i + 1) & mask;
    entries_[i] = entry;
  }
}

}  // namespace idquery_python
