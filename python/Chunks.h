// Many numbers answered a chunk at a time: each chunk is answered by the library's batch call,
// on the threads of its pool and without the GIL, then read into Python objects with the GIL.
#pragma once

#include <Python.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>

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
  const std::size_t chunk = threads == 1 ? kChunkOnOneThread : kChunk;
  Answers answers;
  for (std::size_t begin = 0; begin < count; begin += chunk) {
    const std::size_t size = std::min(chunk, count - begin);
    answers.Collect(objects + begin, size, allowMissing, function, begin);
    {
      pybind11::gil_scoped_release unlocked;
      answers.Query(threads);
    }
    read(answers, begin, size);
  }
}

}  // namespace idquery_python
