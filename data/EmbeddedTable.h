#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace idq::embedded {

// The GBK text of the built-in table, every row followed by '\n', in pieces that join to it.
// Defined in the source that EmbedTable generates from divisions.txt.
std::span<const std::string_view> DivisionTableGbkChunks();

// The slots of the table's first-row index (MakeFirstRowSlots of that text), made by EmbedTable
// in the same run.
std::span<const std::uint64_t> DivisionTableFirstRowSlots();

}  // namespace idq::embedded
