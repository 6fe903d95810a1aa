#pragma once

#include <span>
#include <string_view>

namespace idq::embedded {

// The GBK text of the built-in table, every row followed by '\n', in pieces that join to it.
// Defined in the source that EmbedTable generates from divisions.txt.
std::span<const std::string_view> DivisionTableGbkChunks();

}  // namespace idq::embedded
