// What JavaScript calls beside the C interface: many queries answered in one call, their
// answers written one after another into one area, so that a batch crosses between JavaScript
// and WebAssembly a few times, not once for every text. The fields are those of idquery-cli's
// JSON, in its order, from the one table of fields (core/Answer.h). GBK input gives GBK bytes.
// UTF-8 input gives UTF-16 texts, which JavaScript reads as one string; since most texts recur
// (a province, a date, 成功), each distinct text is converted and written once and then named by
// its number, and JavaScript keeps one string for it.

#include <core/Answer.h>
#include <data/BuiltInCodes.h>
#include <data/BuiltInTable.h>
#include <emscripten/emscripten.h>
#include <idquery/idquery.h>
#include <malloc.h>
#include <platform/CodePage.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using idq::kAnswerFields;
using idq::TAnswerField;
using idq::TFieldType;

// The fields JavaScript is given: those of the JSON, but the input, which it already holds.
constexpr bool IsGiven(const TAnswerField& field) {
  return (field.faces & idq::kJsonFace) != 0 && field.type != TFieldType::Input;
}

// The most distinct texts named by number, so that memory stays bounded whatever is queried;
// a text beyond them is written out each time, as kWrittenOut.
constexpr std::uint32_t kMaxKnownTexts = 1u << 16;
constexpr std::uint32_t kWrittenOut = 0xFFFFFFFF;

// Where JavaScript finds the answers of the last call, each a 32-bit word of memory.
struct TAnswers {
  std::uint32_t texts = 0;    // address of the GBK bytes, or of the UTF-16 units of new texts
  std::uint32_t lengths = 0;  // UTF-8: address of each new text's length in units
  std::uint32_t fields = 0;   // address of a word for each given field of each number: a text's
                              // number (UTF-8) or length (GBK), or 1 or 0 for a flag or colour
  std::uint32_t status = IDQUERY_OK;
};

// One area for the numbers handed in and one for the answers, reused by every call: the module
// runs on one thread, and its memory stays that of the largest batch.
struct TArea {
  std::string input;
  std::vector<std::uint32_t> sizes;
  std::u16string units;
  std::string bytes;
  std::vector<std::uint32_t> lengths;
  std::vector<std::uint32_t> fields;
  std::unordered_map<std::string, std::uint32_t> known;  // GBK text to its number
  std::string key;
  std::string gbk;
  std::string names;
  TAnswers answers;
};

TArea& Area() {
  static TArea area;
  return area;
}

template <typename T>
std::uint32_t Address(const T* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

void WriteOut(TArea& area, std::string_view gbk) {
  const std::size_t before = area.units.size();
  if (idq::IsAscii(gbk)) {
    area.units.append(gbk.begin(), gbk.end());
  } else {
    area.units += idq::GbkToUtf16(gbk);
  }
  area.lengths.push_back(static_cast<std::uint32_t>(area.units.size() - before));
}

// Names one text of an answer to a string, the query's GBK, by its number when JavaScript has
// it, else written out as UTF-16 (and numbered, while there is room): only a new text is
// converted. A number's own digits (an upgraded number) are always written out: they seldom
// recur, and would fill the room that recurring texts need.
void PutTextForString(TArea& area, std::string_view gbk, bool digits) {
  if (digits && !gbk.empty()) {
    area.fields.push_back(kWrittenOut);
    WriteOut(area, gbk);
    return;
  }
  area.key.assign(gbk);
  const auto found = area.known.find(area.key);
  if (found != area.known.end()) {
    area.fields.push_back(found->second);
    return;
  }
  std::uint32_t number = kWrittenOut;
  if (area.known.size() < kMaxKnownTexts) {
    number = static_cast<std::uint32_t>(area.known.size());
    area.known.emplace(area.key, number);
  }
  area.fields.push_back(number);
  WriteOut(area, gbk);
}

void Answer(TArea& area, std::string_view number, int encoding) {
  // The input as the library reads it: UTF-8 converted to GBK as the window converts typed text.
  std::string_view gbk = number;
  if (encoding == IDQUERY_UTF8 && !idq::IsAscii(number)) {
    area.gbk = idq::Utf8ToGbk(number);
    gbk = area.gbk;
  }
  const idq::TAnswer answer = idq::AnswerIdNumber(gbk, idq::BuiltInDivisionTable(),
                                                  &idq::BuiltInCodeHistory(), idq::Today());
  for (const TAnswerField& field : kAnswerFields) {
    if (!IsGiven(field)) continue;
    const idq::TFieldValue value = field.value(answer);
    if (field.type == TFieldType::Flag || field.type == TFieldType::Color) {
      area.fields.push_back(value.yes ? 1 : 0);
    } else if (encoding == IDQUERY_GBK) {
      area.bytes.append(value.text);
      area.fields.push_back(static_cast<std::uint32_t>(value.text.size()));
    } else {
      PutTextForString(area, value.text, (field.traits & idq::kDigitsTrait) != 0);
    }
  }
}

}  // namespace

extern "C" {

// The given fields, one a line: the name, a tab and the type (T text, F flag, C colour, and the
// ASCII texts W word, D date and Y year).
EMSCRIPTEN_KEEPALIVE const char* idquery_js_fields() {
  std::string& names = Area().names;
  if (names.empty()) {
    for (const TAnswerField& field : kAnswerFields) {
      if (!IsGiven(field)) continue;
      const char type = field.type == TFieldType::Text    ? 'T'
                        : field.type == TFieldType::Flag  ? 'F'
                        : field.type == TFieldType::Color ? 'C'
                        : field.type == TFieldType::Word  ? 'W'
                        : field.type == TFieldType::Date  ? 'D'
                                                          : 'Y';
      names.append(field.name).append(1, '\t').append(1, type).append(1, '\n');
    }
  }
  return names.c_str();
}

// Room for `count` numbers of `bytes` bytes in all: JavaScript writes them there, then their
// sizes at idquery_js_sizes().
EMSCRIPTEN_KEEPALIVE char* idquery_js_input(std::uint32_t bytes, std::uint32_t count) {
  TArea& area = Area();
  area.input.resize(bytes);
  area.sizes.resize(count);
  return area.input.data();
}

EMSCRIPTEN_KEEPALIVE std::uint32_t* idquery_js_sizes() { return Area().sizes.data(); }

// Queries the numbers written to the input area, in `encoding` in and out.
EMSCRIPTEN_KEEPALIVE const TAnswers* idquery_js_query(int encoding) {
  TArea& area = Area();
  area.units.clear();
  area.bytes.clear();
  area.lengths.clear();
  area.fields.clear();
  area.answers = {};
  if (encoding != IDQUERY_UTF8 && encoding != IDQUERY_GBK) {
    area.answers.status = IDQUERY_ERROR_INVALID_ARGUMENT;
    return &area.answers;
  }
  std::size_t at = 0;
  for (std::uint32_t size : area.sizes) {
    Answer(area, std::string_view(area.input.data() + at, size), encoding);
    at += size;
  }
  area.answers.texts =
      encoding == IDQUERY_GBK ? Address(area.bytes.data()) : Address(area.units.data());
  area.answers.lengths = Address(area.lengths.data());
  area.answers.fields = Address(area.fields.data());
  return &area.answers;
}

// Bytes of the heap in use, for the tests to see that nothing is left behind.
EMSCRIPTEN_KEEPALIVE std::uint32_t idquery_js_heap_in_use() {
  return static_cast<std::uint32_t>(mallinfo().uordblks);
}

}  // extern "C"
