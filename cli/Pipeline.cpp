#include "Pipeline.h"

#include <exception>
#include <ostream>
#include <string>

#include "Output.h"
#include "System.h"

namespace idq {
namespace {

std::string Wording(const TReportedRecord& record, const TInputLayout& layout,
                    TOutputFormat format) {
  const bool json = format == TOutputFormat::Json;
  switch (record.problem) {
    case TInputProblem::InvalidUtf8: {
      // A line is queried as a whole, a record only in its field `column`; detail is the
      // zero-based field with the bad bytes.
      const bool queried = layout.format == TInputFormat::Lines || record.detail == layout.column;
      const std::string where = layout.format == TInputFormat::Lines
                                    ? std::string()
                                    : " in field " + std::to_string(record.detail + 1);
      if (!queried) {
        return "invalid UTF-8" + where +
               (json ? ", written with U+FFFD in its place" : ", passed through as read");
      }
      return "invalid UTF-8" + where + ", answered with \"?\" in its place" +
             (json ? " and written with U+FFFD" : "");
    }
    case TInputProblem::MissingColumn:
      return "no field " + std::to_string(layout.column + 1) + ", answered as an empty number";
    case TInputProblem::UnclosedQuote:
      return "quoted field not closed at the end of the input";
    case TInputProblem::TooLong:
      return "longer than " + std::to_string(layout.maxRecordBytes) +
             " bytes (--max-record-bytes), left out";
    case TInputProblem::WiderThanHeader:
      // With a detail of 5 and a width of 3 this reads "5 fields, more than the header's 3", and
      // outside JSON also "the last 2 left out".
      return std::to_string(record.detail) + " fields, more than the header's " +
             std::to_string(layout.width) +
             (json ? ""
                   : ": the last " + std::to_string(record.detail - layout.width) + " left out");
  }
  return {};
}

// What the messages of one problem say, in short, after "records".
std::string Kind(TInputProblem problem, const TInputLayout& layout) {
  switch (problem) {
    case TInputProblem::InvalidUtf8:
      return "with invalid UTF-8";
    case TInputProblem::MissingColumn:
      return "without field " + std::to_string(layout.column + 1);
    case TInputProblem::UnclosedQuote:
      return "with a quoted field not closed";
    case TInputProblem::WiderThanHeader:
      return "wider than the header";
    case TInputProblem::TooLong:
      return "longer than " + std::to_string(layout.maxRecordBytes) + " bytes";
  }
  return {};
}

}  // namespace

TPipeline::TPipeline(const TSettings& settings, const TDivisionTable& table, std::ostream& out,
                     std::ostream& err)
    : settings_(settings), table_(table), out_(out), err_(err) {
  if (settings.jobs > 1) StartWorkers(settings.jobs);
  // Also true when StartWorkers could start none. Submit makes the same test, so it finds either
  // workers or a local answerer.
  if (workers_.empty()) {
    localAnswerer_ = std::make_unique<TChunkAnswerer>(
        settings.encoding, settings.format, settings.spreadsheet, settings.delimiter, table);
  }
}

void TPipeline::StartWorkers(unsigned count) {
  std::string failure;
  try {
    workers_.reserve(count);
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
    return;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  // A memory or process limit gives fewer threads than asked. At a memory limit the stacks of
  // those that started leave too little for the lines, so half as many are started anew; the
  // lines are answered all the same, at worst on the main thread.
  const std::size_t started = workers_.size();
  // Besides joining, this resets stopping_, without which the new workers would return at once.
  // With 5 started, 2 are started anew; with 1, none.
  StopWorkers();
  try {
    for (std::size_t i = 0; i < started / 2; ++i) workers_.emplace_back([this] { Work(); });
  } catch (const std::exception&) {
    StopWorkers();
  }
  err_ << "idquery-cli: " << started << " of " << count << " threads started (" << failure
       << "); answering on "
       << (workers_.empty()       ? std::string("the main thread")
           : workers_.size() == 1 ? std::string("1 thread")
                                  : std::to_string(workers_.size()) + " threads")
       << '\n';
}

void TPipeline::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that a worker between its test and its wait cannot miss the notice.
    stopping_ = true;
    todo_.clear();
  }
  workReady_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  stopping_ = false;
}

// The workers are joined before the members go, as one may still be filling a chunk that inFlight_
// owns. Chunks not yet written are dropped.
TPipeline::~TPipeline() { StopWorkers(); }

