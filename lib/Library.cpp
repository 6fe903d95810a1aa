// The C interface of idquery/idquery.h over the query core: a thin shell that puts a query's
// GBK texts into the caller's encoding. No exception leaves this file.

#include <core/Answer.h>
#include <core/NumberFinder.h>
#include <core/NumberMaker.h>
#include <core/NumberValidity.h>
#include <data/BuiltInCodes.h>
#include <data/BuiltInTable.h>
#include <idquery/idquery.h>
#include <platform/CodePage.h>
#include <platform/Cores.h>
#include <platform/GbkToUtf8Table.h>
#include <platform/WorkPool.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// Every text of a result in one buffer, each followed by a NUL, so that a batch's results lie
// close together in memory: a batch is bound by memory more than by the query.
struct idquery_result {
  std::string texts;  // from starts.front() to starts.back(); what follows is room
  std::array<std::size_t, IDQUERY_FIELD_COUNT + 1> starts{};  // the last one is the end
  bool checkPassed = false;

  std::string_view Text(int field) const {
    const auto at = static_cast<std::size_t>(field);
    return {texts.data() + starts[at], starts[at + 1] - starts[at] - 1};
  }
};

struct idquery_batch {
  std::vector<idquery_result> results;
};

namespace {

static_assert(idq::kLibraryFieldCount == IDQUERY_FIELD_COUNT,
              "idquery_field and the C library's fields of core/Answer.h differ");

bool IsEncoding(int encoding) { return encoding == IDQUERY_UTF8 || encoding == IDQUERY_GBK; }

// YYYYMMDD as an int; a negative one gives no real date.
// A date of four-digit years, as a number holds them; else no date.
idq::TCivilDate DateOf(int yyyymmdd) {
  if (yyyymmdd < 0 || yyyymmdd > 99991231) return {};
  return {yyyymmdd / 10000, static_cast<unsigned>(yyyymmdd / 100 % 100),
          static_cast<unsigned>(yyyymmdd % 100)};
}

idq::TFindOptions FindOptionsOf(int encoding, int flags) {
  return {.encoding = encoding == IDQUERY_GBK ? idq::TTextEncoding::Gbk : idq::TTextEncoding::Utf8,
          .spaced = (flags & IDQUERY_FIND_SPACED) != 0,
          .countColumns = false};
}

std::string_view TextOf(const char* text, std::size_t size) {
  if (text == nullptr) return {};
  return size == IDQUERY_NUL_TERMINATED ? std::string_view(text) : std::string_view(text, size);
}

// One text of a result: bytes to copy as they are, or GBK to write as UTF-8.
struct TPiece {
  std::string_view bytes;
  bool toUtf8;
};

// Writes every piece and the NUL after it into `result`, in one pass over a buffer sized once; a
// text the GBK table cannot hold sends all through the code-page layer's whole conversion.
void WritePieces(idquery_result& result, const std::array<TPiece, IDQUERY_FIELD_COUNT>& pieces) {
  std::size_t room = 0;
  for (const TPiece& piece : pieces) {
    room += (piece.toUtf8 ? idq::MaxTableUtf8Size(piece.bytes.size()) : piece.bytes.size()) + 1;
  }
  // The buffer never shrinks, so that a result used again writes over its bytes instead of
  // zeroing new ones.
  std::string& texts = result.texts;
  if (texts.size() < room) texts.resize(room);
  const idq::TGbkToUtf8Table& table = idq::TGbkToUtf8Table::Get();
  char* at = texts.data();
  for (std::size_t field = 0; field < pieces.size(); ++field) {
    result.starts[field] = static_cast<std::size_t>(at - texts.data());
    const TPiece& piece = pieces[field];
    if (piece.toUtf8 && !idq::IsAscii(piece.bytes)) {
      at = table.TryWrite(at, piece.bytes);
      if (at == nullptr) break;
    } else {
      at = std::copy(piece.bytes.begin(), piece.bytes.end(), at);
    }
    *at++ = '\0';
  }
  if (at == nullptr) {
    texts.clear();
    for (std::size_t field = 0; field < pieces.size(); ++field) {
      result.starts[field] = texts.size();
      if (pieces[field].toUtf8) {
        idq::AppendGbkAsUtf8(pieces[field].bytes, texts);
      } else {
        texts.append(pieces[field].bytes);
      }
      texts.push_back('\0');
    }
    at = texts.data() + texts.size();
  }
  result.starts[pieces.size()] = static_cast<std::size_t>(at - texts.data());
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
  const idq::TAnswer answer = idq::AnswerIdNumber(gbk, idq::BuiltInDivisionTable());

  // The input as the caller gave it, in the output encoding: ill-formed UTF-8 becomes U+FFFD,
  // one for each maximal ill-formed subsequence, as the conversion to UTF-16 and back makes it.
  const bool toUtf8 = output == IDQUERY_UTF8;
  std::string replaced;
  TPiece inputPiece{input == IDQUERY_GBK ? number : gbk, toUtf8 && input == IDQUERY_GBK};
  if (input == IDQUERY_UTF8 && toUtf8) {
    if (hadInvalidUtf8) replaced = idq::Utf16ToUtf8(idq::Utf8ToUtf16(number));
    inputPiece.bytes = hadInvalidUtf8 ? std::string_view(replaced) : number;
  }
  std::array<TPiece, IDQUERY_FIELD_COUNT> pieces;
  for (std::size_t field = 0; field < pieces.size(); ++field) {
    const idq::TAnswerField& row = idq::kAnswerFields[idq::kLibraryFieldRows[field]];
    pieces[field] =
        row.type == idq::TFieldType::Input ? inputPiece : TPiece{row.value(answer).text, toUtf8};
  }
  WritePieces(result, pieces);
  result.checkPassed = answer.shown.CheckPassed;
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

// The workers every batch of the process shares, started as batches ask for them. On Windows it
// is never destroyed: a library's static objects are destroyed under the loader's lock, which a
// thread needs to end, so joining them there would never return; the system ends them at exit.
idq::TWorkPool& BatchPool() {
#ifdef _WIN32
  static idq::TWorkPool& pool = *new idq::TWorkPool;
#else
  static idq::TWorkPool pool;
#endif
  return pool;
}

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
  try {
    // A new result is that of the empty text, as the header promises: queried once per process,
    // since a caller of the C++ interface makes a result for every query.
    static const idquery_result kEmptyText = [] {
      idquery_result empty;
      Answer(empty, {}, IDQUERY_UTF8, IDQUERY_UTF8);
      return empty;
    }();
    return new idquery_result(kEmptyText);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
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
    // Every text empty, each its NUL: eight bytes fit in the string's own room, so no allocation.
    result->texts.assign(IDQUERY_FIELD_COUNT, '\0');
    for (std::size_t field = 0; field <= IDQUERY_FIELD_COUNT; ++field)
      result->starts[field] = field;
    result->checkPassed = false;
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
}

const char* idquery_result_text(const idquery_result* result, int field, size_t* size) {
  if (result == nullptr || !IsField(field)) {
    if (size != nullptr) *size = 0;
    return nullptr;
  }
  const std::string_view text = result->Text(field);
  if (size != nullptr) *size = text.size();
  return text.data();
}

idquery_status idquery_result_copy_text(const idquery_result* result, int field, char* buffer,
                                        size_t capacity, size_t* size) {
  if (size != nullptr) *size = 0;
  if (result == nullptr || (buffer == nullptr && capacity != 0)) {
    return IDQUERY_ERROR_NULL_POINTER;
  }
  if (!IsField(field)) return IDQUERY_ERROR_INVALID_ARGUMENT;
  const std::string_view text = result->Text(field);
  if (size != nullptr) *size = text.size();
  if (capacity <= text.size()) return IDQUERY_ERROR_BUFFER_TOO_SMALL;
  std::memcpy(buffer, text.data(), text.size() + 1);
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
  if (!IsEncoding(inputEncoding) || !IsEncoding(outputEncoding)) {
    batch->results.clear();
    return IDQUERY_ERROR_INVALID_ARGUMENT;
  }
  const auto input = static_cast<idquery_encoding>(inputEncoding);
  const auto output = static_cast<idquery_encoding>(outputEncoding);
  // The results of an earlier query keep their buffers for these.
  try {
    batch->results.resize(count);
  } catch (const std::bad_alloc&) {
    batch->results.clear();
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }

  if (threads == 0) threads = idq::AvailableCores();
  const std::size_t parts =
      std::clamp<std::size_t>(count / kNumbersPerThread, 1, std::max(threads, 1u));
  const auto partBegin = [&](std::size_t part) {
    return count / parts * part + count % parts * part / parts;
  };
  // The calling thread answers parts too, and every part no worker is free for.
  idq::TWorkPool& pool = BatchPool();
  pool.Grow(parts - 1);
  std::atomic<bool> answeredAll = true;
  try {
    pool.Run(parts, parts - 1, [&](std::size_t part) {
      if (!AnswerRange(*batch, numbers, sizes, partBegin(part), partBegin(part + 1), input,
                       output)) {
        answeredAll = false;
      }
    });
  } catch (const std::bad_alloc&) {
    answeredAll = false;
  }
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

idquery_status idquery_find(const char* text, size_t size, int encoding, int flags,
                            idquery_span* spans, size_t capacity, size_t* count) {
  if (count != nullptr) *count = 0;
  if ((text == nullptr && size != 0) || (spans == nullptr && capacity != 0) || count == nullptr) {
    return IDQUERY_ERROR_NULL_POINTER;
  }
  if (!IsEncoding(encoding) || (flags & ~IDQUERY_FIND_SPACED) != 0) {
    return IDQUERY_ERROR_INVALID_ARGUMENT;
  }
  const idq::TCodeHistory& codes = idq::BuiltInCodeHistory();
  const idq::TCivilDate today = idq::Today();
  std::size_t found = 0;
  try {
    idq::FindNumbers(TextOf(text, size), FindOptionsOf(encoding, flags),
                     [&](const idq::TFoundNumber& number) {
                       if (found < capacity) {
                         spans[found] = {number.offset, number.length,
                                         idq::IsValidNumber(number.number, codes, today)};
                       }
                       ++found;
                     });
  } catch (const std::bad_alloc&) {
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  *count = found;
  return found > capacity ? IDQUERY_ERROR_BUFFER_TOO_SMALL : IDQUERY_OK;
}

idquery_status idquery_mask(const char* text, size_t size, int encoding, int flags, int keep_first,
                            int keep_last, int mask_char, char* buffer, size_t capacity) {
  if ((text == nullptr && size != 0) || buffer == nullptr) return IDQUERY_ERROR_NULL_POINTER;
  constexpr int kMaskFlags = IDQUERY_FIND_SPACED | IDQUERY_MASK_ALL | IDQUERY_MASK_PLAUSIBLE_ONLY;
  if (!IsEncoding(encoding) || (flags & ~kMaskFlags) != 0 ||
      ((flags & IDQUERY_MASK_ALL) != 0 && (flags & IDQUERY_MASK_PLAUSIBLE_ONLY) != 0) ||
      keep_first < 0 || keep_last < 0 || mask_char < 0x21 || mask_char > 0x7E) {
    return IDQUERY_ERROR_INVALID_ARGUMENT;
  }
  const std::string_view input = TextOf(text, size);
  if (capacity <= input.size()) return IDQUERY_ERROR_BUFFER_TOO_SMALL;
  const idq::TCodeHistory& codes = idq::BuiltInCodeHistory();
  const idq::TCivilDate today = idq::Today();
  const idq::TMaskOptions mask{static_cast<std::size_t>(keep_first),
                               static_cast<std::size_t>(keep_last), static_cast<char>(mask_char)};
  if (!idq::MasksEveryNumber(mask)) return IDQUERY_ERROR_INVALID_ARGUMENT;
  const idq::TTextEncoding textEncoding = FindOptionsOf(encoding, flags).encoding;
  try {
    std::memcpy(buffer, input.data(), input.size());
    buffer[input.size()] = '\0';
    std::string masked;
    idq::FindNumbers(input, FindOptionsOf(encoding, flags), [&](const idq::TFoundNumber& number) {
      if ((flags & IDQUERY_MASK_PLAUSIBLE_ONLY) != 0 &&
          !idq::IsValidNumber(number.number, codes, today)) {
        return;
      }
      masked.clear();
      idq::AppendMasked(masked, input.substr(number.offset, number.length), textEncoding, mask);
      std::memcpy(buffer + number.offset, masked.data(), masked.size());
    });
  } catch (const std::bad_alloc&) {
    // No copy with a number left unmasked.
    std::memset(buffer, 0, input.size() + 1);
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  return IDQUERY_OK;
}

idquery_status idquery_make(char* numbers, size_t capacity, size_t count, const char* region,
                            int born_from, int born_to, int sex, uint64_t seed) {
  if (numbers == nullptr && count != 0) return IDQUERY_ERROR_NULL_POINTER;
  const std::string_view prefix = region == nullptr ? std::string_view() : std::string_view(region);
  const bool digits =
      std::all_of(prefix.begin(), prefix.end(), [](char c) { return c >= '0' && c <= '9'; });
  const idq::TCivilDate from = born_from == 0 ? idq::TCivilDate{1940, 1, 1} : DateOf(born_from);
  const idq::TCivilDate to = born_to == 0 ? idq::Today() : DateOf(born_to);
  if (!digits ||
      (prefix.size() != 0 && prefix.size() != 2 && prefix.size() != 4 && prefix.size() != 6) ||
      !idq::IsRealDate(from) || !idq::IsRealDate(to) || to < from || sex < IDQUERY_SEX_ANY ||
      sex > IDQUERY_SEX_FEMALE) {
    return IDQUERY_ERROR_INVALID_ARGUMENT;
  }
  if (capacity / IDQUERY_MADE_NUMBER_SIZE < count) return IDQUERY_ERROR_BUFFER_TOO_SMALL;
  try {
    std::vector<std::string> codes =
        idq::RegionCodes(idq::BuiltInDivisionTable(), idq::BuiltInCodeHistory(), prefix);
    if (codes.empty()) return IDQUERY_ERROR_INVALID_ARGUMENT;
    const idq::TSexChoice choice = sex == IDQUERY_SEX_MALE     ? idq::TSexChoice::Male
                                   : sex == IDQUERY_SEX_FEMALE ? idq::TSexChoice::Female
                                                               : idq::TSexChoice::Any;
    idq::TNumberMaker maker(std::move(codes), from, to, choice, seed);
    if (maker.Possible() < count) return IDQUERY_ERROR_INVALID_ARGUMENT;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string number = maker.Next();
      std::memcpy(numbers + i * IDQUERY_MADE_NUMBER_SIZE, number.c_str(), IDQUERY_MADE_NUMBER_SIZE);
    }
  } catch (const std::bad_alloc&) {
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  return IDQUERY_OK;
}

}  // extern "C"
