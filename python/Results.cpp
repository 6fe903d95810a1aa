/*
 * Builds Python result tuples from the library's answers, driven by the field table kFields.
 * MakeType turns the table into a struct sequence type, and a Results object is then constructed
 * with such a type. Make walks the fields in table order, sending flags to Flag and the rest to
 * FieldObject, which picks a shared, fresh or caller's object by the field's type. Failures travel
 * as a null pointer with a Python error set, except in the constructor, which throws.
 */
#include "Results.h"

#include <datetime.h>
#include <pybind11/pybind11.h>

#include <string_view>

namespace py = pybind11;

namespace idquery_python {
namespace {

// Each field's name and what it holds; the name is a text literal, so NUL-terminated.
std::array<PyStructSequence_Field, kFieldCount + 1> kFieldDescriptions = [] {
  // One element more than there are fields: the braces zero it, and its null name is the end mark
  // that PyStructSequence_NewType looks for.
  std::array<PyStructSequence_Field, kFieldCount + 1> descriptions{};
  for (int field = 0; field < kFieldCount; ++field) {
    descriptions[field] = {kFields[field]->name.data(), kFields[field]->about.data()};
  }
  return descriptions;
}();

PyStructSequence_Desc kDescription = {
    "idquery.Result",
    "Result(fields)\n--\n\n"
    "The answer of idquery.query() for one number: a tuple of its fields, each also an "
    "attribute.\nTexts are str for a str number and GBK bytes for a bytes number; input is the "
    "same str or bytes object (a str with lone surrogates has U+FFFD for each), and check_color "
    "is always str.",
    kFieldDescriptions.data(), kFieldCount};

// Result.as_dict(): the fields by name, in order.
PyObject* AsDict(PyObject* self, PyObject*) {
  PyObject* dict = PyDict_New();
  if (dict == nullptr) return nullptr;
  for (Py_ssize_t i = 0; i < kFieldCount; ++i) {
    // The item is borrowed from the tuple and the dict takes its own reference, so there is
    // nothing to release on success.
    if (PyDict_SetItemString(dict, kFieldDescriptions[i].name,
                             PyStructSequence_GET_ITEM(self, i)) != 0) {
      Py_DECREF(dict);
      return nullptr;
    }
  }
  return dict;
}

// The descriptor made in MakeType keeps a pointer to this struct, so it must have static storage.
PyMethodDef kAsDict = {"as_dict", AsDict, METH_NOARGS,
                       "as_dict($self, /)\n--\n\nThe fields as a dict, by name, in order."};

}  // namespace

PyTypeObject* Results::MakeType() {
  PyTypeObject* type = PyStructSequence_NewType(&kDescription);
  if (type == nullptr) return nullptr;
  // A method descriptor, set as a type attribute, binds to the instance when called, so AsDict
  // receives the Result as self.
  PyObject* method = PyDescr_NewMethod(type, &kAsDict);
  if (method == nullptr ||
      PyObject_SetAttrString(reinterpret_cast<PyObject*>(type), "as_dict", method) != 0) {
    Py_XDECREF(method);
    Py_DECREF(type);
    return nullptr;
  }
  // The type now holds its own reference to the method.
  Py_DECREF(method);
  return type;
}

// The type is stored without taking a reference, so the caller must keep it alive for as long as
// this object makes results.
Results::Results(PyTypeObject* type)
    : type_(type),
      green_(PyUnicode_InternFromString("green")),
      red_(PyUnicode_InternFromString("red")) {
  if (green_ == nullptr || red_ == nullptr) throw py::error_already_set();
  // Fills PyDateTimeAPI, through which PyDate_FromDate in FieldObject works; it must run before
  // the first date is made.
  PyDateTime_IMPORT;
  if (PyDateTimeAPI == nullptr) throw py::error_already_set();
  texts_.reserve(kFieldCount);
  bytes_.reserve(kFieldCount);
  // One cache is added per field in table order, so TextObject can index both vectors by field
  // number.
  for (int field = 0; field < kFieldCount; ++field) {
    texts_.emplace_back(false);
    bytes_.emplace_back(true);
  }
}

bool Results::Flag(const idquery_result* result, const idq::TAnswerField& field) {
  if ((field.traits & idq::kOwnCallTrait) != 0) return idquery_result_check_passed(result) != 0;
  // The size is not asked for, so the comparison reads up to the NUL; a text other than exactly
  // "true" counts as false.
  return idquery_result_text(result, field.libraryField, nullptr) == std::string_view("true");
}

std::string_view Results::Text(const idquery_result* result, const idq::TAnswerField& field) {
  if (field.type == idq::TFieldType::Color) {
    return idquery_result_check_passed(result) ? "green" : "red";
  }
  std::size_t size = 0;
  const char* text = idquery_result_text(result, field.libraryField, &size);
  return {text, size};
}

PyObject* Results::FieldObject(const Answers& answers, std::size_t i, PyObject* number, int field) {
  const idquery_result* result = answers.Result(i);
  const idq::TAnswerField& row = *kFields[field];
  if (row.type == idq::TFieldType::Color) {
    // Both words were interned in the constructor, so a colour costs only an incref.
    PyObject* color = idquery_result_check_passed(result) ? green_ : red_;
    Py_INCREF(color);
    return color;
  }
  if (row.type == idq::TFieldType::Input && answers.InputIsObject(i)) {
    Py_INCREF(number);
    return number;
  }
  const std::string_view view = Text(result, row);
  if (row.type == idq::TFieldType::Year || row.type == idq::TFieldType::Date) {
    if (view.empty()) Py_RETURN_NONE;
    // Reads decimal digits at fixed places without checking them. For "1990-03-07", digits(0, 4)
    // gives 1990, digits(5, 2) gives 3 and digits(8, 2) gives 7, stepping over the hyphens at 4
    // and 7.
    const auto digits = [&](std::size_t at, std::size_t count) {
      int value = 0;
      for (const char c : view.substr(at, count)) value = value * 10 + (c - '0');
      return value;
    };
    if (row.type == idq::TFieldType::Year) return PyLong_FromLong(digits(0, view.size()));
    return PyDate_FromDate(digits(0, 4), digits(5, 2), digits(8, 2));  // YYYY-MM-DD
  }
  // A word is the same str for str and bytes numbers, as check_color is.
  return TextObject(field, view,
                    answers.Kind(i) == NumberKind::kBytes && row.type != idq::TFieldType::Word);
}

PyObject* Results::TextObject(int field, std::string_view text, bool bytes) {
  TextCache& cache = (bytes ? bytes_ : texts_)[field];
  // The texts of their own for most numbers (the caller's digits, tens of thousands of birth
  // dates) are made anew: a look-up among them misses the processor's caches, which took longer
  // than making the text.
  return (kFields[field]->traits & idq::kVariedTrait) != 0 ? cache.Fresh(text) : cache.Shared(text);
}

PyObject* Results::Make(const Answers& answers, std::size_t i, PyObject* number) {
  PyObject* object = PyStructSequence_New(type_);
  if (object == nullptr) return nullptr;
  for (int field = 0; field < kFieldCount; ++field) {
    PyObject* value;
    // Flags are handled here because FieldObject has no case for them and would return their text.
    if (kFields[field]->type == idq::TFieldType::Flag) {
      value = PyBool_FromLong(Flag(answers.Result(i), *kFields[field]));
    } else {
      value = FieldObject(answers, i, number, field);
    }
    if (value == nullptr) {
      // Slots not yet filled are null, which the tuple's deallocation accepts, so a half-made
      // result can be dropped; the values already set go with it.
      Py_DECREF(object);
      return nullptr;
    }
    // Takes over the reference to value, so it is not released here.
    PyStructSequence_SET_ITEM(object, field, value);
  }
  return object;
}

}  // namespace idquery_python
