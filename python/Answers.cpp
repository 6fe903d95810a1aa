#include "Answers.h"

#include <pybind11/pybind11.h>

#include <new>
#include <stdexcept>

namespace py = pybind11;

namespace idquery_python {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// A str that UTF-8 cannot hold (lone surrogates, as surrogateescape decoding leaves them) is
// answered as the text with U+FFFD for each: the query sees a "?" for it, as for any character
// GBK cannot hold, and the input shows the replacement as it does for ill-formed UTF-8. Python's
// own encoder writes a lone surrogate as ED A0..BF 80..BF, which starts no character of UTF-8;
// each becomes U+FFFD, of as many bytes.
std::string WithSurrogatesReplaced(PyObject* text) {
  PyObject* encoded = PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass");
  if (encoded == nullptr) throw py::error_already_set();
  std::string utf8(PyBytes_AS_STRING(encoded), static_cast<std::size_t>(PyBytes_GET_SIZE(encoded)));
  Py_DECREF(encoded);
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    if (utf8[i] == '\xED' && static_cast<unsigned char>(utf8[i + 1]) >= 0xA0) {
      utf8.replace(i, 3, kReplacement);
      i += 2;
    }
  }
  return utf8;
}

}  // namespace

NumberText ReadNumber(PyObject* object, bool allowMissing, const char* function, std::size_t index,
                      std::deque<std::string>& replaced) {
  if (PyUnicode_Check(object)) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(object, &size);
    if (utf8 != nullptr) return {NumberKind::kText, true, {utf8, static_cast<std::size_t>(size)}};
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw py::error_already_set();
    PyErr_Clear();
    return {NumberKind::kText, false, replaced.emplace_back(WithSurrogatesReplaced(object))};
  }
  if (PyBytes_Check(object)) {
    return {NumberKind::kBytes,
            true,
            {PyBytes_AS_STRING(object), static_cast<std::size_t>(PyBytes_GET_SIZE(object))}};
  }
  if (object == Py_None && allowMissing) return {NumberKind::kMissing, false, {}};
  throw py::type_error(std::string(function) + ": item " + std::to_string(index) + " is " +
                       Py_TYPE(object)->tp_name + ", not str or bytes");
}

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
    held_.push_back(py::reinterpret_borrow<py::object>(object));
    const NumberText number = ReadNumber(object, allowMissing, function, firstIndex + i, replaced_);
    Batch* batch = number.kind == NumberKind::kText    ? &utf8_
                   : number.kind == NumberKind::kBytes ? &gbk_
                                                       : nullptr;
    slots_.push_back({number.kind, number.inputIsObject,
                      batch == nullptr ? 0 : static_cast<std::uint32_t>(batch->texts.size())});
    if (batch != nullptr) batch->Add(number.text.data(), number.text.size());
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
