// Finding and masking numbers on arbitrary bytes, in either encoding, through the C library: the
// masked copy equals the input outside the spans found, every span is masked (no digit is left
// in it when nothing is kept), no span touches an ASCII letter or digit after it (or, in UTF-8,
// before it), a masked copy holds no number left to find, and the spans are those of the text
// read the slow way, as a list of characters.

#include <idquery/idquery.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CharacterListFinder.h"
#include "FuzzCheck.h"

namespace {

bool IsAsciiWord(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the encoding and whether spaced groups are found.
  const int encoding = (data[0] & 1) != 0 ? IDQUERY_GBK : IDQUERY_UTF8;
  const int spaced = (data[0] & 2) != 0 ? IDQUERY_FIND_SPACED : 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::size_t count = 0;
  const idquery_status counted =
      idquery_find(text.data(), text.size(), encoding, spaced, nullptr, 0, &count);
  FUZZ_CHECK(counted == (count == 0 ? IDQUERY_OK : IDQUERY_ERROR_BUFFER_TOO_SMALL));
  std::vector<idquery_span> spans(count);
  FUZZ_CHECK(idquery_find(text.data(), text.size(), encoding, spaced, spans.data(), count,
                          &count) == IDQUERY_OK);
  FUZZ_CHECK(count == spans.size());
  const std::vector<idq::TFoundNumber> listed = idq::test::FindNumbersInCharacterList(
      text,
      {encoding == IDQUERY_GBK ? idq::TTextEncoding::Gbk : idq::TTextEncoding::Utf8, spaced != 0});
  FUZZ_CHECK(listed.size() == spans.size());
  std::vector<idquery_found> numbers(count);
  FUZZ_CHECK(idquery_find_numbers(text.data(), text.size(), encoding, spaced, numbers.data(), count,
                                  &count) == IDQUERY_OK);
  FUZZ_CHECK(count == spans.size());
  for (std::size_t i = 0; i < spans.size(); ++i) {
    FUZZ_CHECK(spans[i].offset == listed[i].offset && spans[i].size == listed[i].length);
    const idquery_span& span = numbers[i].span;
    FUZZ_CHECK(span.offset == spans[i].offset && span.size == spans[i].size &&
               span.plausible == spans[i].plausible);
    FUZZ_CHECK(numbers[i].column == listed[i].column && numbers[i].number == listed[i].number);
  }

  std::string masked(text.size() + 1, '\0');
  FUZZ_CHECK(idquery_mask(text.data(), text.size(), encoding, spaced | IDQUERY_MASK_ALL, 0, 0, '*',
                          masked.data(), masked.size()) == IDQUERY_OK);
  masked.pop_back();
  FUZZ_CHECK(masked.size() == text.size());

  std::size_t outside = 0;  // the end of the last span
  for (const idquery_span& span : spans) {
    FUZZ_CHECK(span.offset >= outside && span.size >= 15 && span.offset + span.size <= text.size());
    FUZZ_CHECK(
        masked.compare(outside, span.offset - outside, text, outside, span.offset - outside) == 0);
    const std::string_view inSpan = std::string_view(masked).substr(span.offset, span.size);
    for (char c : inSpan) FUZZ_CHECK(c < '0' || c > '9');
    FUZZ_CHECK(inSpan != text.substr(span.offset, span.size));
    const std::size_t end = span.offset + span.size;
    FUZZ_CHECK(end == text.size() || !IsAsciiWord(text[end]));
    if (encoding == IDQUERY_UTF8) {
      FUZZ_CHECK(span.offset == 0 || !IsAsciiWord(text[span.offset - 1]));
    }
    outside = end;
  }
  FUZZ_CHECK(masked.compare(outside, std::string::npos, text, outside) == 0);

  if (spaced == 0) {
    std::size_t left = 0;
    FUZZ_CHECK(idquery_find(masked.data(), masked.size(), encoding, 0, nullptr, 0, &left) ==
               IDQUERY_OK);
    FUZZ_CHECK(left == 0);
  }
  return 0;
}
