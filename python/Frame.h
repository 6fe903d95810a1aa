// The typed columns of query_frame, read straight from the query's answers: each text of a result
// stays in GBK and finds its category by it, so that a str is made once per category, not per
// row; the fields of a number's region are worked out once for each six digits met.
#pragma once

#include <Python.h>
#include <pybind11/pybind11.h>

#include <cstddef>

namespace idquery_python {

class Results;

// The columns of query_frame for objects[0, count), answered on `threads` threads (0: one per
// core), and the mask of missing values (None when no value is missing): None, a float NaN and
// each object of `missingValues` is a missing value. A flag is a bool array, a date a
// datetime64[ns] array (NaT for none); a text but the digits of a number is a categorical column,
// given as (codes, categories) with code -1 for a missing value, and so is a code's status; a
// year is (int64 values, mask of none); the other columns are object arrays, `results`'s objects.
pybind11::tuple TypedColumns(PyObject* const* objects, std::size_t count, unsigned threads,
                             pybind11::handle missingValues, Results& results);

}  // namespace idquery_python
