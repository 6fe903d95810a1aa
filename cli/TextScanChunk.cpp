/*
 * Scans one part of an input line by line, giving records of its numbers or a masked copy. Scan
 * resets the chunk's results and walks its lines; ScanLine has FindNumbers call back with the
 * numbers, drops those the settings rule out, and appends a record or the hidden form to the
 * output. What a part needs to know of the text before it comes in the chunk's own fields. The
 * scratch strings and the writer are reused from line to line, so one scanner must not scan two
 * parts at once.
 */
#include "TextScanChunk.h"

#include <core/Answer.h>
#include <core/Confidence.h>
#include <core/NumberValidity.h>
#include <data/BuiltInCodes.h>
#include <platform/CodePage.h>

#include <utility>

#include "UnicodeForms.h"

namespace idq {
// Keeps references to the settings and the table, so both must outlive the scanner.
TChunkScanner::TChunkScanner(const TSettings& settings, const TDivisionTable& table,
                             TCivilDate today, std::string_view key,
                             std::span<const std::string> regions)
    : settings_(settings),
      table_(table),
      today_(today),
      writer_(settings.format, settings.encoding, settings.spreadsheet, settings.delimiter,
              settings.fields) {
  if (!key.empty()) pseudonymizer_.emplace(key, regions, today, settings.surrogate);
}

void TChunkScanner::Scan(TScanChunk& chunk, const TScanInput& input) {
  chunk.output.clear();
  chunk.invalid.clear();
  chunk.found = 0;
  chunk.lineEnds = 0;
  TPlace place{chunk.line, chunk.offset, chunk.column, chunk.inWord, chunk.before};
  for (std::string_view text = chunk.text; !text.empty();) {
    const std::size_t end = text.find('\n');
    const std::string_view line = end == std::string_view::npos ? text : text.substr(0, end + 1);
    ScanLine(line, place, input, chunk);
    chunk.lineEnds += line.back() == '\n' ? 1 : 0;
    text.remove_prefix(line.size());
    // Records tell offsets in the input's own bytes, so a UTF-16 line, held here as UTF-8, is
    // measured as UTF-16. Masking uses no offsets.
    if (settings_.mode == TMode::Find) place.offset += input.utf16 ? Utf16Size(line) : line.size();
    // Only the part's first line can continue one from the part before; later lines start at
    // column 0 with nothing in front.
    place = {place.line + 1, place.offset, 0, false, {}};
  }
}

// The result may be a view of window_, so it holds only until the next call.
std::string_view TChunkScanner::KeywordWindow(std::string_view text, std::size_t offset,
                                              const TPlace& place) {
  if (place.before.empty() || offset >= kKeywordWindowBytes) return text.substr(0, offset);
  window_.assign(place.before);
  window_.append(text.substr(0, offset));
  return window_;
}

void TChunkScanner::ScanLine(std::string_view text, const TPlace& place, const TScanInput& input,
                             TScanChunk& chunk) {
  // UTF-16 is valid by its reading: a lone surrogate is a character of its own.
  if (!input.utf16 && !IsValidText(text, input.options.encoding))
    chunk.invalid.push_back({place.line, chunk.output.size()});
  const bool masking = settings_.mode == TMode::Mask;
  // UTF-16 is masked as UTF-8, then written back.
  std::string& masked = input.utf16 ? masked_ : chunk.output;
  std::size_t copied = 0;  // bytes of the text already masked
  // A UTF-16 offset is counted on from the last number's, which comes before it: counting from
  // the line's start at every number would take time of the square of a long line.
  std::size_t counted = 0;
  std::size_t countedUtf16 = 0;
  // Offsets must be asked for in ascending order. After two three-byte characters, a number at
  // UTF-8 offset 6 is at UTF-16 offset 4; one 19 ASCII bytes further on adds 38, giving 42.
  const auto utf16Offset = [&](std::size_t offset) {
    countedUtf16 += Utf16Size(text.substr(counted, offset - counted));
    counted = offset;
    return countedUtf16;
  };
  FindNumbers(text, input.options, [&](const TFoundNumber& found) {
    if (place.inWord && found.offset == 0) return;  // the end of a longer run
    // A number dropped by a return here leaves `copied` where it was, so when masking it is copied
    // unchanged with the text around it.
    const bool plausible = IsValidNumber(found.number, BuiltInCodeHistory(), today_);
    if (settings_.plausibleOnly && !plausible) return;
    const TConfidence confidence =
        ConfidenceOf(KeywordWindow(text, found.offset, place), plausible, input.options.encoding);
    if (confidence < settings_.minConfidence) return;
    ++chunk.found;
    const std::string_view written = text.substr(found.offset, found.length);
    if (masking) {
      masked.append(text.substr(copied, found.offset - copied));
      AppendHidden(masked, found, written, input);
      copied = found.offset + found.length;
      return;
    }
    const std::size_t offset =
        place.offset + (input.utf16 ? utf16Offset(found.offset) : found.offset);
    std::string candidate(written);
    // Masking works on the input's encoding, so it comes before the conversion to GBK. The answer
    // is left out of a redacted record too.
    if (settings_.redact) {
      candidate.clear();
      AppendMasked(candidate, written, input.options.encoding, settings_.mask);
    }
    // UTF-16 is read as UTF-8, which GBK output converts.
    if (input.utf16 && settings_.encoding == TEncoding::Gbk) candidate = Utf8ToGbk(candidate);
    const TFoundRecord record{.file = input.name,
                              .line = place.line,
                              .offset = offset,
                              .end = offset + (input.utf16 ? Utf16Size(written) : written.size()),
                              .column = place.column + found.column + 1,
                              .candidate = candidate,
                              .plausible = plausible,
                              .confidence = NameOf(confidence)};
    if (settings_.redact) {
      writer_.AppendFoundRecord(chunk.output, record, nullptr);
    } else {
      const TAnswer answer =
          AnswerIdNumber(found.number, table_,
                         writer_.WritesProgramFields() ? &BuiltInCodeHistory() : nullptr, today_);
      writer_.AppendFoundRecord(chunk.output, record, &answer);
    }
  });
  if (!masking) return;
  // The rest of the line, its '\n' included; a line with no number hidden is copied whole, as
  // `copied` is still 0.
  masked.append(text.substr(copied));
  if (input.utf16) {
    EncodeUtf16(masked_, input.bigEndian, chunk.output);
    masked_.clear();
  }
}

// A replacement text wins over a surrogate, and a surrogate over the mask. The setting only tells
// that there is a replacement; the text appended is the input's own form of it, in the encoding
// being written.
void TChunkScanner::AppendHidden(std::string& out, const TFoundNumber& found,
                                 std::string_view written, const TScanInput& input) {
  if (!settings_.replaceWith.empty()) {
    out += input.replacement;
  } else if (pseudonymizer_) {
    const std::string& surrogate = pseudonymizer_->SurrogateOf(found.number);
    AppendWithCharacters(out, written, input.options.encoding,
                         [&](std::size_t index) { return surrogate[index]; });
  } else {
    AppendMasked(out, written, input.options.encoding, settings_.mask);
  }
}

}  // namespace idq
