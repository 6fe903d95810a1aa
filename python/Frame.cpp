#include "Frame.h"

#include <core/Answer.h>
#include <core/NumberFinder.h>
#include <data/BuiltInCodes.h>
#include <data/BuiltInTable.h>
#include <platform/CodePage.h>
#include <platform/Cores.h>
#include <platform/GbkOutput.h>
#include <platform/WorkPool.h>
#include <pybind11/numpy.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Answers.h"
#include "Categories.h"
#include "Chunks.h"
#include "Results.h"

namespace py = pybind11;

namespace idquery_python {
namespace {

constexpr std::int64_t kNaT = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kNoYear = -1;

enum class TColumn { Input, Flags, Dates, Years, Statuses, Categories, Objects };

constexpr TColumn ColumnOf(const idq::TAnswerField& field) {
  switch (field.type) {
    case idq::TFieldType::Input:
      return TColumn::Input;
    case idq::TFieldType::Flag:
      return TColumn::Flags;
    case idq::TFieldType::Date:
      return TColumn::Dates;
    case idq::TFieldType::Year:
      return TColumn::Years;
    case idq::TFieldType::Word:
      return (field.traits & idq::kStatusTrait) != 0 ? TColumn::Statuses : TColumn::Categories;
    case idq::TFieldType::Text:
    case idq::TFieldType::Color:
      break;
  }
  // The digits of a number of its own (the upgraded number) would give a category for nearly
  // every row; the code's six digits are few, as the other texts are.
  constexpr unsigned kOwnDigits = idq::kDigitsTrait | idq::kVariedTrait;
  return (field.traits & kOwnDigits) == kOwnDigits ? TColumn::Objects : TColumn::Categories;
}

// A region's cells are four-byte codes and years, which hold no object.
static_assert([] {
  for (const idq::TAnswerField* field : kFields) {
    if ((field->traits & idq::kRegionTrait) != 0 && ColumnOf(*field) == TColumn::Objects) {
      return false;
    }
  }
  return true;
}());

// The key of a number's region: its first six characters when they are digits (an upgrade keeps
// them), with whether its texts are bytes; -1 for any other number.
std::int64_t RegionKey(std::string_view gbk, bool bytes) {
  if (gbk.size() < 6) return -1;
  std::int64_t digits = 0;
  for (const char c : gbk.substr(0, 6)) {
    if (c < '0' || c > '9') return -1;
    digits = digits * 10 + (c - '0');
  }
  return digits * 2 + (bytes ? 1 : 0);
}

// The workers that answer the chunks of many threads' frames.
idq::TWorkPool& FramePool() {
  static idq::TWorkPool pool;
  return pool;
}

// A chunk of numbers read with the GIL, answered without it.
struct Chunk {
  std::vector<py::object> held;  // so that no other thread frees a number while it is queried
  std::vector<NumberText> numbers;
  std::vector<std::string_view> gbk;  // the text the query is given
  std::vector<std::int64_t> regions;  // RegionKey of each
  std::deque<std::string> replaced;   // UTF-8 of str numbers with lone surrogates
  std::deque<std::string> converted;  // GBK of str numbers that are not ASCII
  std::vector<idq::TAnswer> answers;

  void Clear() {
    held.clear();
    numbers.clear();
    gbk.clear();
    regions.clear();
    replaced.clear();
    converted.clear();
  }
};

class TypedFrame {
 public:
  TypedFrame(std::size_t rows, Results& results) : rows_(rows), results_(results) {
    for (int field = 0; field < kFieldCount; ++field) {
      const idq::TAnswerField& row = *kFields[field];
      columns_[field] = ColumnOf(row);
      if ((row.traits & idq::kRegionTrait) != 0) regionSlots_[field] = regionUnits_++;
      const auto size = static_cast<py::ssize_t>(rows);
      switch (columns_[field]) {
        case TColumn::Flags:
          arrays_[field] = py::array_t<bool>(size);
          break;
        case TColumn::Dates:
          arrays_[field] = py::array(py::dtype("datetime64[ns]"), py::array::ShapeContainer{size});
          break;
        case TColumn::Years:
          arrays_[field] = py::array_t<std::int64_t>(size);
          masks_[field] = py::array_t<bool>(size);
          maskData_[field] = static_cast<bool*>(py::array(masks_[field]).mutable_data());
          break;
        case TColumn::Statuses:
          arrays_[field] = py::array_t<std::int8_t>(size);
          break;
        case TColumn::Categories:
          codes_[field].emplace(rows);
          break;
        case TColumn::Input:
        case TColumn::Objects:
          arrays_[field] = py::array(py::dtype("O"), py::array::ShapeContainer{size});
          break;
      }
      data_[field] = arrays_[field] ? py::array(arrays_[field]).mutable_data() : nullptr;
    }
  }

