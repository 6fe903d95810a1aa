/*
 * Grades a candidate number by the text just before it. ConfidenceOf cuts that text to its last
 * bytes, looks there for an ASCII keyword and then for a Chinese one in the text's own encoding,
 * and falls back on validity only when neither is found, so an invalid number after a keyword
 * still grades high.
 */
#include "Confidence.h"

#include <platform/CodePage.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace idq {
namespace {

constexpr std::array<std::string_view, 5> kChineseKeywords = {"身份证", "居民身份证",
                                                              "公民身份号码", "身份号码", "证件号"};
constexpr std::array<std::string_view, 6> kAsciiKeywords = {"id card",   "idcard",        "id no",
                                                            "id number", "identity card", "sfz"};

// The Chinese keywords in GBK, converted once.
const std::vector<std::string>& GbkKeywords() {
  static const std::vector<std::string> keywords = [] {
    std::vector<std::string> converted;
    for (const std::string_view keyword : kChineseKeywords) converted.push_back(Utf8ToGbk(keyword));
    return converted;
  }();
  return keywords;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HoldsAsciiKeyword(std::string_view window) {
  // Lowercases a copy: a GBK character's second byte can equal an ASCII capital, so the Chinese
  // search needs the window unchanged. The keywords must themselves be lowercase to match.
  std::string lower(window);
  std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
  return std::any_of(kAsciiKeywords.begin(), kAsciiKeywords.end(), [&](std::string_view keyword) {
    return lower.find(keyword) != std::string::npos;
  });
}

}  // namespace

TConfidence ConfidenceOf(std::string_view before, bool valid, TTextEncoding encoding) {
  // 200 bytes start the window at 140; with 10, the minimum keeps the subtraction at 0 and the
  // whole text counts.
  const std::string_view window =
      before.substr(before.size() - std::min(before.size(), kKeywordWindowBytes));
  bool keyword = HoldsAsciiKeyword(window);
  if (!keyword && encoding == TTextEncoding::Utf8) {
    keyword = std::any_of(kChineseKeywords.begin(), kChineseKeywords.end(),
                          [&](std::string_view k) { return window.find(k) != std::string::npos; });
  } else if (!keyword) {
    const std::vector<std::string>& keywords = GbkKeywords();
    keyword = std::any_of(keywords.begin(), keywords.end(), [&](const std::string& k) {
      return window.find(k) != std::string::npos;
    });
  }
  if (keyword) return TConfidence::High;
  return valid ? TConfidence::Medium : TConfidence::Low;
}

std::string_view NameOf(TConfidence confidence) {
  switch (confidence) {
    case TConfidence::High:
      return "high";
    case TConfidence::Medium:
      return "medium";
    case TConfidence::Low:
      // Low shares the final return, which also gives any value outside the enumerators a name.
      break;
  }
  return "low";
}

}  // namespace idq
