// The library's C interface on arbitrary bytes, in every pair of encodings: every call answers,
// every text is whole and in the encoding asked for, GBK results are the query core's own, a
// batch gives what single queries give, and copying into a buffer one byte short is refused.

#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <idquery/idquery.h>
#include <platform/CodePage.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"

namespace {

// The size comes from the library rather than from a search for the first zero byte, so a text may
// itself hold zero bytes; the terminator is checked just past it. The view points into the
// library's memory, so callers compare it before the result is queried again or freed.
std::string_view TextOf(const idquery_result* result, int field) {
  std::size_t size = 0;
  const char* text = idquery_result_text(result, field, &size);
  FUZZ_CHECK(text != nullptr && text[size] == '\0');
  return {text, size};
}

// A text counts as valid when the round trip through UTF-16 leaves it unchanged. One holding a
// genuine U+FFFD is turned down too, which only skips the echo comparison in CheckResult.
bool IsValidUtf8(std::string_view text) {
  return idq::Utf16ToUtf8(idq::Utf8ToUtf16(text)) == text &&
         text.find("\xEF\xBF\xBD") == std::string_view::npos;
}

// The result must come from a query of exactly these bytes in these two encodings, since the
// expected values are worked out again from them.
void CheckResult(const idquery_result* result, std::string_view number, int input, int output) {
  for (int field = 0; field < IDQUERY_FIELD_COUNT; ++field) {
    const std::string_view text = TextOf(result, field);
    // Valid UTF-8 converts to UTF-16 and back to itself.
    if (output == IDQUERY_UTF8) {
      FUZZ_CHECK(idq::Utf16ToUtf8(idq::Utf8ToUtf16(text)) == text);
    }
    std::size_t size = 0;
    // Filled with 'x' so that the final zero byte can only have come from the copy call.
    std::string buffer(text.size() + 1, 'x');
    // For an 18-byte text the buffer holds 19: a capacity of 18 is refused but still reports size
    // 18, and 19 succeeds.
    FUZZ_CHECK(idquery_result_copy_text(result, field, buffer.data(), text.size(), &size) ==
               IDQUERY_ERROR_BUFFER_TOO_SMALL);
    FUZZ_CHECK(size == text.size());
    FUZZ_CHECK(idquery_result_copy_text(result, field, buffer.data(), buffer.size(), &size) ==
               IDQUERY_OK);
    FUZZ_CHECK(std::string_view(buffer.data(), size) == text && buffer[size] == '\0');
  }
  if (input == IDQUERY_UTF8 && output == IDQUERY_UTF8 && IsValidUtf8(number)) {
    FUZZ_CHECK(TextOf(result, IDQUERY_FIELD_INPUT) == number);
  }
  if (output == IDQUERY_GBK) {
    // The core reads GBK, so UTF-8 input is converted first, and the echoed input is compared with
    // that converted text, not with the original bytes.
    const std::string gbk = input == IDQUERY_GBK ? std::string(number) : idq::Utf8ToGbk(number);
    const idq::TQueryResult core = idq::QueryIdNumber(gbk, idq::BuiltInDivisionTable());
    FUZZ_CHECK(TextOf(result, IDQUERY_FIELD_INPUT) == gbk);
    FUZZ_CHECK(TextOf(result, IDQUERY_FIELD_UPGRADED_NUMBER) == core.UpgradedNumber);
    FUZZ_CHECK(TextOf(result, IDQUERY_FIELD_BIRTH_DATE) == core.BirthDateText);
    FUZZ_CHECK(TextOf(result, IDQUERY_FIELD_PROVINCE) == core.ProvinceText);
    FUZZ_CHECK(TextOf(result, IDQUERY_FIELD_LOCALITY) == core.LocalityText);
    FUZZ_CHECK(idquery_result_check_passed(result) == (core.CheckPassed ? 1 : 0));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Bit 0 picks the input encoding and bit 1 the output: a first byte of 2 means UTF-8 in, GBK
  // out.
  const int input = data[0] & 1 ? IDQUERY_GBK : IDQUERY_UTF8;
  const int output = data[0] & 2 ? IDQUERY_GBK : IDQUERY_UTF8;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  idquery_result* result = idquery_result_new();
  FUZZ_CHECK(result != nullptr);
  FUZZ_CHECK(idquery_query(result, bytes.data(), bytes.size(), input, output) == IDQUERY_OK);
  CheckResult(result, bytes, input, output);

  // The lines of the input as a batch, on two threads, each as its single query.
  std::vector<const char*> numbers;
  std::vector<std::size_t> sizes;
  // With <=, empty input still gives one empty line, and "a\n" gives "a" and an empty line, so the
  // batch has at least one entry.
  for (std::size_t start = 0; start <= bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    // The pointers lead into the fuzz data without terminators; the sizes alone bound each line.
    numbers.push_back(bytes.data() + start);
    sizes.push_back(end - start);
    start = end + 1;
  }
  idquery_batch* batch = idquery_batch_new();
  FUZZ_CHECK(batch != nullptr);
  FUZZ_CHECK(idquery_batch_query(batch, numbers.data(), sizes.data(), numbers.size(), input, output,
                                 2) == IDQUERY_OK);
  FUZZ_CHECK(idquery_batch_count(batch) == numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    FUZZ_CHECK(idquery_query(result, numbers[i], sizes[i], input, output) == IDQUERY_OK);
    const idquery_result* answer = idquery_batch_result(batch, i);
    for (int field = 0; field < IDQUERY_FIELD_COUNT; ++field) {
      FUZZ_CHECK(TextOf(answer, field) == TextOf(result, field));
    }
    FUZZ_CHECK(idquery_result_check_passed(answer) == idquery_result_check_passed(result));
  }
  idquery_batch_free(batch);
  idquery_result_free(result);
  return 0;
}
