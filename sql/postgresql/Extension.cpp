// The PostgreSQL extension (CREATE EXTENSION idquery): the query's functions on text in the
// database's encoding, which PostgreSQL's own conversions turn into UTF-8 for the library and
// back. PostgreSQL reports errors by a long jump, so no C++ object lives in a frame that can
// raise one: what the shared layer gives is copied out first, into memory that cannot raise.

// The functions and the module's magic block are what the server looks up; everything else stays
// hidden.
#define PGDLLEXPORT __attribute__((visibility("default")))
extern "C" {
#include <postgres.h>
// postgres.h first
#include <access/htup_details.h>
#include <catalog/namespace.h>
#include <catalog/pg_type.h>
#include <fmgr.h>
#include <funcapi.h>
#include <mb/pg_wchar.h>
#include <utils/builtins.h>
#include <utils/date.h>
#include <utils/datetime.h>
#include <utils/tuplestore.h>

PG_MODULE_MAGIC;
PG_FUNCTION_INFO_V1(pg_idquery_answer);
PG_FUNCTION_INFO_V1(pg_idquery_valid);
PG_FUNCTION_INFO_V1(pg_idquery_mask);
PG_FUNCTION_INFO_V1(pg_idquery_find);
PG_FUNCTION_INFO_V1(pg_idquery_make);
}

#include <sql/Answers.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

