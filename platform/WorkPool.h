#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace idq {

// Threads kept from one batch to the next. A batch is a job cut into parts; the thread that
// waits for a job answers the parts no worker has taken, so a job is done even when every worker
// is busy, none could be started, or the process was forked and its workers are gone, and a job
// started from a worker never waits for itself. Jobs are taken in the order they were started.
class TWorkPool {
 public:
  // One batch's parts, from Start to Finish; it stays where it is in between.
  class TJob {
   public:
    TJob() = default;
    TJob(const TJob&) = delete;
    TJob& operator=(const TJob&) = delete;

   private:
    friend class TWorkPool;
    std::function<void(std::size_t)> work_;
    std::size_t parts_ = 0;
    std::size_t next_ = 0;     // the next part to take
    std::size_t helpers_ = 0;  // how many more workers may join
    std::size_t finished_ = 0;
    std::exception_ptr failure_;
  };

  TWorkPool();
  ~TWorkPool();
  TWorkPool(const TWorkPool&) = delete;
  TWorkPool& operator=(const TWorkPool&) = delete;

  // Starts workers until `count` run. When the system gives fewer (a memory or process limit),
  // returns why and sets `started` to how many had started by then; at a memory limit their stacks
  // leave too little for the work, so half as many are kept. An empty text when all run.
  std::string Grow(std::size_t count, std::size_t* started = nullptr);
  std::size_t Workers();

  // Queues work(part) for each part in [0, parts), for up to `helpers` workers to take.
  void Start(TJob& job, std::size_t parts, std::size_t helpers,
             std::function<void(std::size_t)> work);
  // True once every part of a started job is done.
  bool Done(TJob& job);
  // Answers the parts no worker has taken, waits for the others, and rethrows the first
  // exception a part threw.
  void Finish(TJob& job);
  void Run(std::size_t parts, std::size_t helpers, std::function<void(std::size_t)> work);

 private:
  void Work();
  // Takes the job's next part, the lock held; false when every part is taken.
  bool Take(TJob& job, std::size_t& part);
  // Runs one part of the job, the lock released while it runs.
  void RunPart(TJob& job, std::size_t part, std::unique_lock<std::mutex>& lock);
  void StopWorkers();
  // After a fork the child has none of the workers, and the lock may be held by one of them.
  void ForgetWorkersAfterFork();

  std::mutex growing_;  // around workers_, held while workers start or stop
  std::vector<std::thread> workers_;
  std::uint64_t owner_ = 0;  // the process the workers run in

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable partDone_;
  std::deque<TJob*> queue_;  // jobs with parts a worker may still take
  bool stopping_ = false;
};

}  // namespace idq
