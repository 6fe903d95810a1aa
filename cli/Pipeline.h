#pragma once

#include <core/DivisionTable.h>
#include <platform/WorkPool.h>

#include <array>
#include <deque>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <vector>

#include "Settings.h"
#include "detail/Chunk.h"

namespace idq {

// Starts up to `count` workers in `pool`, saying on `err` when the system gives fewer; gives how
// many run. The work is done all the same, at worst on the main thread.
std::size_t StartWorkers(TWorkPool& pool, unsigned count, std::ostream& err);

// Answers chunks in order: on the calling thread for one job, else on a pool of workers while
// the calling thread reads and writes, and answers the oldest chunk itself when no worker has
// taken it yet. Chunks are recycled, so memory stays bounded.
class TPipeline {
 public:
  TPipeline(const TSettings& settings, const TDivisionTable& table, std::ostream& out,
            std::ostream& err);
  ~TPipeline();
  TPipeline(const TPipeline&) = delete;
  TPipeline& operator=(const TPipeline&) = delete;

  // True once a line or record has been reported on standard error.
  bool HadInputProblem() const { return hadInputProblem_; }

  std::unique_ptr<TChunk> NewChunk();
  void Submit(std::unique_ptr<TChunk> chunk);
  // Writes every submitted chunk.
  void Drain();
  // Writes the submitted chunks that are done, in order, up to the first that is not; true when
  // every submitted chunk is written.
  bool WriteFinished();
  // Writes every submitted chunk and flushes the output.
  void Flush();
  // Writes every submitted chunk, and how many messages past the first ones of each problem
  // were held back for the input they came from.
  void FinishInput();

 private:
  void Answer(TChunk& chunk);
  void WriteOldest();
  void Write(std::unique_ptr<TChunk> chunk);
  void ReportHeldBack();

  // Past this many messages of one problem from one input, they are only counted.
  static constexpr std::size_t kShownPerProblem = 100;
  static constexpr std::size_t kProblemKinds = static_cast<std::size_t>(TInputProblem::TooLong) + 1;

  const TSettings& settings_;
  const TDivisionTable& table_;
  std::ostream& out_;
  std::ostream& err_;
  std::mutex answerersMutex_;
  std::vector<std::unique_ptr<TChunkAnswerer>> idleAnswerers_;
  std::deque<std::unique_ptr<TChunk>> inFlight_;
  std::vector<std::unique_ptr<TChunk>> spare_;
  std::size_t recordsBefore_ = 0;  // records of the current input before the chunk being written
  std::string_view inputName_;     // of the input being written
  TInputLayout inputLayout_;
  std::array<std::size_t, kProblemKinds> reportedOfInput_{};
  bool hadInputProblem_ = false;
  std::size_t workers_ = 0;
  // Last, so that its workers stop before the chunks and answerers they use go.
  TWorkPool pool_;
};

}  // namespace idq