  // Reads the answers of a chunk into rows [begin, begin + chunk.numbers.size()).
  void Read(const Chunk& chunk, std::size_t begin) {
    for (std::size_t i = 0; i < chunk.numbers.size(); ++i) {
      const std::size_t row = begin + i;
      const NumberText& number = chunk.numbers[i];
      if (number.kind == NumberKind::kMissing) {
        ReadMissing(row);
        continue;
      }
      const idq::TAnswer& answer = chunk.answers[i];
      const bool bytes = number.kind == NumberKind::kBytes;
      const std::int32_t* region = RegionCells(chunk.regions[i], answer, bytes);
      for (int field = 0; field < kFieldCount; ++field) {
        const idq::TAnswerField& fieldRow = *kFields[field];
        switch (columns_[field]) {
          case TColumn::Input: {
            PyObject* input =
                number.inputIsObject
                    ? (Py_INCREF(chunk.held[i].ptr()), chunk.held[i].ptr())
                    : PyUnicode_DecodeUTF8(number.text.data(),
                                           static_cast<Py_ssize_t>(number.text.size()), "replace");
            if (input == nullptr) throw py::error_already_set();
            Py_XSETREF(static_cast<PyObject**>(data_[field])[row], input);
            break;
          }
          case TColumn::Flags:
            static_cast<bool*>(data_[field])[row] = fieldRow.value(answer).yes;
            break;
          case TColumn::Dates:
            static_cast<std::int64_t*>(data_[field])[row] =
                IsoDateValue(fieldRow.value(answer).text);
            break;
          default: {
            const int slot = regionSlots_[field];
            if (region != nullptr && slot >= 0) {
              Write(field, row, region[slot]);
            } else {
              Write(field, row, Cell(field, answer, bytes));
            }
          }
        }
      }
    }
  }

  // The regions whose fields are known.
  const KeyIndex& Regions() const { return regionIndex_; }

  py::tuple Columns() {
    py::list columns(static_cast<std::size_t>(kFieldCount));
    py::list statuses;
    for (const std::string_view status : idq::kCodeStatusNames) statuses.append(py::str(status));
    for (int field = 0; field < kFieldCount; ++field) {
      switch (columns_[field]) {
        case TColumn::Categories:
          columns[field] = py::make_tuple(codes_[field]->Array(), categories_[field].Objects());
          break;
        case TColumn::Statuses:
          columns[field] = py::make_tuple(arrays_[field], statuses);
          break;
        case TColumn::Years:
          columns[field] = py::make_tuple(arrays_[field], masks_[field]);
          break;
        default:
          columns[field] = arrays_[field];
      }
    }
    return py::make_tuple(py::tuple(columns), missing_ ? py::object(*missing_) : py::none());
  }

 private:
  void ReadMissing(std::size_t row) {
    if (!missing_) {
      missing_.emplace(static_cast<py::ssize_t>(rows_));
      std::fill_n(missing_->mutable_data(), rows_, false);
    }
    missing_->mutable_data()[row] = true;
    for (int field = 0; field < kFieldCount; ++field) {
      switch (columns_[field]) {
        case TColumn::Input:
        case TColumn::Objects:
          Py_INCREF(Py_None);
          Py_XSETREF(static_cast<PyObject**>(data_[field])[row], Py_None);
          break;
        case TColumn::Flags:
          static_cast<bool*>(data_[field])[row] = false;
          break;
        case TColumn::Dates:
          static_cast<std::int64_t*>(data_[field])[row] = kNaT;
          break;
        default:
          Write(field, row, columns_[field] == TColumn::Years ? kNoYear : -1);
      }
    }
  }

