// MariaDB's loadable functions (CREATE FUNCTION ... SONAME 'idquery_mysql.so'). Each call's
// state (its answer and the text it returns) lives in UDF_INIT::ptr from _init to _deinit. The
// server hands over an argument's bytes as its column holds them, without saying in which
// character set: a number is read as UTF-8, and a gbk column is given as CONVERT(col USING
// utf8mb4). Texts come back in UTF-8. The mask function is idquery_masked, as the library's own
// exported idquery_mask takes that name in the server's symbol look-up.

#include <mysql.h>
#include <sql/Answers.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

struct TCall {
  idquery_sql::Answer answer;
  std::string text;  // the text last returned
};

std::string_view Arg(const UDF_ARGS* args, unsigned i) { return {args->args[i], args->lengths[i]}; }

// Checks the argument count against `types` (S a string, I an integer, one letter for each
// argument it may take; all but the last `optional` are required), asks the server for each
// argument as that type, and makes the call's state; false with a message for the server.
bool Init(UDF_INIT* init, UDF_ARGS* args, char* message, const char* name, std::string_view types,
          unsigned optional) {
  if (args->arg_count > types.size() || args->arg_count + optional < types.size()) {
    if (optional == 0) {
      std::snprintf(message, MYSQL_ERRMSG_SIZE, "%s takes one argument", name);
    } else {
      std::snprintf(message, MYSQL_ERRMSG_SIZE, "%s takes %zu to %zu arguments", name,
                    types.size() - optional, types.size());
    }
    return false;
  }
  for (unsigned i = 0; i < args->arg_count; ++i) {
    args->arg_type[i] = types[i] == 'S' ? STRING_RESULT : INT_RESULT;
  }
  init->maybe_null = 1;
  init->const_item = 0;
  init->max_length = 65535;
  init->ptr = reinterpret_cast<char*>(new (std::nothrow) TCall);
  if (init->ptr == nullptr) {
    std::snprintf(message, MYSQL_ERRMSG_SIZE, "%s: out of memory", name);
    return false;
  }
  return true;
}

void Deinit(UDF_INIT* init) { delete reinterpret_cast<TCall*>(init->ptr); }

TCall& CallOf(UDF_INIT* init) { return *reinterpret_cast<TCall*>(init->ptr); }

// The call's text as the function's result.
char* Return(TCall& call, unsigned long* length) {
  *length = call.text.size();
  return call.text.data();
}

// A text field of the answer to the first argument.
char* FieldText(UDF_INIT* init, UDF_ARGS* args, unsigned long* length, char* isNull, char* error,
                const idq::TAnswerField& field) {
  if (args->args[0] == nullptr) {
    *isNull = 1;
    return nullptr;
  }
  TCall& call = CallOf(init);
  try {
    if (!call.answer.Query(Arg(args, 0))) throw std::bad_alloc();
    call.text.assign(call.answer.Text(field));
  } catch (const std::bad_alloc&) {
    *error = 1;
    return nullptr;
  }
  return Return(call, length);
}

// The text masked as the arguments after it ask; an argument not known (null) takes its default.
idquery_sql::TMasked MaskOf(const UDF_ARGS* args, std::string_view text) {
  const auto given = [args](unsigned i) { return i < args->arg_count && args->args[i] != nullptr; };
  const auto integer = [&](unsigned i, int otherwise) {
    if (!given(i)) return otherwise;
    const long long value = *reinterpret_cast<const long long*>(args->args[i]);
    // The library takes an int: a count beyond any text's length keeps it all.
    return value < 0 ? -1 : value > 1 << 30 ? 1 << 30 : static_cast<int>(value);
  };
  return idquery_sql::Mask(text, integer(1, 6), integer(2, 4), given(3) ? Arg(args, 3) : "*",
                           integer(4, 0) != 0);
}

const idq::TAnswerField& Named(std::string_view name) { return *idquery_sql::FieldNamed(name); }

}  // namespace

// What the server looks up; everything else stays hidden.
#define UDF_API __attribute__((visibility("default")))

