// Batches: many numbers answered on threads into results kept together.

#include <core/NumberFinder.h>
#include <idquery/idquery.h>
#include <platform/Cores.h>
#include <platform/WorkPool.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

#include "detail/Library.h"

struct idquery_batch {
  std::vector<idquery_result> results;
};

namespace {

using idq::library::Answer;
using idq::library::IsEncoding;
using idq::library::TextOf;

// Answers numbers [begin, end) of a batch; false when memory ran out.
bool AnswerRange(idquery_batch& batch, const char* const* numbers, const size_t* sizes,
                 std::size_t begin, std::size_t end, idquery_encoding input,
                 idquery_encoding output, idq::TCivilDate today) noexcept {
  try {
    for (std::size_t i = begin; i < end; ++i) {
      const std::size_t size = sizes == nullptr ? IDQUERY_NUL_TERMINATED : sizes[i];
      Answer(batch.results[i], TextOf(numbers[i], size), input, output, today);
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Below this many numbers a thread of its own costs more than it saves.
constexpr std::size_t kNumbersPerThread = 2048;

// The workers every batch of the process shares, started as batches ask for them. On Windows it
// is never destroyed: a library's static objects are destroyed under the loader's lock, which a
// thread needs to end, so joining them there would never return; the system ends them at exit.
idq::TWorkPool& BatchPool() {
#ifdef _WIN32
  static idq::TWorkPool& pool = *new idq::TWorkPool;
#else
  static idq::TWorkPool pool;
#endif
  return pool;
}

}  // namespace

extern "C" {

idquery_batch* idquery_batch_new(void) { return new (std::nothrow) idquery_batch; }

void idquery_batch_free(idquery_batch* batch) { delete batch; }

idquery_status idquery_batch_query(idquery_batch* batch, const char* const* numbers,
                                   const size_t* sizes, size_t count, int inputEncoding,
                                   int outputEncoding, unsigned threads) {
  if (batch == nullptr || (numbers == nullptr && count != 0)) return IDQUERY_ERROR_NULL_POINTER;
  for (std::size_t i = 0; i < count; ++i) {
    if (numbers[i] == nullptr && (sizes == nullptr || sizes[i] != 0)) {
      batch->results.clear();
      return IDQUERY_ERROR_NULL_POINTER;
    }
  }
  if (!IsEncoding(inputEncoding) || !IsEncoding(outputEncoding)) {
    batch->results.clear();
    return IDQUERY_ERROR_INVALID_ARGUMENT;
  }
  const auto input = static_cast<idquery_encoding>(inputEncoding);
  const auto output = static_cast<idquery_encoding>(outputEncoding);
  // The results of an earlier query keep their buffers for these.
  try {
    batch->results.resize(count);
  } catch (const std::bad_alloc&) {
    batch->results.clear();
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }

  if (threads == 0) threads = idq::AvailableCores();
  const std::size_t parts =
      std::clamp<std::size_t>(count / kNumbersPerThread, 1, std::max(threads, 1u));
  const auto partBegin = [&](std::size_t part) {
    return count / parts * part + count % parts * part / parts;
  };
  // One date for the whole batch, so that its numbers are judged alike, even across midnight.
  const idq::TCivilDate today = idq::Today();
  // The calling thread answers parts too, and every part no worker is free for.
  idq::TWorkPool& pool = BatchPool();
  pool.Grow(parts - 1);
  std::atomic<bool> answeredAll = true;
  try {
    pool.Run(parts, parts - 1, [&](std::size_t part) {
      if (!AnswerRange(*batch, numbers, sizes, partBegin(part), partBegin(part + 1), input, output,
                       today)) {
        answeredAll = false;
      }
    });
  } catch (const std::bad_alloc&) {
    answeredAll = false;
  }
  if (!answeredAll) {
    batch->results.clear();
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  return IDQUERY_OK;
}

size_t idquery_batch_count(const idquery_batch* batch) {
  return batch == nullptr ? 0 : batch->results.size();
}

const idquery_result* idquery_batch_result(const idquery_batch* batch, size_t index) {
  if (batch == nullptr || index >= batch->results.size()) return nullptr;
  return &batch->results[index];
}

}  // extern "C"