namespace {

constexpr std::size_t kMessageSize = 256;

[[noreturn]] void OutOfMemory() {
  ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory")));
  pg_unreachable();
}

// A copy in the current memory context, NUL-terminated; null when out of memory.
char* CopyOut(std::string_view bytes) {
  auto* copy =
      static_cast<char*>(palloc_extended(bytes.size() + 1, MCXT_ALLOC_HUGE | MCXT_ALLOC_NO_OOM));
  if (copy != nullptr) {
    std::memcpy(copy, bytes.data(), bytes.size());
    copy[bytes.size()] = '\0';
  }
  return copy;
}

void CopyMessage(char (&message)[kMessageSize], std::string_view text) {
  const std::size_t size = std::min(text.size(), kMessageSize - 1);
  std::memcpy(message, text.data(), size);
  message[size] = '\0';
}

// A text argument in UTF-8.
std::string_view Utf8Of(const text* value) {
  const char* bytes = VARDATA_ANY(value);
  const int size = static_cast<int>(VARSIZE_ANY_EXHDR(value));
  const char* utf8 = pg_server_to_any(bytes, size, PG_UTF8);
  // Unconverted, the text's own bytes come back, without a NUL.
  return utf8 == bytes ? std::string_view(bytes, static_cast<std::size_t>(size))
                       : std::string_view(utf8);
}

// UTF-8 as a text in the database's encoding; a character the encoding cannot hold (埇 in
// EUC_CN) becomes "?", as the window's code page makes of a character it cannot hold.
text* ServerText(std::string_view utf8) {
  const int encoding = GetDatabaseEncoding();
  if (encoding == PG_UTF8 || encoding == PG_SQL_ASCII) {
    return cstring_to_text_with_len(utf8.data(), static_cast<int>(utf8.size()));
  }
  static Oid conversion = InvalidOid;
  if (!OidIsValid(conversion)) {
    conversion = FindDefaultConversionProc(PG_UTF8, encoding);
    if (!OidIsValid(conversion)) {
      ereport(ERROR, (errcode(ERRCODE_UNDEFINED_FUNCTION),
                      errmsg("no conversion from UTF8 to %s", GetDatabaseEncodingName())));
    }
  }
  const std::size_t room = utf8.size() * MAX_CONVERSION_GROWTH + 1;
  auto* result = static_cast<text*>(palloc(VARHDRSZ + room));
  auto* source = reinterpret_cast<unsigned char*>(const_cast<char*>(utf8.data()));
  auto* out = reinterpret_cast<unsigned char*>(VARDATA(result));
  std::size_t read = 0;
  std::size_t written = 0;
  while (read < utf8.size()) {
    read += static_cast<std::size_t>(pg_do_encoding_conversion_buf(
        conversion, PG_UTF8, encoding, source + read, static_cast<int>(utf8.size() - read),
        out + written, static_cast<int>(room - written), true));
    written += std::strlen(reinterpret_cast<char*>(out + written));
    if (read < utf8.size()) {
      out[written++] = '?';
      read += static_cast<std::size_t>(
          pg_encoding_mblen_bounded(PG_UTF8, reinterpret_cast<char*>(source + read)));
    }
  }
  SET_VARSIZE(result, VARHDRSZ + written);
  return result;
}

// The answer every call of this backend queries into; null when out of memory.
idquery_sql::Answer* TheAnswer() {
  static idquery_sql::Answer* answer = nullptr;
  if (answer == nullptr) {
    try {
      answer = new idquery_sql::Answer;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return answer;
}

idquery_sql::Answer& Answered(std::string_view number) {
  idquery_sql::Answer* answer = TheAnswer();
  if (answer == nullptr || !answer->Query(number)) OutOfMemory();
  return *answer;
}

// The row type of idquery(), checked once per call site against the fields this library gives.
TupleDesc AnswerDescription(FunctionCallInfo fcinfo) {
  if (fcinfo->flinfo->fn_extra != nullptr) return static_cast<TupleDesc>(fcinfo->flinfo->fn_extra);
  TupleDesc description = nullptr;
  if (get_call_result_type(fcinfo, nullptr, &description) != TYPEFUNC_COMPOSITE) {
    ereport(ERROR, (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
                    errmsg("idquery() must be called where a row type is expected")));
  }
  bool matches = description->natts == static_cast<int>(idquery_sql::kFieldCount);
  for (int i = 0; matches && i < description->natts; ++i) {
    const idq::TAnswerField& field = *idquery_sql::kFields[static_cast<std::size_t>(i)];
    const Form_pg_attribute column = TupleDescAttr(description, i);
    const Oid type = field.type == idq::TFieldType::Flag   ? BOOLOID
                     : field.type == idq::TFieldType::Year ? INT4OID
                     : field.type == idq::TFieldType::Date ? DATEOID
                                                           : TEXTOID;
    matches = column->atttypid == type && std::string_view(NameStr(column->attname)) == field.name;
  }
  if (!matches) {
    ereport(ERROR, (errcode(ERRCODE_DATATYPE_MISMATCH),
                    errmsg("the type idquery_answer does not match the idquery library loaded"),
                    errhint("Update the extension: ALTER EXTENSION idquery UPDATE.")));
  }
  const MemoryContext caller = MemoryContextSwitchTo(fcinfo->flinfo->fn_mcxt);
  description = BlessTupleDesc(CreateTupleDescCopy(description));
  MemoryContextSwitchTo(caller);
  fcinfo->flinfo->fn_extra = description;
  return description;
}

// YYYYMMDD of a date, as the library takes it; -1, no real date, for one it cannot take.
int DateOf(DateADT date) {
  if (DATE_NOT_FINITE(date)) return -1;
  int year = 0;
  int month = 0;
  int day = 0;
  j2date(date + POSTGRES_EPOCH_JDATE, &year, &month, &day);
  if (year < 1 || year > 9999) return -1;
  return year * 10000 + month * 100 + day;
}

}  // namespace

// idquery(number text) -> idquery_answer
extern "C" PGDLLEXPORT Datum pg_idquery_answer(PG_FUNCTION_ARGS) {
  const TupleDesc description = AnswerDescription(fcinfo);
  const idquery_sql::Answer& answer = Answered(Utf8Of(PG_GETARG_TEXT_PP(0)));
  Datum values[idquery_sql::kFieldCount];
  bool nulls[idquery_sql::kFieldCount] = {};
  for (std::size_t i = 0; i < idquery_sql::kFieldCount; ++i) {
    const idq::TAnswerField& field = *idquery_sql::kFields[i];
    if (field.type == idq::TFieldType::Flag) {
      values[i] = BoolGetDatum(answer.Flag(field));
      continue;
    }
    const std::string_view shown = answer.Text(field);
    if (field.type == idq::TFieldType::Year || field.type == idq::TFieldType::Date) {
      // NULL for none; else the digits of a year, or a date's YYYY-MM-DD.
      nulls[i] = shown.empty();
      if (nulls[i]) continue;
      int digits[3] = {};
      for (std::size_t at = 0, part = 0; at < shown.size(); ++at) {
        if (shown[at] == '-') {
          ++part;
        } else {
          digits[part] = digits[part] * 10 + (shown[at] - '0');
        }
      }
      values[i] =
          field.type == idq::TFieldType::Year
              ? Int32GetDatum(digits[0])
              : DateADTGetDatum(date2j(digits[0], digits[1], digits[2]) - POSTGRES_EPOCH_JDATE);
      continue;
    }
    values[i] = PointerGetDatum(ServerText(shown));
  }
  PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(description, values, nulls)));
}

// idquery_valid(number text) -> boolean
extern "C" PGDLLEXPORT Datum pg_idquery_valid(PG_FUNCTION_ARGS) {
  PG_RETURN_BOOL(Answered(Utf8Of(PG_GETARG_TEXT_PP(0))).Valid());
}

