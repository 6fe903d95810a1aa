// The SQLite loadable extension: .load idquery_sqlite, or sqlite3_load_extension, gives the query
// as scalar functions. Each takes its text as SQLite gives it, in UTF-8 (an integer column reads
// as its digits); NULL in gives NULL out.

#include <sql/Answers.h>
#include <sqlite3ext.h>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

SQLITE_EXTENSION_INIT1

namespace {

// A function that reads today's date must not be taken for one of its arguments alone.
constexpr int kOfTheNumberAlone = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
constexpr int kReadsToday = SQLITE_UTF8 | SQLITE_INNOCUOUS;

std::string_view TextOf(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

bool AnyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  }
  return false;
}

void ResultText(sqlite3_context* context, std::string_view text) {
  sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Each function's own answer, reused row by row, and the field it gives.
struct TFunctionState {
  idquery_sql::Answer answer;
  const idq::TAnswerField* field;
};

void FreeState(void* state) { delete static_cast<TFunctionState*>(state); }

idquery_sql::Answer* Answered(sqlite3_context* context, sqlite3_value* number) {
  idquery_sql::Answer* answer = &static_cast<TFunctionState*>(sqlite3_user_data(context))->answer;
  if (!answer->Query(TextOf(number))) {
    sqlite3_result_error_nomem(context);
    return nullptr;
  }
  return answer;
}

void AnswerJson(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  try {
    if (const idquery_sql::Answer* answer = Answered(context, argv[0])) {
      ResultText(context, answer->Json());
      sqlite3_result_subtype(context, 'J');  // JSON, as json() marks it, for json_extract
    }
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

void AnswerField(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  const idq::TAnswerField& field = *static_cast<TFunctionState*>(sqlite3_user_data(context))->field;
  const idquery_sql::Answer* answer = Answered(context, argv[0]);
  if (answer == nullptr) return;
  if (field.type == idq::TFieldType::Flag) {
    return sqlite3_result_int(context, answer->Flag(field) ? 1 : 0);
  }
  const std::string_view text = answer->Text(field);
  const bool dateOrYear =
      field.type == idq::TFieldType::Date || field.type == idq::TFieldType::Year;
  if (dateOrYear && text.empty()) return sqlite3_result_null(context);
  if (field.type == idq::TFieldType::Year) {
    return sqlite3_result_int(context, std::stoi(std::string(text)));
  }
  ResultText(context, text);
}

// idquery_mask(text [, keep_first, keep_last [, mask_char [, plausible_only]]])
void Mask(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  const int keepFirst = argc > 1 ? sqlite3_value_int(argv[1]) : 6;
  const int keepLast = argc > 2 ? sqlite3_value_int(argv[2]) : 4;
  const std::string_view maskChar = argc > 3 ? TextOf(argv[3]) : "*";
  const bool plausibleOnly = argc > 4 && sqlite3_value_int(argv[4]) != 0;
  const idquery_sql::TMasked masked =
      idquery_sql::Mask(TextOf(argv[0]), keepFirst, keepLast, maskChar, plausibleOnly);
  if (!masked.error.empty()) {
    return sqlite3_result_error(context, ("idquery_mask: " + masked.error).c_str(), -1);
  }
  ResultText(context, masked.text);
}

// idquery_find(text): a JSON array of the numbers in the text, for json_each.
void Find(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  try {
    const auto found = idquery_sql::Find(TextOf(argv[0]));
    if (!found) return sqlite3_result_error_nomem(context);
    ResultText(context, idquery_sql::FoundJson(*found));
    sqlite3_result_subtype(context, 'J');
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

// The YYYYMMDD of a 'YYYY-MM-DD' text, or -1 (no real date) for anything else.
int DateOf(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return -1;
  int date = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 4 || i == 7) continue;
    if (text[i] < '0' || text[i] > '9') return -1;
    date = date * 10 + (text[i] - '0');
  }
  return date;
}

// idquery_make(n [, region [, born_from, born_to [, sex [, seed]]]]): a JSON array of n made
// numbers; NULL for an argument after n is its default.
void Make(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  const auto given = [&](int i) { return argc > i && sqlite3_value_type(argv[i]) != SQLITE_NULL; };
  idquery_sql::TMakeRequest request;
  request.count = sqlite3_value_int64(argv[0]);
  if (given(1)) request.region = TextOf(argv[1]);
  if (given(2)) request.bornFrom = DateOf(TextOf(argv[2]));
  if (given(3)) request.bornTo = DateOf(TextOf(argv[3]));
  if (given(4)) request.sex = TextOf(argv[4]);
  if (given(5)) request.seed = static_cast<std::uint64_t>(sqlite3_value_int64(argv[5]));
  try {
    const idquery_sql::TMade made = idquery_sql::Make(request);
    if (!made.error.empty()) {
      return sqlite3_result_error(context, ("idquery_make: " + made.error).c_str(), -1);
    }
    ResultText(context, idquery_sql::MadeJson(made));
    sqlite3_result_subtype(context, 'J');
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_idquerysqlite_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  const auto create = [db](const char* name, int args, int flags,
                           void (*call)(sqlite3_context*, int, sqlite3_value**),
                           const idq::TAnswerField* field) {
    TFunctionState* state = nullptr;
    try {
      state = new TFunctionState{{}, field};
    } catch (const std::bad_alloc&) {
      return SQLITE_NOMEM;
    }
    // SQLite frees the state with the function, also when it cannot be made.
    return sqlite3_create_function_v2(db, name, args, flags, state, call, nullptr, nullptr,
                                      FreeState);
  };
  int rc =
      create("idquery", 1, idquery_sql::kAnswerIsOfNumberAlone ? kOfTheNumberAlone : kReadsToday,
             AnswerJson, nullptr);
  const struct {
    const char* name;
    int args;
    int flags;
    void (*call)(sqlite3_context*, int, sqlite3_value**);
  } functions[] = {
      {"idquery_mask", -1, kReadsToday, Mask},  // with plausible_only
      {"idquery_find", 1, kReadsToday, Find},   // says which are plausible
      {"idquery_make", -1, SQLITE_UTF8, Make},  // random without a seed; born until today
  };
  for (const auto& f : functions) {
    if (rc == SQLITE_OK) rc = create(f.name, f.args, f.flags, f.call, nullptr);
  }
  // idquery_province(text), idquery_check_passed(text), idquery_valid(text) and so on: one for
  // each field but the input, named after it.
  for (const idq::TAnswerField* field : idquery_sql::kFields) {
    if (rc != SQLITE_OK) break;
    if (field->type == idq::TFieldType::Input) continue;
    const std::string name = "idquery_" + std::string(field->name);
    rc = create(name.c_str(), 1,
                (field->traits & idq::kTodayTrait) != 0 ? kReadsToday : kOfTheNumberAlone,
                AnswerField, field);
  }
  if (rc != SQLITE_OK && error != nullptr) {
    *error = sqlite3_mprintf("idquery: cannot register its functions: %s", sqlite3_errstr(rc));
  }
  return rc;
}
