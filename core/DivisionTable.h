#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "FirstRowIndex.h"

namespace idq {

// The ordered, read-only rows of a division code table, numbered from 0; each row is a GBK
// string without line terminator. The rows lie in one text, each followed by '\n', which the
// table either owns (copies share it) or views; it may carry the index of the first row that
// holds each short key.
class TDivisionTable {
 public:
  TDivisionTable() = default;
  // Throws std::invalid_argument for a row that holds a line break.
  explicit TDivisionTable(std::span<const std::string> rows);
  explicit TDivisionTable(std::span<const std::string_view> rows);
  TDivisionTable(std::initializer_list<std::string_view> rows);

  // Rows separated by '\n'; a final '\n' ends the last row rather than starting an empty one.
  static TDivisionTable FromLines(std::string_view lines);

  // A table over rows it does not own: `lines` holds every row followed by '\n' and `lineEnds`
  // the offset of each of those line feeds; `firstRows`, when given, must be the index of these
  // rows. All must outlive the table and its copies. Throws std::invalid_argument when the last
  // line end is not the end of `lines`.
  static TDivisionTable View(std::string_view lines, std::span<const std::size_t> lineEnds,
                             TFirstRowIndex firstRows = {});

  // A copy that carries an index of its rows, made now; without one when the table has more
  // rows than an index holds.
  TDivisionTable WithFirstRowIndex() const;
  // A copy that carries `firstRows`, which must be the index of these rows and outlive the copy.
  TDivisionTable WithFirstRowIndex(TFirstRowIndex firstRows) const;

  std::size_t RowCount() const { return lineEnds_.size(); }
  std::string_view Row(std::size_t index) const;

  // Every row followed by '\n', in order.
  std::string_view Text() const { return text_; }
  // The row that holds byte `offset` of Text().
  std::size_t RowAtOffset(std::size_t offset) const;
  // Empty when the table carries no index.
  const TFirstRowIndex& FirstRows() const { return firstRows_; }

  // What make(*this) gives, made on the first call and kept for the table and its copies: a
  // value derived from the rows alone, made once however many threads ask. One type of value per
  // table: asked for another, it throws std::logic_error.
  template <typename T, typename Make>
  const T& Derived(Make make) const {
    // Once made, the value is read without the call that makes it once: every query asks.
    const void* value = derived_->made.load(std::memory_order_acquire);
    if (value == nullptr) {
      std::call_once(derived_->once, [&] {
        derived_->value = std::make_shared<const T>(make(*this));
        derived_->type = &typeid(T);
        derived_->made.store(derived_->value.get(), std::memory_order_release);
      });
      value = derived_->value.get();
    }
    if (*derived_->type != typeid(T)) throw std::logic_error("a division table derives one type");
    return *static_cast<const T*>(value);
  }

 private:
  struct TStorage {
    std::string text;
    std::vector<std::size_t> lineEnds;
    std::vector<std::uint64_t> firstRowSlots;
  };

  static void AppendRow(TStorage& storage, std::string_view row);
  void Own(std::shared_ptr<const TStorage> storage);

  struct TDerived {
    std::once_flag once;
    std::shared_ptr<const void> value;
    const std::type_info* type = nullptr;
    std::atomic<const void*> made = nullptr;  // value, once it is made
  };

  std::shared_ptr<const TStorage> storage_;  // null for a view
  std::shared_ptr<TDerived> derived_ = std::make_shared<TDerived>();
  std::string_view text_;
  std::span<const std::size_t> lineEnds_;
  TFirstRowIndex firstRows_;
};

}  // namespace idq
