// The fields of a result as Python objects: the Result type (a struct sequence: a tuple with
// named fields, quick to make, that pickles and prints itself) and the objects of each field.
#pragma once

#include <Python.h>
#include <core/Answer.h>
#include <idquery/idquery.h>

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "Answers.h"
#include "TextCache.h"

namespace idquery_python {

inline constexpr int kFieldCount = static_cast<int>(idq::FieldCountOf(idq::kPythonFace));

// The fields in the order of Result and of query_frame's columns.
inline constexpr const auto& kFields = idq::kFieldsOf<idq::kPythonFace>;

class Results {
 public:
  // Makes the Result type, named idquery.Result; null with a Python error set on failure.
  static PyTypeObject* MakeType();

  explicit Results(PyTypeObject* type);

  // A new Result for number i of `answers`, which is not missing; null with a Python error set.
  PyObject* Make(const Answers& answers, std::size_t i, PyObject* number);
  // A new reference to the object of field `field` (not a flag) for number i; null with a
  // Python error set.
  PyObject* FieldObject(const Answers& answers, std::size_t i, PyObject* number, int field);

  // A new reference to the object of a text of field `field` (a text, not the input): shared
  // with every result that has the same text, but for a field whose texts are most numbers' own;
  // null with a Python error set. `text` is in the result's encoding: GBK when `bytes`, else UTF-8.
  PyObject* TextObject(int field, std::string_view text, bool bytes);

  // Whether the flag `field` is true for a result.
  static bool Flag(const idquery_result* result, const idq::TAnswerField& field);
  // The text of `field` (a text, the input, or a colour as its word) for a result.
  static std::string_view Text(const idquery_result* result, const idq::TAnswerField& field);

 private:
  PyTypeObject* type_;
  // A cache for each field, so that the few texts of a field stay close together.
  std::vector<TextCache> texts_;
  std::vector<TextCache> bytes_;
  PyObject* green_;
  PyObject* red_;
};

}  // namespace idquery_python
