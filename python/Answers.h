// Numbers given as Python objects, answered by the library's batch call: the texts are read with
// the GIL held, the numbers are answered without it (on threads), and the results are read with
// it again. str numbers go in as UTF-8 and come out as UTF-8; bytes go in and come out as GBK.
#pragma once

#include <Python.h>
#include <idquery/idquery.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace idquery_python {

enum class NumberKind : std::uint8_t { kText, kBytes, kMissing };

// A number as read from its object: the text the query is given (a str's UTF-8, the GBK of
// bytes), and whether the result's input text is the object itself (not so for a str with lone
// surrogates, whose input is given with U+FFFD for each).
struct NumberText {
  NumberKind kind;
  bool inputIsObject;
  std::string_view text;
};

// Reads number `index` of `function`'s numbers; needs the GIL. None is a missing value when
// `allowMissing`; any other object but str and bytes raises TypeError, naming `function`, the
// item's place and its type. `replaced` keeps the UTF-8 of a str with lone surrogates.
NumberText ReadNumber(PyObject* object, bool allowMissing, const char* function, std::size_t index,
                      std::deque<std::string>& replaced);

class Answers {
 public:
  Answers();

  // Reads the texts of objects[0, count), holding a reference to each until the next Collect, so
  // that no other thread can free a text while it is queried; needs the GIL. None is a missing
  // value when `allowMissing`; any other object but str and bytes raises TypeError, naming
  // `function`, the item's place (counted from `firstIndex`) and its type.
  void Collect(PyObject* const* objects, std::size_t count, bool allowMissing, const char* function,
               std::size_t firstIndex);
  // Answers the numbers collected, on `threads` threads (0: one per core). Touches no Python
  // object, so it runs without the GIL; throws std::bad_alloc when memory ran out.
  void Query(unsigned threads);

  NumberKind Kind(std::size_t i) const { return slots_[i].kind; }
  // The result of number i, or null for a missing value.
  const idquery_result* Result(std::size_t i) const;
  // Whether the result's input text is the object given, so the object itself can stand for it
  // (not so for a str with lone surrogates, whose input is given with U+FFFD for each).
  bool InputIsObject(std::size_t i) const { return slots_[i].inputIsObject; }

 private:
  struct BatchDeleter {
    void operator()(idquery_batch* batch) const noexcept { idquery_batch_free(batch); }
  };
  // The numbers of one encoding and their results.
  struct Batch {
    std::unique_ptr<idquery_batch, BatchDeleter> batch;
    std::vector<const char*> texts;
    std::vector<std::size_t> sizes;
    void Add(const char* text, std::size_t size);
    void Query(int encoding, unsigned threads);
  };
  struct Slot {
    NumberKind kind;
    bool inputIsObject;
    std::uint32_t index;  // in its batch
  };

  std::vector<Slot> slots_;
  std::vector<pybind11::object> held_;
  Batch utf8_;
  Batch gbk_;
  // UTF-8 of str numbers with lone surrogates, each replaced by U+FFFD.
  std::deque<std::string> replaced_;
};

}  // namespace idquery_python
