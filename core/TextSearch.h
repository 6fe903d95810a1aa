#pragma once

// Finding where several keys first occur in one text, in a single pass.

#include <cstddef>
#include <span>
#include <string_view>

namespace idq {

// For each key, the offset of its first occurrence in `text`, as text.find(key) gives it, or npos;
// an empty key is never found. One pass over the text serves every key and stops once all are
// found. `offsets` must be as long as `keys`.
void FindFirstOccurrences(std::string_view text, std::span<const std::string_view> keys,
                          std::span<std::size_t> offsets);

}  // namespace idq
