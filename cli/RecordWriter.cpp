#include "RecordWriter.h"

#include <CodePage.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace idq {
namespace {

constexpr std::size_t kMaxCachedTexts = 1 << 16;

constexpr std::array<std::string_view, 9> kFieldNames = {
    "input", "upgrade_notice", "upgraded_number", "check_text", "check_color", "birth_date",
    "sex",   "province",       "locality"};

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsGbkTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

bool NeedsTsvEscape(char c) { return c == '\\' || c == '\t' || c == '\r' || c == '\n'; }
bool NeedsCsvQuotes(char c) { return c == ',' || c == '"' || c == '\t' || c == '\r' || c == '\n'; }

// In GBK a backslash can be the second byte of a character; only a backslash of its own is
// escaped. UTF-8 never uses ASCII bytes inside a character.
void AppendTsvEscaped(std::string& out, std::string_view text, TEncoding encoding) {
  if (std::none_of(text.begin(), text.end(), NeedsTsvEscape)) {
    out += text;
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (encoding == TEncoding::Gbk && IsGbkLeadByte(static_cast<unsigned char>(c)) &&
        i + 1 < text.size() && IsGbkTrailByte(static_cast<unsigned char>(text[i + 1]))) {
      out += c;
      out += text[++i];
      continue;
    }
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
}

// RFC 4180; the bytes it looks at are all below 0x40, so no GBK character holds them.
void AppendCsvQuoted(std::string& out, std::string_view text) {
  if (std::none_of(text.begin(), text.end(), NeedsCsvQuotes)) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Invalid UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view utf8) {
  out += nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

TRecordWriter::TRecordWriter(TOutputFormat format, TEncoding encoding)
    : format_(format), encoding_(encoding) {}

std::string TRecordWriter::HeaderLine() const {
  if (format_ == TOutputFormat::Json) return {};
  std::string line;
  for (std::string_view name : kFieldNames) {
    if (!line.empty()) line += format_ == TOutputFormat::Tsv ? '\t' : ',';
    line += name;
  }
  line += format_ == TOutputFormat::Csv ? "\r\n" : "\n";
  return line;
}

std::string_view TRecordWriter::InOutputEncoding(std::string_view gbk) {
  if (encoding_ == TEncoding::Gbk && format_ != TOutputFormat::Json) return gbk;
  if (IsAscii(gbk)) return gbk;
  auto found = utf8Cache_.find(gbk);
  if (found == utf8Cache_.end()) {
    found = utf8Cache_.emplace(std::string(gbk), GbkToUtf8(gbk)).first;
  }
  return found->second;
}

void TRecordWriter::AppendField(std::string& out, std::string_view text) const {
  if (format_ == TOutputFormat::Tsv) {
    AppendTsvEscaped(out, text, encoding_);
  } else {
    AppendCsvQuoted(out, text);
  }
}

void TRecordWriter::AppendJsonMember(std::string& out, std::string_view key,
                                     std::string_view utf8) const {
  out += ",\"";
  out += key;
  out += "\":";
  AppendJsonString(out, utf8);
}

void TRecordWriter::AppendRecord(std::string& out, std::string_view inputText,
                                 const TQueryResult& result) {
  // Clearing here keeps every text returned for the previous record valid while it is written.
  if (utf8Cache_.size() > kMaxCachedTexts) utf8Cache_.clear();

  std::string_view notice = InOutputEncoding(result.UpgradeNotice);
  std::string_view upgraded = InOutputEncoding(result.UpgradedNumber);
  std::string_view checkText = InOutputEncoding(result.CheckText);
  std::string_view birthDate = InOutputEncoding(result.BirthDateText);
  std::string_view sex = InOutputEncoding(result.SexText);
  std::string_view province = InOutputEncoding(result.ProvinceText);
  std::string_view locality = InOutputEncoding(result.LocalityText);

  if (format_ == TOutputFormat::Json) {
    // The input of a GBK run is GBK; every input line differs, so it is not cached.
    std::string inputUtf8;
    if (encoding_ == TEncoding::Gbk && !IsAscii(inputText)) {
      inputUtf8 = GbkToUtf8(inputText);
      inputText = inputUtf8;
    }
    out += "{\"input\":";
    AppendJsonString(out, inputText);
    AppendJsonMember(out, "upgrade_notice", notice);
    AppendJsonMember(out, "upgraded_number", upgraded);
    out += ",\"check_passed\":";
    out += result.CheckPassed ? "true" : "false";
    AppendJsonMember(out, "check_text", checkText);
    AppendJsonMember(out, "birth_date", birthDate);
    AppendJsonMember(out, "sex", sex);
    AppendJsonMember(out, "province", province);
    AppendJsonMember(out, "locality", locality);
    out += "}\n";
    return;
  }

  const char separator = format_ == TOutputFormat::Tsv ? '\t' : ',';
  std::string_view checkColor = result.CheckColor == clGreen ? "green" : "red";
  const std::array<std::string_view, 9> fields = {
      inputText, notice, upgraded, checkText, checkColor, birthDate, sex, province, locality};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += separator;
    AppendField(out, fields[i]);
  }
  out += format_ == TOutputFormat::Csv ? "\r\n" : "\n";
}

}  // namespace idq
