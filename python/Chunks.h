// Many numbers answered a chunk at a time. On one thread each chunk is answered, then read. On
// more, the next chunk is answered by the library's threads while this one's results are read,
// which needs the GIL: reading the results into Python objects takes about as long as the
// queries themselves, and this way the two overlap.
#pragma once

#include <Python.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>

#include "Answers.h"

namespace idquery_python {

// On one thread a small chunk, whose results the library leaves in the core's cache for them to
// be read (about a quarter quicker here than the large chunk); on more, enough that every thread
// of a batch has its share.
constexpr std::size_t kChunkOnOneThread = 1 << 10;
constexpr std::size_t kChunk = 1 << 15;

// Answers objects[0, count) on `threads` threads (0: one per core) and calls
// read(answers, begin, size) for each chunk of them in order, with the GIL held.
template <typename Read>
void AnswerInChunks(PyObject* const* objects, std::size_t count, unsigned threads,
                    bool allowMissing, const char* function, Read&& read) {
  namespace py = pybind11;
  if (threads == 1) {
    Answers answers;
    for (std::size_t begin = 0; begin < count; begin += kChunkOnOneThread) {
      const std::size_t size = std::min(kChunkOnOneThread, count - begin);
      answers.Collect(objects + begin, size, allowMissing, function, begin);
      {
        py::gil_scoped_release unlocked;
        answers.Query(1);
      }
      read(answers, begin, size);
    }
    return;
  }

  Answers answers[2];
  std::thread worker;
  std::exception_ptr failure;
  // The worker is joined on every way out, also when reading raises.
  struct Joiner {
    std::thread& worker;
    ~Joiner() {
      if (!worker.joinable()) return;
      py::gil_scoped_release unlocked;
      worker.join();
    }
  } joiner{worker};
  const auto start = [&](Answers& next, std::size_t begin) {
    next.Collect(objects + begin, std::min(kChunk, count - begin), allowMissing, function, begin);
    worker = std::thread([&next, &failure, threads] {
      try {
        next.Query(threads);
      } catch (...) {
        failure = std::current_exception();
      }
    });
  };

  if (count == 0) return;
  start(answers[0], 0);
  for (std::size_t begin = 0, current = 0; begin < count; begin += kChunk, current ^= 1) {
    {
      py::gil_scoped_release unlocked;
      worker.join();
    }
    if (failure) std::rethrow_exception(failure);
    if (begin + kChunk < count) start(answers[current ^ 1], begin + kChunk);
    read(answers[current], begin, std::min(kChunk, count - begin));
  }
}

}  // namespace idquery_python
