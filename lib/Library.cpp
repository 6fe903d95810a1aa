// The C interface of idquery/idquery.h over the query core: a thin shell that puts a query's
// GBK texts into the caller's encoding. No exception leaves this file.

#include <core/Query.h>
#include <data/BuiltInTable.h>
#include <idquery/idquery.h>
#include <platform/CodePage.h>
#include <platform/Cores.h>
#include <platform/GbkToUtf8Table.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

struct idquery_result {
  std::array<std::string, IDQUERY_FIELD_COUNT> texts;
  bool checkPassed = false;
};

struct idquery_batch {
  std::vector<idquery_result> results;
};

namespace {

using idq::TQueryResult;

bool IsEncoding(int encoding) { return encoding == IDQUERY_UTF8 || encoding == IDQUERY_GBK; }

std::string_view TextOf(const char* text, std::size_t size) {
  if (text == nullptr) return {};
  return size == IDQUERY_NUL_TERMINATED ? std::string_view(text) : std::string_view(text, size);
}

// The input as the caller gave it, in the output encoding: ill-formed UTF-8 becomes U+FFFD, one
// for each maximal ill-formed subsequence, as the conversion to UTF-16 and back makes it.
void SetInputText(std::string& text, std::string_view number, std::string_view gbk,
                  bool hadInvalidUtf8, idquery_encoding input, idquery_encoding output) {
  if (input == output) {
    if (hadInvalidUtf8) {
      text = idq::Utf16ToUtf8(idq::Utf8ToUtf16(number));
    } else {
      text.assign(number);
    }
  } else if (output == IDQUERY_GBK) {
    text.assign(gbk);
  } else {
    text.clear();
    idq::AppendGbkAsUtf8(number, text);
  }
}

void SetResultText(std::string& text, std::string_view gbk, idquery_encoding output) {
  if (output == IDQUERY_GBK || idq::IsAscii(gbk)) {
    text.assign(gbk);
  } else {
    text.clear();
    idq::AppendGbkAsUtf8(gbk, text);
  }
}

// Queries one number, whose pointer has been checked; throws only std::bad_alloc.
void Answer(idquery_result& result, std::string_view number, idquery_encoding input,
            idquery_encoding output) {
  bool hadInvalidUtf8 = false;
  std::string converted;
  std::string_view gbk = number;
  if (input == IDQUERY_UTF8 && !idq::IsAscii(number)) {
    converted = idq::Utf8ToGbk(number, &hadInvalidUtf8);
    gbk = converted;
  }
  const TQueryResult answer = idq::QueryIdNumber(gbk, idq::BuiltInDivisionTable());
  SetInputText(result.texts[IDQUERY_FIELD_INPUT], number, gbk, hadInvalidUtf8, input, output);
  SetResultText(result.texts[IDQUERY_FIELD_UPGRADE_NOTICE], answer.UpgradeNotice, output);
  SetResultText(result.texts[IDQUERY_FIELD_UPGRADED_NUMBER], answer.UpgradedNumber, output);
  SetResultText(result.texts[IDQUERY_FIELD_CHECK_TEXT], answer.CheckText, output);
  SetResultText(result.texts[IDQUERY_FIELD_BIRTH_DATE], answer.BirthDateText, output);
  SetResultText(result.texts[IDQUERY_FIELD_SEX], answer.SexText, output);
  SetResultText(result.texts[IDQUERY_FIELD_PROVINCE], answer.ProvinceText, output);
  SetResultText(result.texts[IDQUERY_FIELD_LOCALITY], answer.LocalityText, output);
  result.checkPassed = answer.CheckPassed;
}

bool IsField(int field) { return field >= 0 && field < IDQUERY_FIELD_COUNT; }

// Answers numbers [begin, end) of a batch; false when memory ran out.
bool AnswerRange(idquery_batch& batch, const char* const* numbers, const size_t* sizes,
                 std::size_t begin, std::size_t end, idquery_encoding input,
                 idquery_encoding output) noexcept {
  try {
    for (std::size_t i = begin; i < end; ++i) {
      const std::size_t size = sizes == nullptr ? IDQUERY_NUL_TERMINATED : sizes[i];
      Answer(batch.results[i], TextOf(numbers[i], size), input, output);
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Below this many numbers a thread of its own costs more than it saves.
constexpr std::size_t kNumbersPerThread = 2048;

}  // namespace

extern "C" {

unsigned idquery_version(void) { return IDQUERY_VERSION_NUMBER; }

const char* idquery_status_text(int status) {
  switch (status) {
    case IDQUERY_OK:
      return "no error";
    case IDQUERY_ERROR_NULL_POINTER:
      return "null pointer";
    case IDQUERY_ERROR_INVALID_ARGUMENT:
      return "invalid argument";
    case IDQUERY_ERROR_BUFFER_TOO_SMALL:
      return "buffer too small";
    case IDQUERY_ERROR_OUT_OF_MEMORY:
      return "out of memory";
    default:
      return "unknown status";
  }
}

idquery_result* idquery_result_new(void) {
  idquery_result* result = new (std::nothrow) idquery_result;
  if (result == nullptr) return nullptr;
  // An empty result is that of the empty text, as the header promises.
  if (idquery_query(result, nullptr, 0, IDQUERY_UTF8, IDQUERY_UTF8) != IDQUERY_OK) {
    delete result;
    return nullptr;
  }
  return result;
}

void idquery_result_free(idquery_result* result) { delete result; }

idquery_status idquery_query(idquery_result* result, const char* number, size_t size, int input,
                             int output) {
  if (result == nullptr || (number == nullptr && size != 0)) return IDQUERY_ERROR_NULL_POINTER;
  if (!IsEncoding(input) || !IsEncoding(output)) return IDQUERY_ERROR_INVALID_ARGUMENT;
  try {
    Answer(*result, TextOf(number, size), static_cast<idquery_encoding>(input),
           static_cast<idquery_encoding>(output));
    return IDQUERY_OK;
  } catch (const std::bad_alloc&) {
    for (std::string& text : result->texts) text.clear();
    result->checkPassed = false;
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
}

const char* idquery_result_text(const idquery_result* result, int field, size_t* size) {
  if (result == nullptr || !IsField(field)) {
    if (size != nullptr) *size = 0;
    return nullptr;
  }
  const std::string& text = result->texts[static_cast<std::size_t>(field)];
  if (size != nullptr) *size = text.size();
  return text.c_str();
}

idquery_status idquery_result_copy_text(const idquery_result* result, int field, char* buffer,
                                        size_t capacity, size_t* size) {
  if (size != nullptr) *size = 0;
  if (result == nullptr || (buffer == nullptr && capacity != 0)) {
    return IDQUERY_ERROR_NULL_POINTER;
  }
  if (!IsField(field)) return IDQUERY_ERROR_INVALID_ARGUMENT;
  const std::string& text = result->texts[static_cast<std::size_t>(field)];
  if (size != nullptr) *size = text.size();
  if (capacity <= text.size()) return IDQUERY_ERROR_BUFFER_TOO_SMALL;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return IDQUERY_OK;
}

int idquery_result_check_passed(const idquery_result* result) {
  return result != nullptr && result->checkPassed ? 1 : 0;
}

uint32_t idquery_result_check_color(const idquery_result* result) {
  return idquery_result_check_passed(result) ? idq::clGreen : idq::clRed;
}

idquery_batch* idquery_batch_new(void) { return new (std::nothrow) idquery_batch; }

void idquery_batch_free(idquery_batch* batch) { delete batch; }

idquery_status idquery_batch_query(idquery_batch* batch, const char* const* numbers,
                                   const size_t* sizes, size_t count, int inputEncoding,
                                   int outputEncoding, unsigned threads) {
  if (batch == nullptr || (numbers == nullptr && count != 0)) return IDQUERY_ERROR_NULL_POINTER;
  for (std::size_t i = 0; i < count; ++i) {
    if (numbers[i] == nullptr && (sizes == nullptr || sizes[i] != 0)) {
      batch->results.clear();
      return IDQUERY_ERROR_NULL_POINTER;
    }
  }
  batch->results.clear();
  if (!IsEncoding(inputEncoding) || !IsEncoding(outputEncoding)) {
    return IDQUERY_ERROR_INVALID_ARGUMENT;
  }
  const auto input = static_cast<idquery_encoding>(inputEncoding);
  const auto output = static_cast<idquery_encoding>(outputEncoding);
  try {
    batch->results.resize(count);
  } catch (const std::bad_alloc&) {
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }

  if (threads == 0) threads = idq::AvailableCores();
  const std::size_t parts =
      std::clamp<std::size_t>(count / kNumbersPerThread, 1, std::max(threads, 1u));
  const auto partBegin = [&](std::size_t part) {
    return count / parts * part + count % parts * part / parts;
  };
  std::atomic<bool> answeredAll = true;
  std::vector<std::thread> workers;
  std::size_t part = 0;
  // The calling thread answers the last part, and every part no thread could be started for.
  try {
    workers.reserve(parts - 1);
    for (; part + 1 < parts; ++part) {
      workers.emplace_back([&, begin = partBegin(part), end = partBegin(part + 1)] {
        if (!AnswerRange(*batch, numbers, sizes, begin, end, input, output)) answeredAll = false;
      });
    }
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  if (!AnswerRange(*batch, numbers, sizes, partBegin(part), count, input, output)) {
    answeredAll = false;
  }
  for (std::thread& worker : workers) worker.join();
  if (!answeredAll) {
    batch->results.clear();
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  return IDQUERY_OK;
}

size_t idquery_batch_count(const idquery_batch* batch) {
  return batch == nullptr ? 0 : batch->results.size();
}

const idquery_result* idquery_batch_result(const idquery_batch* batch, size_t index) {
  if (batch == nullptr || index >= batch->results.size()) return nullptr;
  return &batch->results[index];
}

}  // extern "C"
