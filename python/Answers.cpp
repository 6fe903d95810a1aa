/*
 * Sorts Python objects into two batches, str as UTF-8 and bytes as GBK, and has the library answer
 * each batch in one call. Collect comes first, then Query, then Result: Collect records a slot per
 * object with its batch and index, through which Result finds the answer by the object's original
 * position. The batches store bare pointers, so held_ keeps the objects alive and replaced_ the
 * rewritten texts until the next Collect.
 */
#include "Answers.h"

#include <pybind11/pybind11.h>

#include <new>
#include <stdexcept>

namespace py = pybind11;

namespace idquery_python {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

void AppendUtf8(std::string& text, Py_UCS4 c) {
  if (c >= 0xD800 && c <= 0xDFFF) {
    text += kReplacement;
  } else if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+4E2D, for example, gives E4 B8 AD.
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A str that UTF-8 cannot hold (lone surrogates, as surrogateescape decoding leaves them) is
// answered as the text with U+FFFD for each: the query sees a "?" for it, as for any character
// GBK cannot hold, and the input shows the replacement as it does for ill-formed UTF-8.
std::string WithSurrogatesReplaced(PyObject* text) {
  const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
  const int kind = PyUnicode_KIND(text);
  const void* data = PyUnicode_DATA(text);
  std::string utf8;
  // Three bytes hold a replacement or any character below U+10000; those above take four, and the
  // string grows if needed.
  utf8.reserve(static_cast<std::size_t>(length) * 3);
  for (Py_ssize_t i = 0; i < length; ++i) AppendUtf8(utf8, PyUnicode_READ(kind, data, i));
  return utf8;
}

}  // namespace

Answers::Answers() {
  utf8_.batch.reset(idquery_batch_new());
  gbk_.batch.reset(idquery_batch_new());
  if (!utf8_.batch || !gbk_.batch) throw std::bad_alloc();
}

void Answers::Batch::Add(const char* text, std::size_t size) {
  texts.push_back(text);
  sizes.push_back(size);
}

void Answers::Batch::Query(int encoding, unsigned threads) {
  const idquery_status status = idquery_batch_query(batch.get(), texts.data(), sizes.data(),
                                                    texts.size(), encoding, encoding, threads);
  // pybind11 turns these into Python's MemoryError and RuntimeError.
  if (status == IDQUERY_ERROR_OUT_OF_MEMORY) throw std::bad_alloc();
  if (status != IDQUERY_OK) throw std::runtime_error(idquery_status_text(status));
}

void Answers::Collect(PyObject* const* objects, std::size_t count, bool allowMissing,
                      const char* function, std::size_t firstIndex) {
  // Clearing first also drops what a Collect that threw midway left behind.
  slots_.clear();
  held_.clear();
  replaced_.clear();
  for (Batch* batch : {&utf8_, &gbk_}) {
    batch->texts.clear();
    batch->sizes.clear();
  }
  slots_.reserve(count);
  held_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    PyObject* object = objects[i];
    // The UTF-8 and bytes pointers taken below belong to the object and are valid only while it
    // lives.
    held_.push_back(py::reinterpret_borrow<py::object>(object));
    if (PyUnicode_Check(object)) {
      Py_ssize_t size = 0;
      const char* utf8 = PyUnicode_AsUTF8AndSize(object, &size);
      bool inputIsObject = true;
      if (utf8 == nullptr) {
        // Only an encoding error means lone surrogates; any other, such as a lack of memory, goes
        // on to the caller.
        if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw py::error_already_set();
        PyErr_Clear();
        // The batch points into this string, so it has to stay in place until the query has run.
        const std::string& text = replaced_.emplace_back(WithSurrogatesReplaced(object));
        utf8 = text.data();
        size = static_cast<Py_ssize_t>(text.size());
        inputIsObject = false;
      }
      // The index is read before Add, so it is the new text's own position: str, bytes, str get 0,
      // 0 and 1.
      slots_.push_back(
          {NumberKind::kText, inputIsObject, static_cast<std::uint32_t>(utf8_.texts.size())});
      utf8_.Add(utf8, static_cast<std::size_t>(size));
    } else if (PyBytes_Check(object)) {
      slots_.push_back({NumberKind::kBytes, true, static_cast<std::uint32_t>(gbk_.texts.size())});
      gbk_.Add(PyBytes_AS_STRING(object), static_cast<std::size_t>(PyBytes_GET_SIZE(object)));
    } else if (object == Py_None && allowMissing) {
      slots_.push_back({NumberKind::kMissing, false, 0});
    } else {
      // With firstIndex 100, the third object here is reported as item 102.
      throw py::type_error(std::string(function) + ": item " + std::to_string(firstIndex + i) +
                           " is " + Py_TYPE(object)->tp_name + ", not str or bytes");
    }
  }
}

void Answers::Query(unsigned threads) {
  // An empty batch is skipped, and no slot refers to it.
  if (!utf8_.texts.empty()) utf8_.Query(IDQUERY_UTF8, threads);
  if (!gbk_.texts.empty()) gbk_.Query(IDQUERY_GBK, threads);
}

// A missing object gives nullptr; i must be below the count collected, as it is not checked.
const idquery_result* Answers::Result(std::size_t i) const {
  const Slot& slot = slots_[i];
  switch (slot.kind) {
    case NumberKind::kText:
      return idquery_batch_result(utf8_.batch.get(), slot.index);
    case NumberKind::kBytes:
      return idquery_batch_result(gbk_.batch.get(), slot.index);
    case NumberKind::kMissing:
      break;
  }
  return nullptr;
}

}  // namespace idquery_python
