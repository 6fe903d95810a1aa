// idquery._idquery: the library's query for Python. The package idquery (idquery/__init__.py)
// gives it its public names and adds query_frame on top.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Answers.h"
#include "Categories.h"
#include "Chunks.h"
#include "Frame.h"
#include "Results.h"

namespace py = pybind11;
using idquery_python::Answers;
using idquery_python::NumberKind;
using idquery_python::Results;

namespace {

// The module's objects live as long as the process: Python does not unload an extension.
Results* results = nullptr;

// None becomes 0, which the batch call takes as one thread per core. The count is capped at 1024
// while still a long, so a huge value cannot wrap in the cast to unsigned: 5000 gives 1024, while
// 0 and negative counts raise ValueError.
unsigned ThreadCount(std::optional<long> threads) {
  if (!threads) return 0;
  if (*threads < 1) throw py::value_error("threads must be at least 1, or None for every core");
  return static_cast<unsigned>(std::min<long>(*threads, 1024));
}

// Takes over a new reference, or turns null, with the Python error already set, into a C++
// exception that pybind11 raises again. Give it new references only: a borrowed one would be
// released once too often.
py::object Own(PyObject* object) {
  if (object == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(object);
}

// Answers one number on the calling thread with the GIL held throughout. The type is checked
// before Collect, so the error speaks of the call's single argument and not of an item at some
// place.
py::object Query(py::handle number) {
  PyObject* object = number.ptr();
  if (!PyUnicode_Check(object) && !PyBytes_Check(object)) {
    throw py::type_error(std::string("query() takes str or bytes, not ") +
                         Py_TYPE(object)->tp_name);
  }
  Answers answers;
  answers.Collect(&object, 1, false, "query()", 0);
  answers.Query(1);  // one number: quicker than releasing the GIL
  return Own(results->Make(answers, 0, object));
}

// The items of an iterable as a tuple, refusing a str or bytes itself (which would be
// answered character by character).
py::object Items(py::handle numbers, const char* function) {
  if (PyUnicode_Check(numbers.ptr()) || PyBytes_Check(numbers.ptr())) {
    throw py::type_error(std::string(function) + " takes an iterable of numbers, not one " +
                         Py_TYPE(numbers.ptr())->tp_name + "; query() takes one");
  }
  // A tuple of its own: a list could change while the GIL is released.
  if (PyTuple_CheckExact(numbers.ptr())) return py::reinterpret_borrow<py::object>(numbers);
  // An object with only __getitem__ has no tp_iter but still passes as a sequence. What passes
  // neither test is refused here, so that the error names the function called.
  if (!PySequence_Check(numbers.ptr()) && Py_TYPE(numbers.ptr())->tp_iter == nullptr) {
    throw py::type_error(std::string(function) + " takes an iterable of str or bytes, not " +
                         Py_TYPE(numbers.ptr())->tp_name);
  }
  // Runs the iterable to its end before the first number is answered, so a generator is used up
  // whole. An exception raised while iterating comes back as null, and Own passes it on.
  return Own(PySequence_Tuple(numbers.ptr()));
}

py::list QueryMany(py::handle numbers, std::optional<long> threads) {
  const unsigned threadCount = ThreadCount(threads);
  const py::object items = Items(numbers, "query_many()");
  const auto count = static_cast<std::size_t>(PyTuple_GET_SIZE(items.ptr()));
  // Points straight into the tuple's own storage, so `items` must stay alive until AnswerInChunks
  // returns.
  PyObject* const* objects = reinterpret_cast<PyTupleObject*>(items.ptr())->ob_item;
  // The list starts with `count` empty slots, and the callback fills each exactly once. If a chunk
  // raises midway, the list is dropped with the rest still null, which Python's list allows.
  py::list answered(count);
  idquery_python::AnswerInChunks(
      objects, count, threadCount, false, "query_many()",
      [&](const Answers& answers, std::size_t begin, std::size_t size) {
        // `i` counts within the chunk and `begin + i` within the whole input: on several threads
        // the second chunk begins at 32768, so its item 5 is object 32773. PyList_SET_ITEM takes
        // over the reference from Make and releases no earlier item, which is right only because
        // the slot is still empty.
        for (std::size_t i = 0; i < size; ++i) {
          PyObject* result = results->Make(answers, i, objects[begin + i]);
          if (result == nullptr) throw py::error_already_set();
          PyList_SET_ITEM(answered.ptr(), static_cast<Py_ssize_t>(begin + i), result);
        }
      });
  return answered;
}

// The columns of query_frame for a one-dimensional object array: when `typed`, as TypedColumns
// gives them; else every field's column in order, a flag a bool array, a date a datetime64[ns]
// array (NaT for none), the others object arrays, and the mask of missing values, None (the only
// missing value) in each (None when no value is missing).
py::tuple QueryColumns(const py::array& values, std::optional<long> threads, bool typed,
                       const py::tuple& missingValues) {
  const unsigned threadCount = ThreadCount(threads);
  if (values.ndim() != 1 || !values.dtype().is(py::dtype("O")) ||
      (values.flags() & py::array::c_style) == 0) {
    throw py::type_error("_query_columns() takes a contiguous one-dimensional object array");
  }
  const auto count = static_cast<std::size_t>(values.shape(0));
  PyObject* const* objects = static_cast<PyObject* const*>(values.data());
  if (typed) {
    return idquery_python::TypedColumns(objects, count, threadCount, missingValues, *results);
  }

  constexpr int kFieldCount = idquery_python::kFieldCount;
  const auto& fields = idquery_python::kFields;
  enum class TColumn { Objects, Flags, Dates };
  std::array<TColumn, kFieldCount> kinds{};
  std::array<py::object, kFieldCount> arrays{};
  std::array<PyObject**, kFieldCount> cells{};
  std::array<bool*, kFieldCount> flagCells{};
  std::array<std::int64_t*, kFieldCount> dateCells{};
  for (int field = 0; field < kFieldCount; ++field) {
    const idq::TAnswerField& row = *fields[field];
    if (row.type == idq::TFieldType::Flag) {
      kinds[field] = TColumn::Flags;
      py::array_t<bool> column(static_cast<py::ssize_t>(count));
      flagCells[field] = column.mutable_data();
      arrays[field] = column;
    } else if (row.type == idq::TFieldType::Date) {
      kinds[field] = TColumn::Dates;
      py::array column(py::dtype("datetime64[ns]"),
                       py::array::ShapeContainer{static_cast<py::ssize_t>(count)});
      dateCells[field] = static_cast<std::int64_t*>(column.mutable_data());
      arrays[field] = column;
    } else {
      kinds[field] = TColumn::Objects;
      py::array column(py::dtype("O"), py::array::ShapeContainer{static_cast<py::ssize_t>(count)});
      cells[field] = static_cast<PyObject**>(column.mutable_data());
      arrays[field] = column;
    }
  }
  std::optional<py::array_t<bool>> missing;

  idquery_python::AnswerInChunks(
      objects, count, threadCount, true, "query_frame()",
      [&](const Answers& answers, std::size_t begin, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
          const std::size_t row = begin + i;
          const bool isMissing = answers.Kind(i) == NumberKind::kMissing;
          if (isMissing && !missing) {
            missing.emplace(static_cast<py::ssize_t>(count));
            std::fill_n(missing->mutable_data(), count, false);
          }
          if (missing) missing->mutable_data()[row] = isMissing;
          const idquery_result* result = answers.Result(i);
          for (int field = 0; field < kFieldCount; ++field) {
            switch (kinds[field]) {
              case TColumn::Flags:
                flagCells[field][row] = !isMissing && Results::Flag(result, *fields[field]);
                break;
              case TColumn::Dates:
                dateCells[field][row] =
                    isMissing ? std::numeric_limits<std::int64_t>::min()
                              : idquery_python::IsoDateValue(Results::Text(result, *fields[field]));
                break;
              case TColumn::Objects: {
                PyObject* value = isMissing ? (Py_INCREF(Py_None), Py_None)
                                            : results->FieldObject(answers, i, objects[row], field);
                if (value == nullptr) throw py::error_already_set();
                // A new object array may hold None or null in each cell.
                Py_XSETREF(cells[field][row], value);
                break;
              }
            }
          }
        }
      });
  py::list columns(static_cast<std::size_t>(kFieldCount));
  for (int field = 0; field < kFieldCount; ++field) columns[field] = arrays[field];
  return py::make_tuple(py::tuple(columns), missing ? py::object(*missing) : py::none());
}

// The C library's status as a Python exception; IDQUERY_OK passes.
void RaiseFor(idquery_status status, const char* function) {
  // Success and memory failure are dealt with first; pybind11 turns std::bad_alloc into
  // MemoryError. Any other status becomes a ValueError with the function's name and the library's
  // text.
  if (status == IDQUERY_OK) return;
  if (status == IDQUERY_ERROR_OUT_OF_MEMORY) throw std::bad_alloc();
  throw py::value_error(std::string(function) + ": " + idquery_status_text(status));
}

// The candidates in `data` as (offset, size, column, plausible, number, confidence): the offset
// and size in bytes, the column in characters, the number in ASCII (a str), the confidence as
// IDQUERY_CONFIDENCE_LOW, _MEDIUM or _HIGH.
py::list Find(const py::bytes& data, int encoding, int flags) {
  const std::string_view text = data;
  std::vector<idquery_found> numbers;
  std::size_t count = 0;
  {
    py::gil_scoped_release unlocked;
    idquery_status status =
        idquery_find_numbers(text.data(), text.size(), encoding, flags, nullptr, 0, &count);
    if (status == IDQUERY_ERROR_BUFFER_TOO_SMALL) {
      numbers.resize(count);
      status = idquery_find_numbers(text.data(), text.size(), encoding, flags, numbers.data(),
                                    count, &count);
    }
    if (status != IDQUERY_OK) {
      py::gil_scoped_acquire locked;
      RaiseFor(status, "find()");
    }
  }
  py::list found;
  for (const idquery_found& number : numbers) {
    found.append(
        py::make_tuple(number.span.offset, number.span.size, number.column,
                       number.span.plausible != 0, py::str(number.number),
                       idquery_span_confidence(text.data(), text.size(), encoding, &number.span)));
  }
  return found;
}

// `data` with the numbers of at least `minConfidence` masked, or replaced whole by `replacement`
// when it is not empty, as the C library hides them.
py::bytes Mask(const py::bytes& data, int encoding, int flags, int keepFirst, int keepLast,
               int maskChar, int minConfidence, const py::bytes& replacement) {
  const std::string_view text = data;
  const std::string_view replaceWith = replacement;
  std::string masked;
  idquery_status status;
  {
    py::gil_scoped_release unlocked;
    const auto copy = [&](char* buffer, std::size_t capacity, std::size_t* size) {
      return idquery_mask_with(text.data(), text.size(), encoding, flags, minConfidence, keepFirst,
                               keepLast, maskChar, replaceWith.data(), replaceWith.size(), buffer,
                               capacity, size);
    };
    // A masked copy has the text's size; a replaced one is measured first.
    std::size_t size = text.size();
    status = replaceWith.empty() ? IDQUERY_ERROR_BUFFER_TOO_SMALL : copy(nullptr, 0, &size);
    if (status == IDQUERY_ERROR_BUFFER_TOO_SMALL) {
      masked.resize(size + 1);
      status = copy(masked.data(), masked.size(), &size);
      masked.resize(size);
    }
  }
  RaiseFor(status, "mask()");
  return py::bytes(masked);
}

// `data` with the numbers of at least `minConfidence` replaced by their surrogates under `key`,
// keeping what `keep` (IDQUERY_PSEUDONYM_KEEP_*) asks, as the C library makes them.
py::bytes Pseudonymize(const py::bytes& data, int encoding, int flags, int minConfidence, int keep,
                       const py::bytes& key) {
  const std::string_view text = data;
  const std::string_view keyBytes = key;
  std::string copy(text.size() + 1, '\0');
  idquery_status status;
  {
    py::gil_scoped_release unlocked;
    idquery_pseudonym_key* made = nullptr;
    status = idquery_pseudonym_key_new(keyBytes.data(), keyBytes.size(), &made);
    if (status == IDQUERY_OK) {
      status = idquery_pseudonymize(made, text.data(), text.size(), encoding, flags, minConfidence,
                                    keep, copy.data(), copy.size(), nullptr);
      idquery_pseudonym_key_free(made);
    }
  }
  RaiseFor(status, "mask()");
  copy.pop_back();
  return py::bytes(copy);
}

// `count` made numbers as str, as the C library makes them.
py::list Make(std::size_t count, const std::string& region, int bornFrom, int bornTo, int sex,
              std::uint64_t seed, int codes) {
  std::string buffer;
  buffer.resize(count * IDQUERY_MADE_NUMBER_SIZE);
  idquery_status status;
  {
    py::gil_scoped_release unlocked;
    status = idquery_make_from(buffer.data(), buffer.size(), count, region.c_str(), bornFrom,
                               bornTo, sex, seed, codes);
  }
  if (status == IDQUERY_ERROR_INVALID_ARGUMENT) {
    throw py::value_error(
        "make(): a region the table does not hold, dates not real or out of "
        "order, or more numbers than fit them");
  }
  RaiseFor(status, "make()");
  py::list made;
  for (std::size_t i = 0; i < count; ++i) {
    made.append(py::str(buffer.data() + i * IDQUERY_MADE_NUMBER_SIZE, 18));
  }
  return made;
}

}  // namespace

