/*
 * Runs jobs cut into parts on kept threads, with the waiting thread helping. Start queues a
 * pointer to the caller's job, workers in Work join the front job and take its parts, and Finish
 * takes parts beside them before it waits for those still running. mutex_ guards the queue and the
 * counters of queued jobs and is let go while a part's work runs; growing_ guards the threads and
 * is taken before mutex_ where both are held. A job that was started must go through Finish before
 * it is destroyed.
 */
#include <platform/Cores.h>
#include <platform/WorkPool.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace idq {

TWorkPool::TWorkPool() : owner_(ProcessId()) {}

TWorkPool::~TWorkPool() {
  if (owner_ != ProcessId()) {
    ForgetWorkersAfterFork();
    return;
  }
  std::lock_guard lock(growing_);
  StopWorkers();
}

void TWorkPool::ForgetWorkersAfterFork() {
  // The threads are not this process's to join: their objects are left as they are. The
  // locks and the queue are made anew, as none of the threads that held them runs here.
  new std::vector<std::thread>(std::move(workers_));
  new (&growing_) std::mutex;
  new (&mutex_) std::mutex;
  new (&workReady_) std::condition_variable;
  new (&partDone_) std::condition_variable;
  queue_.clear();
  stopping_ = false;
  owner_ = ProcessId();
}

std::string TWorkPool::Grow(std::size_t count, std::size_t* started) {
  if (owner_ != ProcessId()) ForgetWorkersAfterFork();
  std::lock_guard lock(growing_);
  if (workers_.size() >= count) return {};
  std::string failure;
  try {
    workers_.reserve(count);
    while (workers_.size() < count) workers_.emplace_back([this] { Work(); });
    return {};
  } catch (const std::system_error& error) {
    failure = error.what();
  } catch (const std::bad_alloc& error) {
    failure = error.what();
  }
  // Counted before StopWorkers empties the vector. With 7 started of 10 wanted, `started` gets 7,
  // all 7 stop, and 3 are started anew; if even that fails, none are kept and Finish answers the
  // parts alone.
  const std::size_t running = workers_.size();
  if (started != nullptr) *started = running;
  StopWorkers();
  try {
    while (workers_.size() < running / 2) workers_.emplace_back([this] { Work(); });
  } catch (const std::exception&) {
    StopWorkers();
  }
  return failure;
}

std::size_t TWorkPool::Workers() {
  std::lock_guard lock(growing_);
  return workers_.size();
}

void TWorkPool::StopWorkers() {
  {
    // Set under the lock, so that a worker between testing its condition and falling asleep cannot
    // miss the wake-up. The lock is released before the joins, because a worker needs it to wake
    // and leave.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workReady_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  // Cleared only after the joins, so that workers started later do not leave at once.
  std::lock_guard lock(mutex_);
  stopping_ = false;
}

void TWorkPool::Start(TJob& job, std::size_t parts, std::size_t helpers,
                      std::function<void(std::size_t)> work) {
  if (owner_ != ProcessId()) ForgetWorkersAfterFork();
  // No lock is needed yet: workers can reach the job only once it is in the queue.
  job.work_ = std::move(work);
  job.parts_ = parts;
  job.next_ = 0;
  job.helpers_ = helpers;
  job.finished_ = 0;
  job.failure_ = nullptr;
  if (parts == 0 || helpers == 0) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(&job);
  }
  if (helpers == 1) {
    workReady_.notify_one();
  } else {
    workReady_.notify_all();
  }
}

bool TWorkPool::Take(TJob& job, std::size_t& part) {
  if (job.next_ == job.parts_) return false;
  part = job.next_++;
  // The last part is out, so no worker may find the job any more; erasing does nothing if it has
  // already left the queue.
  if (job.next_ == job.parts_) std::erase(queue_, &job);
  return true;
}

void TWorkPool::RunPart(TJob& job, std::size_t part, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  std::exception_ptr failure;
  try {
    job.work_(part);
  } catch (...) {
    failure = std::current_exception();
  }
  lock.lock();
  if (failure && !job.failure_) job.failure_ = failure;
  // The lock stays held from here through the worker's next Take, so Finish cannot return, and the
  // job cannot go away, while the worker still reads it.
  if (++job.finished_ == job.parts_) partDone_.notify_all();
}

void TWorkPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    TJob& job = *queue_.front();
    // With two helpers allowed, the first worker leaves the job queued for another and the second
    // removes it, so the next worker goes on to the next job.
    if (--job.helpers_ == 0) std::erase(queue_, &job);
    // Once it has joined a job, a worker stays with it until all its parts are taken, unless
    // the pool stops.
    std::size_t part = 0;
    while (!stopping_ && Take(job, part)) RunPart(job, part, lock);
  }
}

bool TWorkPool::Done(TJob& job) {
  std::lock_guard lock(mutex_);
  return job.finished_ == job.parts_;
}

void TWorkPool::Finish(TJob& job) {
  std::unique_lock lock(mutex_);
  std::size_t part = 0;
  while (Take(job, part)) RunPart(job, part, lock);
  // Taken by none and queued no more, the job is the caller's again.
  std::erase(queue_, &job);
  partDone_.wait(lock, [&] { return job.finished_ == job.parts_; });
  if (job.failure_) std::rethrow_exception(std::exchange(job.failure_, nullptr));
}

void TWorkPool::Run(std::size_t parts, std::size_t helpers, std::function<void(std::size_t)> work) {
  TJob job;
  Start(job, parts, helpers, std::move(work));
  Finish(job);
}

}  // namespace idq
