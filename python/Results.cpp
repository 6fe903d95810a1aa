/*
 * Builds the Result type and turns each answer of the library into Python objects. Make walks the
 * fields in order and gets each but check_passed from FieldObject, which returns the caller's own
 * object, a colour string or a text from the caches. The field tables here and the Field enum
 * share one order, so an index means the same field in all of them. MakeType has to run before the
 * constructor, which takes its type, and everything here needs the GIL, which also guards the
 * caches.
 */
#include "Results.h"

#include <pybind11/pybind11.h>

#include <string_view>

namespace py = pybind11;

namespace idquery_python {
namespace {

// Indexed by Field. The -1 entries must never reach idquery_result_text: Make answers check_passed
// itself, and FieldObject returns the colour before it looks here.
constexpr std::array<int, kFieldCount> kLibraryField = {IDQUERY_FIELD_INPUT,
                                                        IDQUERY_FIELD_UPGRADE_NOTICE,
                                                        IDQUERY_FIELD_UPGRADED_NUMBER,
                                                        -1,  // check_passed is no text
                                                        IDQUERY_FIELD_CHECK_TEXT,
                                                        -1,  // nor is check_color
                                                        IDQUERY_FIELD_BIRTH_DATE,
                                                        IDQUERY_FIELD_SEX,
                                                        IDQUERY_FIELD_PROVINCE,
                                                        IDQUERY_FIELD_LOCALITY};

// Ends with a null entry, as struct sequences require. The names serve as attributes and also as
// the keys of as_dict.
PyStructSequence_Field kFields[] = {
    {"input",
     "the number as given: the same str or bytes object (a str with lone surrogates "
     "has U+FFFD for each)"},
    {"upgrade_notice", "'升为18位为:' when a 15-character number was upgraded, else empty"},
    {"upgraded_number", "the 18-character number after an upgrade, else empty"},
    {"check_passed", "True when the check character is right"},
    {"check_text", "'成功' or '失败'"},
    {"check_color", "the colour the check text is shown in: 'green' or 'red' (always str)"},
    {"birth_date", "as cut from the number: '1990年01月01日'"},
    {"sex", "'男' or '女'"},
    {"province", "'北京市'; empty when the table has no row for it"},
    {"locality", "'(市辖区)东城区'; empty or partial likewise"},
    {nullptr, nullptr}};

PyStructSequence_Desc kDescription = {
    "idquery.Result",
    "Result(fields)\n--\n\n"
    "The answer of idquery.query() for one number: a tuple of its fields, each also an "
    "attribute.\nTexts are str for a str number and GBK bytes for a bytes number.",
    kFields, kFieldCount};

// Result.as_dict(): the fields by name, in order.
PyObject* AsDict(PyObject* self, PyObject*) {
  PyObject* dict = PyDict_New();
  if (dict == nullptr) return nullptr;
  for (Py_ssize_t i = 0; i < kFieldCount; ++i) {
    // GET_ITEM lends its reference and the dict takes one of its own, so nothing is released here
    // for the item.
    if (PyDict_SetItemString(dict, kFields[i].name, PyStructSequence_GET_ITEM(self, i)) != 0) {
      Py_DECREF(dict);
      return nullptr;
    }
  }
  return dict;
}

// Must be static: the method descriptor keeps a pointer to this definition, not a copy.
PyMethodDef kAsDict = {"as_dict", AsDict, METH_NOARGS,
                       "as_dict($self, /)\n--\n\nThe fields as a dict, by name, in order."};

}  // namespace

// A struct sequence's description has no place for methods, so as_dict is set on the finished
// type. Setting the attribute takes its own reference, so `method` is released on success as well
// as on failure.
PyTypeObject* Results::MakeType() {
  PyTypeObject* type = PyStructSequence_NewType(&kDescription);
  if (type == nullptr) return nullptr;
  PyObject* method = PyDescr_NewMethod(type, &kAsDict);
  if (method == nullptr ||
      PyObject_SetAttrString(reinterpret_cast<PyObject*>(type), "as_dict", method) != 0) {
    Py_XDECREF(method);
    Py_DECREF(type);
    return nullptr;
  }
  Py_DECREF(method);
  return type;
}

Results::Results(PyTypeObject* type)
    : type_(type),
      green_(PyUnicode_InternFromString("green")),
      red_(PyUnicode_InternFromString("red")) {
  if (green_ == nullptr || red_ == nullptr) throw py::error_already_set();
  texts_.reserve(kFieldCount);
  bytes_.reserve(kFieldCount);
  // str and bytes objects need separate caches, since a look-up compares only the raw bytes: the
  // same ASCII text could otherwise come back as str for a bytes number.
  for (int field = 0; field < kFieldCount; ++field) {
    texts_.emplace_back(false);
    bytes_.emplace_back(true);
  }
}

PyObject* Results::FieldObject(const Answers& answers, std::size_t i, PyObject* number,
                               Field field) {
  const idquery_result* result = answers.Result(i);
  if (field == kCheckColor) {
    PyObject* color = idquery_result_check_passed(result) ? green_ : red_;
    Py_INCREF(color);
    return color;
  }
  // Only an incref. A str with lone surrogates fails this test and goes on to be decoded from the
  // replaced text the library was given.
  if (field == kInput && answers.InputIsObject(i)) {
    Py_INCREF(number);
    return number;
  }
  std::size_t size = 0;
  const char* text = idquery_result_text(result, kLibraryField[field], &size);
  TextCache& cache = (answers.Kind(i) == NumberKind::kBytes ? bytes_ : texts_)[field];
  const std::string_view view(text, size);
  // The input and the upgraded number are the caller's own digits, rarely twice the same; birth
  // dates are tens of thousands, and a look-up among them misses the processor's caches, which
  // took longer than making the text anew.
  const bool fresh = field == kInput || field == kUpgradedNumber || field == kBirthDate;
  return fresh ? cache.Fresh(view) : cache.Shared(view);
}

// The new object starts with null items and SET_ITEM takes over each value's reference. If a field
// fails, releasing the object therefore also releases the fields already set.
PyObject* Results::Make(const Answers& answers, std::size_t i, PyObject* number) {
  PyObject* object = PyStructSequence_New(type_);
  if (object == nullptr) return nullptr;
  for (int field = 0; field < kFieldCount; ++field) {
    PyObject* value;
    if (field == kCheckPassed) {
      value = PyBool_FromLong(idquery_result_check_passed(answers.Result(i)));
    } else {
      value = FieldObject(answers, i, number, static_cast<Field>(field));
    }
    if (value == nullptr) {
      Py_DECREF(object);
      return nullptr;
    }
    PyStructSequence_SET_ITEM(object, field, value);
  }
  return object;
}

}  // namespace idquery_python
