#include "Feeder.h"

#include <platform/CodePage.h>

#include <algorithm>
#include <string>

#include "UnicodeForms.h"

namespace idq {
namespace {

// Input is read and answered in blocks of whole records of about this size; with at most two
// blocks in flight per thread, memory stays bounded whatever the length of the file.
constexpr std::size_t kBlockBytes = 64 * 1024;

// The layout of an input, from its first chunk: the header names the column, when asked to.
TInputLayout LayoutOf(std::string_view firstChunk, const TSettings& settings) {
  TInputLayout layout;
  layout.format = settings.inputFormat;
  layout.header = settings.inputHeader;
  layout.column = settings.columnNumber - 1;
  layout.width = settings.columnNumber;
  layout.maxRecordBytes = settings.maxRecordBytes;
  if (!settings.inputHeader) return layout;

  TRecordReader reader(settings.inputFormat, settings.encoding, settings.delimiter);
  reader.Next(firstChunk);
  const auto names = reader.Fields();
  if (!settings.columnName.empty()) {
    const std::string name =
        settings.encoding == TEncoding::Gbk ? Utf8ToGbk(settings.columnName) : settings.columnName;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) throw TInputRefused("no column named " + settings.columnName);
    layout.column = static_cast<std::size_t>(found - names.begin());
  }
  layout.width = std::max(names.size(), layout.column + 1);
  return layout;
}

// While the input has nothing to give, chunks in the works are written as they are done, and the
// input is looked at again this often.
constexpr int kInputPollMilliseconds = 1;

// Before a read that would wait, everything read so far is answered and written; input that
// arrives meanwhile is read on at once, which keeps the threads busy when a pipe is refilled.
void AnswerBeforeWaiting(TByteSource& source, TPipeline& pipeline) {
  if (source.AwaitInput(0)) return;
  while (!pipeline.WriteFinished()) {
    if (source.AwaitInput(kInputPollMilliseconds)) return;
  }
  pipeline.Flush();
}

// A UTF-16 or UTF-32 text (as a spreadsheet's "Unicode text" is) would be read as bytes that
// mean nothing; its byte order mark tells it.
void RefuseUtf16And32(std::string_view firstChunk) {
  const TUnicodeForm form = UnicodeFormOf(firstChunk);
  if (form == TUnicodeForm::Unmarked || form == TUnicodeForm::Utf8) return;
  const bool utf16 = form == TUnicodeForm::Utf16Le || form == TUnicodeForm::Utf16Be;
  throw TInputRefused(DescribeForm(form) +
                      ", not read: save it as UTF-8 or GBK, or convert it, e.g. with iconv -f " +
                      (utf16 ? "UTF-16" : "UTF-32") + " -t UTF-8");
}

// Reads past the rest of a record too long to keep; gives the bytes after its end, or sets
// `atEnd` when the input ends first.
std::string SkipRestOfRecord(TByteSource& source, TRecordBoundary& boundary, TPipeline& pipeline,
                             bool& atEnd) {
  std::string block(kBlockBytes, '\0');
  for (;;) {
    AnswerBeforeWaiting(source, pipeline);
    const std::size_t count = source.Read(block.data(), kBlockBytes);
    if (count == 0) {
      atEnd = true;
      return {};
    }
    const std::string_view read(block.data(), count);
    const std::size_t end = boundary.FirstRecordEnd(read);
    if (end != std::string_view::npos) return std::string(read.substr(end));
  }
}

}  // namespace

void FeedInput(TByteSource& source, std::string_view name, const TSettings& settings,
               TPipeline& pipeline) {
  TRecordBoundary boundary(settings.inputFormat, settings.delimiter, settings.encoding);
  TInputLayout layout;
  std::string carry;
  std::size_t carryScanned = 0;  // the bytes of the carry that the boundary has seen
  bool first = true;
  for (bool atEnd = false; !atEnd;) {
    std::unique_ptr<TChunk> chunk = pipeline.NewChunk();
    chunk->input.swap(carry);
    std::size_t recordEnd = boundary.LastRecordEnd(chunk->input, carryScanned);
    std::size_t scanned = chunk->input.size();
    // A record longer than a block keeps the chunk growing until its end arrives, or until it is
    // longer than a record may be: then only the chunk's flag stands for it.
    bool tooLong = false;
    while (recordEnd == std::string::npos) {
      if (chunk->input.size() > settings.maxRecordBytes) {
        tooLong = true;
        break;
      }
      AnswerBeforeWaiting(source, pipeline);
      const std::size_t filled = chunk->input.size();
      chunk->input.resize(filled + kBlockBytes);
      const std::size_t count = source.Read(chunk->input.data() + filled, kBlockBytes);
      chunk->input.resize(filled + count);
      if (count == 0) {
        atEnd = true;
        break;
      }
      recordEnd = boundary.LastRecordEnd(chunk->input, scanned);
      scanned = chunk->input.size();
    }
    carryScanned = 0;
    if (!atEnd && !tooLong) {
      carry.assign(chunk->input, recordEnd);
      chunk->input.resize(recordEnd);
      carryScanned = carry.size();
    }
    if (first) RefuseUtf16And32(chunk->input);
    // A byte order mark that opens a UTF-8 input (as some editors write) is no part of its
    // first record.
    if (first && settings.encoding == TEncoding::Utf8 &&
        chunk->input.starts_with(kUtf8ByteOrderMark)) {
      chunk->input.erase(0, kUtf8ByteOrderMark.size());
    }
    if (chunk->input.empty()) break;
    if (first) layout = LayoutOf(chunk->input, settings);
    if (tooLong) chunk->input.clear();
    chunk->tooLong = tooLong;
    chunk->startsInput = first;
    chunk->inputName = name;
    chunk->layout = layout;
    first = false;
    pipeline.Submit(std::move(chunk));
    if (tooLong) carry = SkipRestOfRecord(source, boundary, pipeline, atEnd);
  }
}

}  // namespace idq