  // The cells of the region's fields for the region `key` (-1: none, and null is returned), made
  // from `answer` the first time the key is met.
  const std::int32_t* RegionCells(std::int64_t key, const idq::TAnswer& answer, bool bytes) {
    if (key < 0) return nullptr;
    std::int64_t at = regionIndex_.Find(static_cast<std::uint32_t>(key));
    if (at < 0) {
      at = static_cast<std::int64_t>(regionCells_.size());
      regionCells_.resize(regionCells_.size() + static_cast<std::size_t>(regionUnits_));
      std::int32_t* cells = regionCells_.data() + at;
      for (int field = 0; field < kFieldCount; ++field) {
        const int slot = regionSlots_[field];
        if (slot >= 0) cells[slot] = static_cast<std::int32_t>(Cell(field, answer, bytes));
      }
      regionIndex_.Add(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(at));
    }
    return regionCells_.data() + at;
  }

  // The cell of a field that is not the input, a flag or a date: a category's or a status's code,
  // a year (kNoYear for none), or a new reference to an object.
  std::int64_t Cell(int field, const idq::TAnswer& answer, bool bytes) {
    const idq::TAnswerField& row = *kFields[field];
    const std::string_view text = row.value(answer).text;
    switch (columns_[field]) {
      case TColumn::Years: {
        if (text.empty()) return kNoYear;
        std::int64_t year = 0;
        for (const char c : text) year = year * 10 + (c - '0');
        return year;
      }
      case TColumn::Statuses: {
        const auto& names = idq::kCodeStatusNames;
        return std::find(names.begin(), names.end(), text) - names.begin();
      }
      case TColumn::Categories: {
        const bool asBytes = bytes && row.type == idq::TFieldType::Text;
        // Dates shown as the window shows them are many: those of the usual shape are looked up
        // by their digits.
        if ((row.traits & idq::kShownDateTrait) != 0) {
          const BirthDate date(text);
          if (date.shaped) return categories_[field].DateCode(date, text, asBytes);
        }
        return categories_[field].Code(text, asBytes);
      }
      default: {
        // A word is the same str for str and bytes numbers, as check_color is.
        const bool asBytes = bytes && row.type != idq::TFieldType::Word;
        const std::string_view shown = output_.Converted(text, scratch_);
        PyObject* object = results_.TextObject(field, asBytes ? text : shown, asBytes);
        if (object == nullptr) throw py::error_already_set();
        return reinterpret_cast<std::int64_t>(object);
      }
    }
  }

  // Puts a cell into its column; an object's reference is taken over.
  void Write(int field, std::size_t row, std::int64_t cell) {
    switch (columns_[field]) {
      case TColumn::Years:
        static_cast<std::int64_t*>(data_[field])[row] = cell;
        maskData_[field][row] = cell == kNoYear;
        break;
      case TColumn::Statuses:
        static_cast<std::int8_t*>(data_[field])[row] = static_cast<std::int8_t>(cell);
        break;
      case TColumn::Categories:
        codes_[field]->Set(row, static_cast<std::int32_t>(cell));
        break;
      default:
        Py_XSETREF(static_cast<PyObject**>(data_[field])[row], reinterpret_cast<PyObject*>(cell));
    }
  }

