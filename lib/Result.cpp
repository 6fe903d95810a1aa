// A query's result: its texts in the caller's encoding, and the calls that read them.

#include <core/Answer.h>
#include <data/BuiltInCodes.h>
#include <data/BuiltInTable.h>
#include <idquery/idquery.h>
#include <platform/CodePage.h>
#include <platform/GbkOutput.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "detail/Library.h"

namespace idq::library {
namespace {

static_assert(kLibraryFieldCount == IDQUERY_FIELD_COUNT,
              "idquery_field and the C library's fields of core/Answer.h differ");

// One text of a result: a GBK text of the query, for `output` to put into the output encoding, or
// bytes already in it.
struct TPiece {
  std::string_view bytes;
  bool gbk;
};

// Writes every piece and the NUL after it into `result`, in one pass over a buffer sized once; a
// text that only TGbkOutput::Append can write sends all through it.
void WritePieces(idquery_result& result, const std::array<TPiece, IDQUERY_FIELD_COUNT>& pieces,
                 const TGbkOutput& output) {
  std::size_t room = 0;
  for (const TPiece& piece : pieces) {
    room += (piece.gbk ? output.MaxSize(piece.bytes.size()) : piece.bytes.size()) + 1;
  }
  // The buffer never shrinks, so that a result used again writes over its bytes instead of
  // zeroing new ones.
  std::string& texts = result.texts;
  if (texts.size() < room) texts.resize(room);
  char* at = texts.data();
  for (std::size_t field = 0; field < pieces.size(); ++field) {
    result.starts[field] = static_cast<std::size_t>(at - texts.data());
    const TPiece& piece = pieces[field];
    if (piece.gbk) {
      at = output.TryWrite(at, piece.bytes);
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
      if (pieces[field].gbk) {
        output.Append(pieces[field].bytes, texts);
      } else {
        texts.append(pieces[field].bytes);
      }
      texts.push_back('\0');
    }
    at = texts.data() + texts.size();
  }
  result.starts[pieces.size()] = static_cast<std::size_t>(at - texts.data());
}

}  // namespace

void Answer(idquery_result& result, std::string_view number, idquery_encoding input,
            idquery_encoding output, TCivilDate today) {
  bool hadInvalidUtf8 = false;
  std::string converted;
  std::string_view gbk = number;
  if (input == IDQUERY_UTF8 && !IsAscii(number)) {
    converted = Utf8ToGbk(number, &hadInvalidUtf8);
    gbk = converted;
  }
  const TAnswer answer = AnswerIdNumber(gbk, BuiltInDivisionTable(), &BuiltInCodeHistory(), today);

  // The input as the caller gave it, in the output encoding: ill-formed UTF-8 becomes U+FFFD,
  // one for each maximal ill-formed subsequence, as the conversion to UTF-16 and back makes it.
  const bool toUtf8 = output == IDQUERY_UTF8;
  std::string replaced;
  TPiece inputPiece{input == IDQUERY_GBK ? number : gbk, input == IDQUERY_GBK};
  if (input == IDQUERY_UTF8 && toUtf8) {
    if (hadInvalidUtf8) replaced = Utf16ToUtf8(Utf8ToUtf16(number));
    inputPiece.bytes = hadInvalidUtf8 ? std::string_view(replaced) : number;
  }
  std::array<TPiece, IDQUERY_FIELD_COUNT> pieces;
  for (std::size_t field = 0; field < pieces.size(); ++field) {
    const TAnswerField& row = kAnswerFields[kLibraryFieldRows[field]];
    if (row.type == TFieldType::Input) {
      pieces[field] = inputPiece;
      continue;
    }
    // The pointer and the size apart: a load of both at once, of what the call has just stored
    // in two, waits for the stores to finish.
    const TFieldValue value = row.value(answer);
    const char* const data = value.text.data();
    const std::size_t size = value.text.size();
    pieces[field].bytes = std::string_view(data, size);
    pieces[field].gbk = true;
  }
  WritePieces(result, pieces, TGbkOutput(toUtf8));
  result.checkPassed = answer.shown.CheckPassed;
}

}  // namespace idq::library

namespace {

using idq::library::Answer;
using idq::library::IsEncoding;
using idq::library::TextOf;

bool IsField(int field) { return field >= 0 && field < IDQUERY_FIELD_COUNT; }

}  // namespace

extern "C" {

idquery_result* idquery_result_new(void) {
  try {
    // A new result is that of the empty text, as the header promises: queried once per process,
    // since a caller of the C++ interface makes a result for every query.
    static const idquery_result kEmptyText = [] {
      idquery_result empty;
      Answer(empty, {}, IDQUERY_UTF8, IDQUERY_UTF8, idq::Today());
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
           static_cast<idquery_encoding>(output), idq::Today());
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

}  // extern "C"
