// What JavaScript calls beside the C interface: many queries answered in one call, their texts
// written one after another into one area, so that a batch crosses between JavaScript and
// WebAssembly a few times, not once for every text. GBK input gives GBK bytes. UTF-8 input gives
// UTF-16 texts, which JavaScript reads as one string; since most texts recur (a province, a
// date, 成功), each distinct text is converted and written once and then named by its number,
// and JavaScript keeps one string for it.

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

// The texts of a result after its input, which JavaScript already holds.
constexpr int kFirstAnswerField = IDQUERY_FIELD_INPUT + 1;
// The most distinct texts named by number, so that memory stays bounded whatever is queried;
// a text beyond them is written out each time, as kWrittenOut.
constexpr std::uint32_t kMaxKnownTexts = 1u << 16;
constexpr std::uint32_t kWrittenOut = 0xFFFFFFFF;

// Where JavaScript finds the answers of the last call, each a 32-bit word of memory.
struct TAnswers {
  std::uint32_t texts = 0;    // address of the GBK bytes, or of the UTF-16 units of new texts
  std::uint32_t lengths = 0;  // address of each GBK text's length, or of each new text's
  std::uint32_t fields = 0;   // UTF-8: address of each field's text number, or kWrittenOut
  std::uint32_t passed = 0;   // address of a byte per number, 1 when its check passed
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
  std::vector<std::uint8_t> passed;
  std::unordered_map<std::string, std::uint32_t> known;  // GBK text to its number
  std::string key;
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

// Names one text of an answer to a string, the query's GBK, by its number when JavaScript has
// it, else written out as UTF-16 (and numbered, while there is room): only a new text is
// converted.
void PutTextForString(TArea& area, std::string_view gbk) {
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
  const std::u16string units = idq::GbkToUtf16(gbk);
  area.units += units;
  area.lengths.push_back(static_cast<std::uint32_t>(units.size()));
}

}  // namespace

extern "C" {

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
  area.passed.clear();
  area.answers = {};
  idquery_result* result = idquery_result_new();
  if (result == nullptr) {
    area.answers.status = IDQUERY_ERROR_OUT_OF_MEMORY;
    return &area.answers;
  }
  try {
    std::size_t at = 0;
    for (std::uint32_t size : area.sizes) {
      const idquery_status status =
          idquery_query(result, area.input.data() + at, size, encoding, IDQUERY_GBK);
      at += size;
      if (status != IDQUERY_OK) {
        area.answers.status = status;
        break;
      }
      area.passed.push_back(static_cast<std::uint8_t>(idquery_result_check_passed(result)));
      for (int field = kFirstAnswerField; field < IDQUERY_FIELD_COUNT; ++field) {
        std::size_t length = 0;
        const char* text = idquery_result_text(result, field, &length);
        if (encoding == IDQUERY_GBK) {
          area.bytes.append(text, length);
          area.lengths.push_back(static_cast<std::uint32_t>(length));
        } else {
          PutTextForString(area, std::string_view(text, length));
        }
      }
    }
  } catch (const std::bad_alloc&) {
    area.answers.status = IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  idquery_result_free(result);
  area.answers.texts =
      encoding == IDQUERY_GBK ? Address(area.bytes.data()) : Address(area.units.data());
  area.answers.lengths = Address(area.lengths.data());
  area.answers.fields = Address(area.fields.data());
  area.answers.passed = Address(area.passed.data());
  return &area.answers;
}

// The fields a result has after its input, for JavaScript to check its names against.
EMSCRIPTEN_KEEPALIVE int idquery_js_answer_fields() {
  return IDQUERY_FIELD_COUNT - kFirstAnswerField;
}

// Bytes of the heap in use, for the tests to see that nothing is left behind.
EMSCRIPTEN_KEEPALIVE std::uint32_t idquery_js_heap_in_use() {
  return static_cast<std::uint32_t>(mallinfo().uordblks);
}

}  // extern "C"
