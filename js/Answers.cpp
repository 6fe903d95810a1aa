// What JavaScript calls beside the C interface: many queries answered in one call, their texts
// written one after another into one area, so that a batch crosses between JavaScript and
// WebAssembly a few times, not once for every text. UTF-8 input gives UTF-16 texts, which
// JavaScript reads as one string and slices; GBK input gives GBK bytes.

#include <emscripten/emscripten.h>
#include <idquery/idquery.h>
#include <malloc.h>
#include <platform/CodePage.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The texts of a result after its input, which JavaScript already holds.
constexpr int kFirstAnswerField = IDQUERY_FIELD_INPUT + 1;

// Where JavaScript finds the answers of the last call, each a 32-bit word of memory.
struct TAnswers {
  std::uint32_t texts = 0;    // address of the UTF-16 units or GBK bytes, field by field
  std::uint32_t lengths = 0;  // address of each text's length, in units or bytes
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
  std::vector<std::uint8_t> passed;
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
          idquery_query(result, area.input.data() + at, size, encoding, encoding);
      at += size;
      if (status != IDQUERY_OK) {
        area.answers.status = status;
        break;
      }
      area.passed.push_back(static_cast<std::uint8_t>(idquery_result_check_passed(result)));
      for (int field = kFirstAnswerField; field < IDQUERY_FIELD_COUNT; ++field) {
        std::size_t length = 0;
        const char* text = idquery_result_text(result, field, &length);
        const std::size_t before = encoding == IDQUERY_GBK ? area.bytes.size() : area.units.size();
        if (encoding == IDQUERY_GBK) {
          area.bytes.append(text, length);
        } else {
          idq::AppendUtf8AsUtf16(std::string_view(text, length), area.units);
        }
        const std::size_t after = encoding == IDQUERY_GBK ? area.bytes.size() : area.units.size();
        area.lengths.push_back(static_cast<std::uint32_t>(after - before));
      }
    }
  } catch (const std::bad_alloc&) {
    area.answers.status = IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  idquery_result_free(result);
  area.answers.texts =
      encoding == IDQUERY_GBK ? Address(area.bytes.data()) : Address(area.units.data());
  area.answers.lengths = Address(area.lengths.data());
  area.answers.passed = Address(area.passed.data());
  return &area.answers;
}

// The fields a result has after its input, for JavaScript to check its names against.
EMSCRIPTEN_KEEPALIVE int idquery_js_answer_fields() {
  return IDQUERY_FIELD_COUNT - kFirstAnswerField;
}

// Gives the areas' memory back, after a batch much larger than those that follow.
EMSCRIPTEN_KEEPALIVE void idquery_js_release() { Area() = TArea{}; }

// Bytes of the heap in use, for the tests to see that nothing is left behind.
EMSCRIPTEN_KEEPALIVE std::uint32_t idquery_js_heap_in_use() {
  return static_cast<std::uint32_t>(mallinfo().uordblks);
}

}  // extern "C"