extern "C" {

// idquery(number) RETURNS STRING: the answer as JSON, for JSON_EXTRACT and JSON_VALUE.
UDF_API my_bool idquery_init(UDF_INIT* init, UDF_ARGS* args, char* message) {
  return !Init(init, args, message, "idquery", "S", 0);
}
UDF_API void idquery_deinit(UDF_INIT* init) { Deinit(init); }
UDF_API char* idquery(UDF_INIT* init, UDF_ARGS* args, char*, unsigned long* length, char* isNull,
                      char* error) {
  if (args->args[0] == nullptr) {
    *isNull = 1;
    return nullptr;
  }
  TCall& call = CallOf(init);
  try {
    if (!call.answer.Query(Arg(args, 0))) throw std::bad_alloc();
    call.text = call.answer.Json();
  } catch (const std::bad_alloc&) {
    *error = 1;
    return nullptr;
  }
  return Return(call, length);
}

// idquery_valid(number) RETURNS INTEGER: the answer's valid, 1 or 0.
UDF_API my_bool idquery_valid_init(UDF_INIT* init, UDF_ARGS* args, char* message) {
  return !Init(init, args, message, "idquery_valid", "S", 0);
}
UDF_API void idquery_valid_deinit(UDF_INIT* init) { Deinit(init); }
UDF_API long long idquery_valid(UDF_INIT* init, UDF_ARGS* args, char* isNull, char* error) {
  if (args->args[0] == nullptr) {
    *isNull = 1;
    return 0;
  }
  TCall& call = CallOf(init);
  if (!call.answer.Query(Arg(args, 0))) {
    *error = 1;
    return 0;
  }
  return call.answer.Valid() ? 1 : 0;
}

// idquery_province(number), idquery_locality(number) RETURNS STRING: a text field of the answer.
// The server looks each function up by its name, so each field has three of its own.
#define IDQUERY_FIELD_FUNCTION(field)                                                         \
  UDF_API my_bool idquery_##field##_init(UDF_INIT* init, UDF_ARGS* args, char* message) {     \
    return !Init(init, args, message, "idquery_" #field, "S", 0);                             \
  }                                                                                           \
  UDF_API void idquery_##field##_deinit(UDF_INIT* init) { Deinit(init); }                     \
  UDF_API char* idquery_##field(UDF_INIT* init, UDF_ARGS* args, char*, unsigned long* length, \
                                char* isNull, char* error) {                                  \
    return FieldText(init, args, length, isNull, error, Named(#field));                       \
  }
IDQUERY_FIELD_FUNCTION(province)
IDQUERY_FIELD_FUNCTION(locality)

// idquery_masked(text [, keep_first [, keep_last [, mask_char [, plausible_only]]]]) RETURNS
// STRING: the text with every number (every plausible one, with plausible_only) masked.
UDF_API my_bool idquery_masked_init(UDF_INIT* init, UDF_ARGS* args, char* message) {
  if (!Init(init, args, message, "idquery_masked", "SIISI", 4)) return 1;
  // Constant arguments are known now: a bad one is an error of the statement.
  const idquery_sql::TMasked masked = MaskOf(args, "");
  if (!masked.error.empty()) {
    Deinit(init);
    // The server names the function, and keeps 80 characters of what follows.
    std::snprintf(message, MYSQL_ERRMSG_SIZE, "%s", masked.error.c_str());
    return 1;
  }
  return 0;
}
UDF_API void idquery_masked_deinit(UDF_INIT* init) { Deinit(init); }
UDF_API char* idquery_masked(UDF_INIT* init, UDF_ARGS* args, char*, unsigned long* length,
                             char* isNull, char* error) {
  for (unsigned i = 0; i < args->arg_count; ++i) {
    if (args->args[i] == nullptr) {
      *isNull = 1;
      return nullptr;
    }
  }
  TCall& call = CallOf(init);
  try {
    idquery_sql::TMasked masked = MaskOf(args, Arg(args, 0));
    if (!masked.error.empty()) {
      *error = 1;
      return nullptr;
    }
    call.text = std::move(masked.text);
  } catch (const std::bad_alloc&) {
    *error = 1;
    return nullptr;
  }
  return Return(call, length);
}

}  // extern "C"
