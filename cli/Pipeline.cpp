/*
 * Moves chunks of input through answering to output, keeping submission order whichever worker
 * finishes first. A chunk goes from NewChunk to the caller, who fills it, then through Submit into
 * a queue, and the oldest one is written once its answer is done. Workers run only Answer, so the
 * list of idle answerers is the only member here that needs a lock. Writing, problem messages and
 * record counts stay on the calling thread, and a written chunk becomes a spare for NewChunk.
 */
#include "Pipeline.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "Output.h"
#include "System.h"

namespace idq {
namespace {

// What `detail` means depends on the problem: a field index from 0 for invalid UTF-8, a field
// count for a record that is too wide. With 7 fields under a header of 5, the message says the
// last 2 are left out.
std::string Wording(const TReportedRecord& record, const TInputLayout& layout,
                    TOutputFormat format) {
  const bool json = format == TOutputFormat::Json;
  switch (record.problem) {
    case TInputProblem::InvalidUtf8: {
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
  // With one job `workers_` stays 0, as it does when no thread could be started, and Submit then
  // finishes each chunk before it returns.
  if (settings.jobs > 1) workers_ = StartWorkers(pool_, settings.jobs, err);
}

std::size_t StartWorkers(TWorkPool& pool, unsigned count, std::ostream& err) {
  std::size_t started = 0;
  const std::string failure = pool.Grow(count, &started);
  const std::size_t workers = pool.Workers();
  if (failure.empty()) return workers;
  err << "idquery-cli: " << started << " of " << count << " threads started (" << failure
      << "); answering on "
      << (workers == 0   ? std::string("the main thread")
          : workers == 1 ? std::string("1 thread")
                         : std::to_string(workers) + " threads")
      << '\n';
  return workers;
}

// Writes nothing: output of chunks still in flight is lost unless Drain, Flush or FinishInput ran
// before.
TPipeline::~TPipeline() = default;

std::unique_ptr<TChunk> TPipeline::NewChunk() {
  std::unique_ptr<TChunk> chunk;
  if (!spare_.empty()) {
    chunk = std::move(spare_.back());
    spare_.pop_back();
  } else {
    chunk = std::make_unique<TChunk>();
  }
  // Only these three members are reset; a recycled chunk keeps the rest from its last use.
  chunk->input.clear();
  chunk->tooLong = false;
  chunk->startsInput = false;
  return chunk;
}

void TPipeline::Answer(TChunk& chunk) {
  std::unique_ptr<TChunkAnswerer> answerer;
  {
    // Held only while the list changes, so that chunks are answered in parallel, each with an
    // answerer of its own.
    std::lock_guard lock(answerersMutex_);
    if (!idleAnswerers_.empty()) {
      answerer = std::move(idleAnswerers_.back());
      idleAnswerers_.pop_back();
    }
  }
  if (!answerer) {
    answerer = std::make_unique<TChunkAnswerer>(settings_.encoding, settings_.format,
                                                settings_.spreadsheet, settings_.delimiter, table_,
                                                settings_.fields);
  }
  answerer->Answer(chunk);
  std::lock_guard lock(answerersMutex_);
  idleAnswerers_.push_back(std::move(answerer));
}

void TPipeline::Submit(std::unique_ptr<TChunk> chunk) {
  // Taken before the move: the chunk stays at its heap address while the queue changes, so the
  // task can refer to it.
  TChunk& submitted = *chunk;
  inFlight_.push_back(std::move(chunk));
  pool_.Start(submitted.answering, 1, workers_ == 0 ? 0 : 1,
              [this, &submitted](std::size_t) { Answer(submitted); });
  // Bounds the queue: with 4 workers the eighth chunk makes the oldest be written, and with none
  // each chunk is written at once.
  if (inFlight_.size() >= std::max<std::size_t>(2 * workers_, 1)) WriteOldest();
}

void TPipeline::Drain() {
  while (!inFlight_.empty()) WriteOldest();
}

bool TPipeline::WriteFinished() {
  while (!inFlight_.empty()) {
    // Later chunks may be done already, but writing them first would break the order and the
    // record numbers.
    if (!pool_.Done(inFlight_.front()->answering)) return false;
    WriteOldest();
  }
  return true;
}

void TPipeline::Flush() {
  Drain();
  WriteAndFlush(out_, {});
}

void TPipeline::FinishInput() {
  // Must come first, as writing the chunks is what counts their messages.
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
  // Makes a second call silent, such as the one at the start of the next input after FinishInput.
  reportedOfInput_.fill(0);
}

void TPipeline::WriteOldest() {
  std::unique_ptr<TChunk> chunk = std::move(inFlight_.front());
  inFlight_.pop_front();
  // The chunk's output may be read only after this returns.
  pool_.Finish(chunk->answering);
  Write(std::move(chunk));
}

void TPipeline::Write(std::unique_ptr<TChunk> chunk) {
  if (chunk->startsInput) {
    // Comes before the name and layout change, since the held-back counts belong to the previous
    // input.
    ReportHeldBack();
    recordsBefore_ = 0;
    inputName_ = chunk->inputName;
    inputLayout_ = chunk->layout;
  }
  WriteOutput(out_, chunk->output);
  for (const TReportedRecord& record : chunk->reported) {
    hadInputProblem_ = true;
    // Counted before the test, so messages 1 to 100 are shown and the 101st is the first held
    // back.
    if (++reportedOfInput_[static_cast<std::size_t>(record.problem)] > kShownPerProblem) continue;
    err_ << "idquery-cli: " << chunk->inputName << ':' << recordsBefore_ + record.index + 1 << ": "
         << Wording(record, chunk->layout, settings_.format) << '\n';
  }
  // Added after the loop, whose numbers need the count before this chunk: 250 records before and
  // index 4 give 255.
  recordsBefore_ += chunk->recordCount;
  spare_.push_back(std::move(chunk));
  // Checked between chunks, so an interrupt never cuts one short.
  if (Interrupted()) throw TInterrupted();
}

}  // namespace idq
