// Finding and masking numbers on arbitrary bytes, in either encoding, through the C library: the
// masked copy equals the input outside the spans found, every span is masked (no digit is left
// in it when nothing is kept), no span touches an ASCII letter or digit after it (or, in UTF-8,
// before it), a masked copy holds no number left to find, and the spans are those of the text
// read the slow way, as a list of characters; a copy with the spans of a least confidence
// replaced by a label differs from the text in those spans alone; a pseudonymised copy too, and
// holds a number where each span was, passing its check.

#include <idquery/idquery.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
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

  // Replaced where sure enough, and as it was elsewhere: the copy is the text with each span of
  // at least that confidence replaced.
  const int least = (data[0] >> 2) % 3;
  const std::string_view label = "[id]";
  std::string expected;
  outside = 0;
  for (const idquery_span& span : spans) {
    const int confidence = idquery_span_confidence(text.data(), text.size(), encoding, &span);
    FUZZ_CHECK(confidence >= IDQUERY_CONFIDENCE_LOW && confidence <= IDQUERY_CONFIDENCE_HIGH);
    FUZZ_CHECK(span.plausible == 0 || confidence != IDQUERY_CONFIDENCE_LOW);
    if (confidence < least) continue;
    expected.append(text.substr(outside, span.offset - outside));
    expected.append(label);
    outside = span.offset + span.size;
  }
  expected.append(text.substr(outside));
  std::size_t replacedSize = 0;
  std::string replaced(expected.size() + 1, '\0');
  FUZZ_CHECK(idquery_mask_with(text.data(), text.size(), encoding, spaced, least, 6, 4, '*',
                               label.data(), label.size(), replaced.data(), replaced.size(),
                               &replacedSize) == IDQUERY_OK);
  FUZZ_CHECK(replacedSize == expected.size() &&
             std::string_view(replaced.data(), replacedSize) == expected);

  // Pseudonymised, with the region and the year kept as the first byte chooses.
  static idquery_pseudonym_key* const key = [] {
    idquery_pseudonym_key* made = nullptr;
    FUZZ_CHECK(idquery_pseudonym_key_new("the fuzzer's key, 16 bytes or more", 34, &made) ==
               IDQUERY_OK);
    return made;
  }();
  static idquery_result* const result = idquery_result_new();
  const int keep = (data[0] >> 4) & 3;
  std::string pseudonymised(text.size() + 1, '\0');
  FUZZ_CHECK(idquery_pseudonymize(key, text.data(), text.size(), encoding, spaced, 0, keep,
                                  pseudonymised.data(), pseudonymised.size(),
                                  nullptr) == IDQUERY_OK);
  pseudonymised.pop_back();
  std::vector<idquery_found> surrogates(spans.size() + 1);
  FUZZ_CHECK(idquery_find_numbers(pseudonymised.data(), pseudonymised.size(), encoding, spaced,
                                  surrogates.data(), surrogates.size(), &count) == IDQUERY_OK);
  FUZZ_CHECK(count == spans.size());
  outside = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const idquery_span& span = surrogates[i].span;
    FUZZ_CHECK(span.offset == spans[i].offset && span.size == spans[i].size);
    FUZZ_CHECK(pseudonymised.compare(outside, span.offset - outside, text, outside,
                                     span.offset - outside) == 0);
    outside = span.offset + span.size;
    FUZZ_CHECK(idquery_query(result, surrogates[i].number, std::strlen(surrogates[i].number),
                             IDQUERY_UTF8, IDQUERY_UTF8) == IDQUERY_OK);
    FUZZ_CHECK(idquery_result_check_passed(result) == 1);
    // A kept region may name no province; one of the table's always does.
    FUZZ_CHECK((keep & IDQUERY_PSEUDONYM_KEEP_REGION) != 0 || span.plausible == 1);
  }
  FUZZ_CHECK(pseudonymised.compare(outside, std::string::npos, text, outside) == 0);

  if (spaced == 0) {
    std::size_t left = 0;
    FUZZ_CHECK(idquery_find(masked.data(), masked.size(), encoding, 0, nullptr, 0, &left) ==
               IDQUERY_OK);
    FUZZ_CHECK(left == 0);
  }
  return 0;
}
