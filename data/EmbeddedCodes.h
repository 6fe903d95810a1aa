#pragma once

#include <core/CodeHistory.h>

#include <span>
#include <string_view>

namespace idq::embedded {

// The revisions and listings of division_codes.tsv, names in GBK. Defined in the source that
// EmbedCodes generates from it.
std::span<const std::string_view> CodeRevisions();
std::span<const TCodeListing> CodeListings();

}  // namespace idq::embedded
