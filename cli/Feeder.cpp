#include "Feeder.h"

#include <platform/CodePage.h>

#include <algorithm>
#include <string>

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
  if (!settings.inputHeader) return layout;

  TRecordReader reader(settings.inputFormat, settings.encoding);
  reader.Next(firstChunk);
  const auto names = reader.Fields();
  if (!settings.columnName.empty()) {
    const std::string name =
        settings.encoding == TEncoding::Gbk ? Utf8ToGbk(settings.columnName) : settings.columnName;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) throw TColumnError("no column named " + settings.columnName);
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

}  // namespace

void FeedInput(TByteSource& source, std::string_view name, const TSettings& settings,
               TPipeline& pipeline) {
  TRecordBoundary boundary(settings.inputFormat);
  TInputLayout layout;
  std::string carry;
  bool first = true;
  for (bool atEnd = false; !atEnd;) {
    std::unique_ptr<TChunk> chunk = pipeline.NewChunk();
    chunk->input.swap(carry);
    // A record longer than a block keeps the chunk growing until its end arrives.
    std::size_t recordEnd = std::string::npos;
    std::size_t scanned = chunk->input.size();  // the boundary has seen what was carried over
    while (recordEnd == std::string::npos) {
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
    if (!atEnd) {
      carry.assign(chunk->input, recordEnd);
      chunk->input.resize(recordEnd);
    }
    // A byte order mark that opens a UTF-8 input (as some editors write) is no part of its
    // first record.
    if (first && settings.encoding == TEncoding::Utf8 &&
        chunk->input.starts_with(kUtf8ByteOrderMark)) {
      chunk->input.erase(0, kUtf8ByteOrderMark.size());
    }
    if (chunk->input.empty()) break;
    if (first) layout = LayoutOf(chunk->input, settings);
    chunk->startsInput = first;
    chunk->inputName = name;
    chunk->layout = layout;
    first = false;
    pipeline.Submit(std::move(chunk));
  }
}

}  // namespace idq
