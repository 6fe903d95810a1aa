// idquery for C++: the C interface of idquery/idquery.h as values and exceptions, header-only,
// so that the library's binary interface stays the C one. Texts, encodings, ownership and
// threads are as that header says; here a result is a value that owns copies of its texts.
// Needs C++17.
#pragma once

#include <idquery/idquery.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace idquery {

enum class Encoding { Utf8 = IDQUERY_UTF8, Gbk = IDQUERY_GBK };

// A status other than IDQUERY_OK, as an exception.
class Error : public std::runtime_error {
 public:
  explicit Error(idquery_status status)
      : std::runtime_error(idquery_status_text(status)), status_(status) {}
  idquery_status status() const noexcept { return status_; }

 private:
  idquery_status status_;
};

// Every result of one query, named as idquery-cli's JSON names them.
struct Result {
  std::string input;
  std::string upgrade_notice;
  std::string upgraded_number;
  bool check_passed = false;
  std::string check_text;
  std::uint32_t check_color = 0;  // red in the low byte, then green, then blue
  std::string birth_date;
  std::string sex;
  std::string province;
  std::string locality;
};

namespace detail {

inline void Check(idquery_status status) {
  if (status != IDQUERY_OK) throw Error(status);
}

inline std::string Text(const idquery_result* result, idquery_field field) {
  std::size_t size = 0;
  const char* text = idquery_result_text(result, field, &size);
  return std::string(text, size);
}

inline Result ToResult(const idquery_result* result) {
  Result value;
  value.input = Text(result, IDQUERY_FIELD_INPUT);
  value.upgrade_notice = Text(result, IDQUERY_FIELD_UPGRADE_NOTICE);
  value.upgraded_number = Text(result, IDQUERY_FIELD_UPGRADED_NUMBER);
  value.check_passed = idquery_result_check_passed(result) != 0;
  value.check_text = Text(result, IDQUERY_FIELD_CHECK_TEXT);
  value.check_color = idquery_result_check_color(result);
  value.birth_date = Text(result, IDQUERY_FIELD_BIRTH_DATE);
  value.sex = Text(result, IDQUERY_FIELD_SEX);
  value.province = Text(result, IDQUERY_FIELD_PROVINCE);
  value.locality = Text(result, IDQUERY_FIELD_LOCALITY);
  return value;
}

struct ResultDeleter {
  void operator()(idquery_result* result) const noexcept { idquery_result_free(result); }
};
struct BatchDeleter {
  void operator()(idquery_batch* batch) const noexcept { idquery_batch_free(batch); }
};

}  // namespace detail

// The query of one number: Query("110101991301001").upgraded_number is "110101199913010018".
inline Result Query(std::string_view number, Encoding input = Encoding::Utf8,
                    Encoding output = Encoding::Utf8) {
  std::unique_ptr<idquery_result, detail::ResultDeleter> result(idquery_result_new());
  if (!result) throw std::bad_alloc();
  detail::Check(idquery_query(result.get(), number.data(), number.size(), static_cast<int>(input),
                              static_cast<int>(output)));
  return detail::ToResult(result.get());
}

// The queries of many numbers (any range of texts that convert to std::string_view), in their
// order, on `threads` threads (0: one per core the process may run on).
template <typename Numbers>
std::vector<Result> QueryMany(const Numbers& numbers, Encoding input = Encoding::Utf8,
                              Encoding output = Encoding::Utf8, unsigned threads = 0) {
  std::unique_ptr<idquery_batch, detail::BatchDeleter> batch(idquery_batch_new());
  if (!batch) throw std::bad_alloc();
  std::vector<const char*> texts;
  std::vector<std::size_t> sizes;
  for (const auto& text : numbers) {
    const std::string_view number(text);
    texts.push_back(number.data());
    sizes.push_back(number.size());
  }
  detail::Check(idquery_batch_query(batch.get(), texts.data(), sizes.data(), texts.size(),
                                    static_cast<int>(input), static_cast<int>(output), threads));
  std::vector<Result> results;
  results.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    results.push_back(detail::ToResult(idquery_batch_result(batch.get(), i)));
  }
  return results;
}

// The version of the library loaded, "1.0.0".
inline std::string Version() {
  const unsigned number = idquery_version();
  return std::to_string(number / 10000) + '.' + std::to_string(number / 100 % 100) + '.' +
         std::to_string(number % 100);
}

}  // namespace idquery
