#pragma once

// How sure it is that a candidate found in text is an identity number, as data-loss-prevention
// tools grade it: high when a keyword that names such a number stands shortly before it, medium
// for a valid number, low for the shape alone.

#include <string_view>

#include "NumberFinder.h"

namespace idq {

enum class TConfidence { Low, Medium, High };

// The bytes before a candidate that a keyword is looked for in: about 20 characters.
constexpr std::size_t kKeywordWindowBytes = 60;

// The confidence of a candidate that `before` (the text before it, of which the last
// kKeywordWindowBytes count) precedes: high when one of 身份证, 居民身份证, 公民身份号码,
// 身份号码, 证件号, "ID card", "IDcard", "ID no", "ID number", "identity card" or "sfz" (ASCII in
// any case) stands there, else medium when `valid`, else low.
TConfidence ConfidenceOf(std::string_view before, bool valid, TTextEncoding encoding);

// "low", "medium" or "high".
std::string_view NameOf(TConfidence confidence);

}  // namespace idq
