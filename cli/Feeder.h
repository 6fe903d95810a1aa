#pragma once

#include <stdexcept>
#include <string_view>

#include "Pipeline.h"
#include "Settings.h"
#include "System.h"

namespace idq {

// Feeds one input to the pipeline in chunks of whole lines or records. Before a read that would
// wait for more input, everything read so far is answered and written. On a read error the
// whole records read so far are answered and the partial one after them is dropped; then
// TReadError. Throws TInputRefused.
void FeedInput(TByteSource& source, std::string_view name, const TSettings& settings,
               TPipeline& pipeline);

}  // namespace idq
