#include <gtest/gtest.h>
#include <platform/WorkPool.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace idq {
namespace {

// Every part once, whatever the workers, the helpers asked for and the callers at once.
TEST(WorkPool, RunsEachPartOnceForEveryCaller) {
  for (std::size_t workers : {0u, 1u, 3u, 8u}) {
    TWorkPool pool;
    pool.Grow(workers);
    std::vector<std::thread> callers;
    std::atomic<bool> allOnce = true;
    for (std::size_t helpers : {0u, 1u, 2u, 16u}) {
      callers.emplace_back([&, helpers] {
        for (std::size_t parts : {0u, 1u, 5u, 200u}) {
          std::vector<std::atomic<int>> runs(parts);
          pool.Run(parts, helpers, [&](std::size_t part) { ++runs[part]; });
          for (const std::atomic<int>& count : runs) allOnce = allOnce && count == 1;
        }
      });
    }
    for (std::thread& caller : callers) caller.join();
    EXPECT_TRUE(allOnce) << workers << " workers";
  }
}

// A job started from a part, on the pool's only worker, is answered by that worker itself.
TEST(WorkPool, FinishesAJobStartedFromItsOwnWorker) {
  TWorkPool pool;
  pool.Grow(1);
  std::atomic<int> inner = 0;
  pool.Run(4, 1, [&](std::size_t) { pool.Run(3, 1, [&](std::size_t) { ++inner; }); });
  EXPECT_EQ(inner, 12);
}

// The others run all the same; the first failure is thrown once they are done.
TEST(WorkPool, ThrowsWhatAPartThrewOnceEveryPartIsDone) {
  TWorkPool pool;
  pool.Grow(2);
  std::atomic<int> done = 0;
  EXPECT_THROW(pool.Run(50, 2,
                        [&](std::size_t part) {
                          if (part == 7) throw std::runtime_error("part 7");
                          ++done;
                        }),
               std::runtime_error);
  EXPECT_EQ(done, 49);
  // The pool serves the next job as before.
  pool.Run(10, 2, [&](std::size_t) { ++done; });
  EXPECT_EQ(done, 59);
}

TEST(WorkPool, StartedJobIsDoneByAWorkerOrByFinish) {
  TWorkPool pool;
  TWorkPool::TJob job;
  std::atomic<int> runs = 0;
  pool.Start(job, 3, 0, [&](std::size_t) { ++runs; });
  EXPECT_FALSE(pool.Done(job));  // no worker may take it: it waits for Finish
  pool.Finish(job);
  EXPECT_TRUE(pool.Done(job));
  EXPECT_EQ(runs, 3);
}

#ifndef _WIN32
// A forked child has none of its parent's workers: it answers alone, and ends without waiting
// for threads it does not have.
TEST(WorkPool, ServesAForkedChildAndLetsItEnd) {
  auto pool = std::make_unique<TWorkPool>();
  pool->Grow(4);
  pool->Run(8, 4, [](std::size_t) {});
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    alarm(20);  // a hang ends the child with SIGALRM
    int runs = 0;
    pool->Run(8, 4, [&](std::size_t) { ++runs; });
    pool.reset();
    _exit(runs == 8 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
#endif

}  // namespace
}  // namespace idq