std::unique_ptr<TChunk> TPipeline::NewChunk() {
  std::unique_ptr<TChunk> chunk;
  if (!spare_.empty()) {
    chunk = std::move(spare_.back());
    spare_.pop_back();
  } else {
    chunk = std::make_unique<TChunk>();
  }
  chunk->input.clear();
  chunk->tooLong = false;
  chunk->startsInput = false;
  chunk->done = false;
  chunk->failure = nullptr;
  return chunk;
}

void TPipeline::Submit(std::unique_ptr<TChunk> chunk) {
  if (workers_.empty()) {
    localAnswerer_->Answer(*chunk);
    Write(std::move(chunk));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    todo_.push_back(chunk.get());
  }
  workReady_.notify_one();
  inFlight_.push_back(std::move(chunk));
  // Bounds the chunks held: with 4 workers, the eighth in flight makes the caller wait for the
  // oldest.
  if (inFlight_.size() >= 2 * workers_.size()) WriteOldest();
}

void TPipeline::Drain() {
  while (!inFlight_.empty()) WriteOldest();
}

bool TPipeline::WriteFinished() {
  while (!inFlight_.empty()) {
    {
      std::lock_guard lock(mutex_);
      if (!inFlight_.front()->done) return false;
    }
    // Called with the lock released, as it locks mutex_ itself; the chunk is done, so there is no
    // wait for a worker.
    WriteOldest();
  }
  return true;
}

void TPipeline::Flush() {
  Drain();
  WriteAndFlush(out_, {});
}

void TPipeline::FinishInput() {
  // Comes first, since messages are counted only as chunks are written.
  Drain();
  ReportHeldBack();
}

void TPipeline::ReportHeldBack() {
  const bool lines = inputLayout_.format == TInputFormat::Lines;
  for (std::size_t problem = 0; problem < kProblemKinds; ++problem) {
    if (reportedOfInput_[problem] > kShownPerProblem) {
      const std::size_t heldBack = reportedOfInput_[problem] - kShownPerProblem;
      err_ << "idquery-cli: " << inputName_ << ": " << heldBack << " more "
           << (lines ? "line" : "record") << (heldBack == 1 ? " " : "s ")
           << Kind(static_cast<TInputProblem>(problem), inputLayout_) << ", not shown\n";
    }
  }
  reportedOfInput_.fill(0);
}

void TPipeline::Work() {
  TChunkAnswerer answerer(settings_.encoding, settings_.format, settings_.spreadsheet,
                          settings_.delimiter, table_);
  for (;;) {
    TChunk* chunk = nullptr;
    {
      std::unique_lock lock(mutex_);
      workReady_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
      if (stopping_) return;
      chunk = todo_.front();
      todo_.pop_front();
    }
    try {
      answerer.Answer(*chunk);
    } catch (...) {
      // An exception leaving the thread would end the process; kept here, it is rethrown by
      // WriteOldest in the chunk's turn.
      chunk->failure = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      // Set last and under the lock, so that the thread that sees it also sees the output and the
      // failure.
      chunk->done = true;
    }
    chunkDone_.notify_all();
  }
}

void TPipeline::WriteOldest() {
  std::unique_ptr<TChunk> chunk = std::move(inFlight_.front());
  inFlight_.pop_front();
  {
    std::unique_lock lock(mutex_);
    chunkDone_.wait(lock, [&] { return chunk->done; });
  }
  if (chunk->failure) std::rethrow_exception(chunk->failure);
  Write(std::move(chunk));
}

void TPipeline::Write(std::unique_ptr<TChunk> chunk) {
  if (chunk->startsInput) {
    // Needs the name and layout of the input before, so it runs before they are replaced.
    ReportHeldBack();
    recordsBefore_ = 0;
    inputName_ = chunk->inputName;
    inputLayout_ = chunk->layout;
  }
  WriteOutput(out_, chunk->output);
  for (const TReportedRecord& record : chunk->reported) {
    hadInputProblem_ = true;
    if (++reportedOfInput_[static_cast<std::size_t>(record.problem)] > kShownPerProblem) continue;
    // With 200 records before the chunk, index 4 is shown as 205.
    err_ << "idquery-cli: " << chunk->inputName << ':' << recordsBefore_ + record.index + 1 << ": "
         << Wording(record, chunk->layout, settings_.format) << '\n';
  }
  recordsBefore_ += chunk->recordCount;
  spare_.push_back(std::move(chunk));
  // Asked after a chunk is written whole, not in the middle of one.
  if (Interrupted()) throw TInterrupted();
}

}  // namespace idq