// idquery_mask(text, keep_first, keep_last, mask_char, plausible_only) -> text
extern "C" PGDLLEXPORT Datum pg_idquery_mask(PG_FUNCTION_ARGS) {
  const std::string_view input = Utf8Of(PG_GETARG_TEXT_PP(0));
  const std::string_view maskChar = Utf8Of(PG_GETARG_TEXT_PP(3));
  char* masked = nullptr;
  char message[kMessageSize] = "";
  {
    const idquery_sql::TMasked result = idquery_sql::Mask(
        input, PG_GETARG_INT32(1), PG_GETARG_INT32(2), maskChar, PG_GETARG_BOOL(4));
    if (!result.error.empty()) {
      CopyMessage(message, result.error);
    } else {
      masked = CopyOut(result.text);
    }
  }
  if (message[0] != '\0') {
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("idquery_mask: %s", message)));
  }
  if (masked == nullptr) OutOfMemory();
  PG_RETURN_TEXT_P(ServerText(masked));
}

namespace {

struct TFoundRow {
  int start;
  int length;
  char* number;
  bool plausible;
};

}  // namespace

// idquery_find(text) -> TABLE(start integer, length integer, number text, plausible boolean)
extern "C" PGDLLEXPORT Datum pg_idquery_find(PG_FUNCTION_ARGS) {
  const std::string_view input = Utf8Of(PG_GETARG_TEXT_PP(0));
  InitMaterializedSRF(fcinfo, 0);
  auto* set = reinterpret_cast<ReturnSetInfo*>(fcinfo->resultinfo);
  TFoundRow* rows = nullptr;
  std::size_t count = 0;
  bool outOfMemory = false;
  {
    const auto found = idquery_sql::Find(input);
    if (!found) {
      outOfMemory = true;
    } else if (!found->empty()) {
      rows = static_cast<TFoundRow*>(
          palloc_extended(found->size() * sizeof(TFoundRow), MCXT_ALLOC_HUGE | MCXT_ALLOC_NO_OOM));
      outOfMemory = rows == nullptr;
      for (; !outOfMemory && count < found->size(); ++count) {
        const idquery_sql::TFound& f = (*found)[count];
        rows[count] = {static_cast<int>(f.start), static_cast<int>(f.length), CopyOut(f.number),
                       f.plausible};
        outOfMemory = rows[count].number == nullptr;
      }
    }
  }
  if (outOfMemory) OutOfMemory();
  for (std::size_t i = 0; i < count; ++i) {
    Datum values[] = {Int32GetDatum(rows[i].start), Int32GetDatum(rows[i].length),
                      PointerGetDatum(ServerText(rows[i].number)), BoolGetDatum(rows[i].plausible)};
    bool nulls[] = {false, false, false, false};
    tuplestore_putvalues(set->setResult, set->setDesc, values, nulls);
  }
  return static_cast<Datum>(0);
}

// idquery_make(n, region, born_from, born_to, sex, seed) -> SETOF text; a null argument after n
// takes its default, a null n makes nothing.
extern "C" PGDLLEXPORT Datum pg_idquery_make(PG_FUNCTION_ARGS) {
  InitMaterializedSRF(fcinfo, MAT_SRF_USE_EXPECTED_DESC);
  if (PG_ARGISNULL(0)) return static_cast<Datum>(0);
  auto* set = reinterpret_cast<ReturnSetInfo*>(fcinfo->resultinfo);
  idquery_sql::TMakeRequest request;
  request.count = PG_GETARG_INT64(0);
  if (!PG_ARGISNULL(1)) request.region = Utf8Of(PG_GETARG_TEXT_PP(1));
  if (!PG_ARGISNULL(2)) request.bornFrom = DateOf(PG_GETARG_DATEADT(2));
  if (!PG_ARGISNULL(3)) request.bornTo = DateOf(PG_GETARG_DATEADT(3));
  if (!PG_ARGISNULL(4)) request.sex = Utf8Of(PG_GETARG_TEXT_PP(4));
  if (!PG_ARGISNULL(5)) request.seed = static_cast<std::uint64_t>(PG_GETARG_INT64(5));
  char* numbers = nullptr;
  std::size_t count = 0;
  char message[kMessageSize] = "";
  {
    const idquery_sql::TMade made = idquery_sql::Make(request);
    if (!made.error.empty()) {
      CopyMessage(message, made.error);
    } else if (made.count != 0) {
      numbers = CopyOut({made.numbers.data(), made.numbers.size()});
      count = numbers != nullptr ? made.count : 0;
      if (numbers == nullptr) CopyMessage(message, "out of memory");
    }
  }
  if (message[0] != '\0') {
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("idquery_make: %s", message)));
  }
  for (std::size_t i = 0; i < count; ++i) {
    Datum value = PointerGetDatum(cstring_to_text_with_len(numbers + i * IDQUERY_MADE_NUMBER_SIZE,
                                                           IDQUERY_MADE_NUMBER_SIZE - 1));
    bool null = false;
    tuplestore_putvalues(set->setResult, set->setDesc, &value, &null);
  }
  return static_cast<Datum>(0);
}
