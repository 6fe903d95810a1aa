/*
 * Turns texts into Python objects and keeps one shared object per distinct text. Shared tries the
 * short list few_, then the hash table entries_, and on a miss stores what Fresh makes. Nothing
 * here locks, so calls to Shared on one cache must not overlap.
 */
#include "TextCache.h"

#include <platform/CodePage.h>

#include <algorithm>
#include <cstring>

namespace idquery_python {

PyObject* TextCache::Fresh(std::string_view text) const {
  const auto size = static_cast<Py_ssize_t>(text.size());
  // An empty text skips this branch, so the copy always writes into a new str that nobody else
  // holds.
  if (!bytes_ && size > 0 && idq::IsAscii(text)) {
    // Most texts are digits: copied into a new str, with no decoding.
    PyObject* ascii = PyUnicode_New(size, 127);
    if (ascii != nullptr) std::memcpy(PyUnicode_1BYTE_DATA(ascii), text.data(), text.size());
    return ascii;
  }
  // The library gives well-formed UTF-8; "replace" only keeps a fault from becoming an error.
  return bytes_ ? PyBytes_FromStringAndSize(text.data(), size)
                : PyUnicode_DecodeUTF8(text.data(), size, "replace");
}

PyObject* TextCache::Shared(std::string_view text) {
  // Equal sizes mean that few_ holds every stored text. Once a text is left out, being the fifth
  // or over 14 bytes, used_ stays ahead and this scan is skipped for good.
  if (few_.size() == used_) {
    for (const Few& few : few_) {
      if (few.size == text.size() && SameBytes(few.text, text.data(), text.size())) {
        Py_INCREF(few.object);
        return few.object;
      }
    }
  }
  if (text.size() > kLongestShared) return Fresh(text);
  const std::uint64_t hash = HashText(text);
  std::size_t mask = entries_.size() - 1;
  std::size_t i = hash & mask;
  // Ends at a free entry, which exists because the table is at most half full.
  for (; entries_[i].object != nullptr; i = (i + 1) & mask) {
    const Entry& entry = entries_[i];
    if (entry.hash == hash && entry.size == text.size() &&
        SameBytes(entry.text, text.data(), text.size())) {
      Py_INCREF(entry.object);
      return entry.object;
    }
  }
  PyObject* object = Fresh(text);
  if (object == nullptr || used_ >= kLimit) return object;
  // With 64 entries, the 33rd text gives 66 > 64 and doubles the table. The free place found
  // earlier is then stale, so it is sought again.
  if (2 * (used_ + 1) > entries_.size()) {
    Grow();
    mask = entries_.size() - 1;
    for (i = hash & mask; entries_[i].object != nullptr; i = (i + 1) & mask) {
    }
  }
  // The caller gets one reference and entries_ keeps this one; few_ borrows the pointer without
  // its own.
  Py_INCREF(object);
  Entry& entry = entries_[i];
  entry.hash = hash;
  entry.object = object;
  entry.size = static_cast<std::uint32_t>(text.size());
  std::memcpy(entry.text, text.data(), text.size());
  if (few_.size() == used_ && few_.size() < kFew && text.size() <= kLongestFew) {
    Few& few = few_.emplace_back(Few{object, static_cast<std::uint8_t>(text.size()), {}});
    std::memcpy(few.text, text.data(), text.size());
  }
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
    // The reference moves with the pointer, so no count changes.
    entries_[i] = entry;
  }
}

}  // namespace idquery_python