PYBIND11_MODULE(_idquery, module) {
  module.doc() = "The query of idquery for Python; use the package idquery.";
  PyTypeObject* type = Results::MakeType();
  if (type == nullptr) throw py::error_already_set();
  module.add_object("Result", py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(type)));
  results = new Results(type);

  module.def("query", &Query, py::arg("number"),
             "query(number)\n\n"
             "The Result of one number: str in, str texts out; bytes (GBK) in, bytes out.");
  module.def("query_many", &QueryMany, py::arg("numbers"), py::arg("threads") = py::none(),
             "query_many(numbers, threads=None)\n\n"
             "A list of the Results of an iterable of str or bytes numbers, in order.");
  module.def("_query_columns", &QueryColumns, py::arg("values"), py::arg("threads") = py::none(),
             py::arg("typed") = true, py::arg("missing_values") = py::tuple());
  module.def("_find", &Find, py::arg("data"), py::arg("encoding"), py::arg("flags"));
  module.def("_mask", &Mask, py::arg("data"), py::arg("encoding"), py::arg("flags"),
             py::arg("keep_first"), py::arg("keep_last"), py::arg("mask_char"),
             py::arg("min_confidence"), py::arg("replacement"));
  module.def("_pseudonymize", &Pseudonymize, py::arg("data"), py::arg("encoding"), py::arg("flags"),
             py::arg("min_confidence"), py::arg("keep"), py::arg("key"));
  module.def("_make", &Make, py::arg("count"), py::arg("region"), py::arg("born_from"),
             py::arg("born_to"), py::arg("sex"), py::arg("seed"), py::arg("codes"));
  module.attr("CODES_TABLE") = static_cast<int>(IDQUERY_CODES_TABLE);
  module.attr("CODES_NEWEST") = static_cast<int>(IDQUERY_CODES_NEWEST);
  module.attr("UTF8") = static_cast<int>(IDQUERY_UTF8);
  module.attr("GBK") = static_cast<int>(IDQUERY_GBK);
  module.attr("FIND_SPACED") = IDQUERY_FIND_SPACED;
  module.attr("MASK_PLAUSIBLE_ONLY") = IDQUERY_MASK_PLAUSIBLE_ONLY;
  module.attr("PSEUDONYM_KEEP_REGION") = IDQUERY_PSEUDONYM_KEEP_REGION;
  module.attr("PSEUDONYM_KEEP_YEAR") = IDQUERY_PSEUDONYM_KEEP_YEAR;
  module.attr("PSEUDONYM_KEY_MIN_SIZE") = IDQUERY_PSEUDONYM_KEY_MIN_SIZE;
  module.attr("library_version") = idquery_version();
  // How query_frame types each column: "flag", "date", "year", "status", or "object".
  py::list kinds;
  for (const idq::TAnswerField* field : idquery_python::kFields) {
    kinds.append(field->type == idq::TFieldType::Flag       ? "flag"
                 : field->type == idq::TFieldType::Date     ? "date"
                 : field->type == idq::TFieldType::Year     ? "year"
                 : (field->traits & idq::kStatusTrait) != 0 ? "status"
                                                            : "object");
  }
  module.attr("_COLUMN_KINDS") = py::tuple(kinds);
  py::list statuses;
  for (const std::string_view status : idq::kCodeStatusNames) statuses.append(py::str(status));
  module.attr("CODE_STATUSES") = py::tuple(statuses);
}
