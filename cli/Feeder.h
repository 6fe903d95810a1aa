#pragma once

#include <stdexcept>
#include <string_view>

#include "Pipeline.h"
#include "Settings.h"
#include "System.h"

namespace idq {

// An input that is not read: its header names no column as asked, or it is UTF-16; the run goes
// on with the next input.
struct TInputRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Feeds one input to the pipeline in chunks of whole lines or records. Before a read that would
// wait for more input, everything read so far is answered and written. On a read error the
// whole records read so far are answered and the partial one after them is dropped; then
// TReadError. Throws TInputRefused.
void FeedInput(TByteSource& source, std::string_view name, const TSettings& settings,
               TPipeline& pipeline);

}  // namespace idq