  std::size_t rows_;
  Results& results_;
  const idq::TGbkOutput output_{true};
  std::string scratch_;
  std::array<TColumn, kFieldCount> columns_{};
  std::array<py::object, kFieldCount> arrays_{};
  std::array<py::object, kFieldCount> masks_{};
  std::array<void*, kFieldCount> data_{};
  std::array<bool*, kFieldCount> maskData_{};
  std::array<std::optional<CodeColumn>, kFieldCount> codes_{};
  std::array<Categories, kFieldCount> categories_{};
  std::optional<py::array_t<bool>> missing_;
  // Each region met: the cells of its fields (a category's or status's code, a year), in
  // regionUnits_ four-byte units from its place in regionCells_.
  std::array<int, kFieldCount> regionSlots_ = [] {
    std::array<int, kFieldCount> slots{};
    slots.fill(-1);
    return slots;
  }();
  int regionUnits_ = 0;
  KeyIndex regionIndex_;
  std::vector<std::int32_t> regionCells_;
};

bool IsMissing(PyObject* object, py::handle missingValues) {
  if (object == Py_None) return true;
  if (PyFloat_Check(object)) return std::isnan(PyFloat_AS_DOUBLE(object));
  if (PyUnicode_Check(object) || PyBytes_Check(object)) return false;
  for (const py::handle value : missingValues) {
    if (value.ptr() == object) return true;
  }
  return false;
}

void Collect(Chunk& chunk, PyObject* const* objects, std::size_t begin, std::size_t size,
             py::handle missingValues) {
  chunk.Clear();
  for (std::size_t i = 0; i < size; ++i) {
    PyObject* object = objects[begin + i];
    chunk.held.push_back(py::reinterpret_borrow<py::object>(object));
    const NumberText number =
        IsMissing(object, missingValues)
            ? NumberText{NumberKind::kMissing, false, {}}
            : ReadNumber(object, false, "query_frame()", begin + i, chunk.replaced);
    chunk.numbers.push_back(number);
    // A str is answered in GBK, converted as the window converts typed text.
    const std::string_view gbk =
        number.kind != NumberKind::kText || idq::IsAscii(number.text)
            ? number.text
            : std::string_view(chunk.converted.emplace_back(idq::Utf8ToGbk(number.text)));
    chunk.gbk.push_back(gbk);
    chunk.regions.push_back(number.kind == NumberKind::kMissing
                                ? -1
                                : RegionKey(gbk, number.kind == NumberKind::kBytes));
  }
}

// Below this many numbers a thread of its own costs more than it saves.
constexpr std::size_t kNumbersPerThread = 2048;

// Answers the numbers of a chunk; a number of a known region without its code, whose fields the
// frame has.
void Answer(Chunk& chunk, unsigned threads, idq::TCivilDate today, const KeyIndex& regions) {
  const std::size_t count = chunk.numbers.size();
  if (chunk.answers.size() < count) chunk.answers.resize(count);
  const auto answerRange = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (chunk.numbers[i].kind == NumberKind::kMissing) continue;
      const std::int64_t region = chunk.regions[i];
      chunk.answers[i] = region >= 0 && regions.Find(static_cast<std::uint32_t>(region)) >= 0
                             ? idq::AnswerIdNumberButCode(chunk.gbk[i], idq::BuiltInDivisionTable(),
                                                          idq::BuiltInCodeHistory(), today)
                             : idq::AnswerIdNumber(chunk.gbk[i], idq::BuiltInDivisionTable(),
                                                   &idq::BuiltInCodeHistory(), today);
    }
  };
  const std::size_t parts =
      std::clamp<std::size_t>(count / kNumbersPerThread, 1, std::max(threads, 1u));
  if (parts == 1) {
    answerRange(0, count);
    return;
  }
  const auto partBegin = [&](std::size_t part) {
    return count / parts * part + count % parts * part / parts;
  };
  idq::TWorkPool& pool = FramePool();
  pool.Grow(parts - 1);
  pool.Run(parts, parts - 1,
           [&](std::size_t part) { answerRange(partBegin(part), partBegin(part + 1)); });
}

}  // namespace

py::tuple TypedColumns(PyObject* const* objects, std::size_t count, unsigned threads,
                       py::handle missingValues, Results& results) {
  if (threads == 0) threads = idq::AvailableCores();
  // Today once for the whole frame, so that every row is answered on the same day.
  const idq::TCivilDate today = idq::Today();
  TypedFrame frame(count, results);
  Chunk chunk;
  const std::size_t size = threads == 1 ? kChunkOnOneThread : kChunk;
  for (std::size_t begin = 0; begin < count; begin += size) {
    Collect(chunk, objects, begin, std::min(size, count - begin), missingValues);
    {
      py::gil_scoped_release unlocked;
      Answer(chunk, threads, today, frame.Regions());
    }
    frame.Read(chunk, begin);
  }
  return frame.Columns();
}

}  // namespace idquery_python
