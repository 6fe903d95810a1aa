#include "RecordWriter.h"

#include <CodePage.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace idq {
namespace {

constexpr std::array<std::string_view, 9> kFieldNames = {
    "input", "upgrade_notice", "upgraded_number", "check_text", "check_color", "birth_date",
    "sex",   "province",       "locality"};

// The UTF-8 of every GBK double-byte character, asked of the code-page layer once per process:
// converting a text character by character through it is far cheaper than a conversion call
// per field. Code page 936 is stateless, so this gives what converting the whole text gives; a
// text with any other byte above 0x7F (a lone or invalid byte, an unassigned pair) is converted
// whole by the code-page layer instead.
class TGbkToUtf8Table {
 public:
  TGbkToUtf8Table() {
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        std::string utf8 = GbkToUtf8(std::string_view(pair, 2));
        if (utf8.size() < 2 || utf8.size() > 3 || utf8 == "\xEF\xBF\xBD") continue;
        TEntry& entry = entries_[Index(pair[0], pair[1])];
        entry.size = static_cast<unsigned char>(utf8.size());
        std::copy(utf8.begin(), utf8.end(), entry.bytes.begin());
      }
    }
  }

  // Appends the UTF-8 of `gbk`; false, with `out` unchanged, for a text the table cannot hold.
  bool TryAppend(std::string& out, std::string_view gbk) const {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < gbk.size(); ++i) {
      if (static_cast<unsigned char>(gbk[i]) < 0x80) {
        out += gbk[i];
        continue;
      }
      const TEntry* entry = nullptr;
      if (i + 1 < gbk.size() && IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) &&
          IsGbkTrailByte(static_cast<unsigned char>(gbk[i + 1]))) {
        entry = &entries_[Index(gbk[i], gbk[i + 1])];
      }
      if (entry == nullptr || entry->size == 0) {
        out.resize(start);
        return false;
      }
      out.append(entry->bytes.data(), entry->size);
      ++i;
    }
    return true;
  }

 private:
  struct TEntry {
    std::array<char, 3> bytes{};
    unsigned char size = 0;  // 0: convert the whole text instead
  };

  static std::size_t Index(char lead, char trail) {
    return (static_cast<unsigned char>(lead) - 0x81u) * 0xBFu +
           (static_cast<unsigned char>(trail) - 0x40u);
  }

  std::array<TEntry, 0x7E * 0xBF> entries_{};
};

const TGbkToUtf8Table& GbkTable() {
  static const TGbkToUtf8Table table;
  return table;
}

bool NeedsTsvEscape(char c) { return c == '\\' || c == '\t' || c == '\r' || c == '\n'; }
bool NeedsCsvQuotes(char c) { return c == ',' || c == '"' || c == '\t' || c == '\r' || c == '\n'; }

// The length of the start of `text` that TSV writes as it stands. In GBK a backslash can be the
// second byte of a character, which stays; UTF-8 never uses ASCII bytes inside a character.
std::size_t PlainTsvLength(std::string_view text, TEncoding encoding) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (encoding == TEncoding::Gbk && IsGbkLeadByte(byte)) {
      if (i + 1 == text.size() || !IsGbkTrailByte(static_cast<unsigned char>(text[i + 1]))) break;
      i += 2;
    } else if (NeedsTsvEscape(text[i])) {
      break;
    } else {
      ++i;
    }
  }
  return i;
}

// A GBK lead byte that starts no character is written as \xHH: written as it stands, it would
// take the backslash of a following escape as its second byte.
void AppendTsvEscape(std::string& out, char c) {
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
      constexpr char kHexDigits[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      out += "\\x";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0xF];
  }
}

void AppendTsvEscaped(std::string& out, std::string_view text, TEncoding encoding) {
  for (;;) {
    const std::size_t plain = PlainTsvLength(text, encoding);
    out += text.substr(0, plain);
    if (plain == text.size()) return;
    AppendTsvEscape(out, text[plain]);
    text.remove_prefix(plain + 1);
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

std::string_view TRecordWriter::InOutputEncoding(std::size_t slot, std::string_view gbk) {
  if (encoding_ == TEncoding::Gbk && format_ != TOutputFormat::Json) return gbk;
  if (IsAscii(gbk)) return gbk;
  std::string& buffer = converted_[slot];
  buffer.clear();
  if (!GbkTable().TryAppend(buffer, gbk)) buffer = GbkToUtf8(gbk);
  return buffer;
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
  std::string_view notice = InOutputEncoding(0, result.UpgradeNotice);
  std::string_view upgraded = InOutputEncoding(1, result.UpgradedNumber);
  std::string_view checkText = InOutputEncoding(2, result.CheckText);
  std::string_view birthDate = InOutputEncoding(3, result.BirthDateText);
  std::string_view sex = InOutputEncoding(4, result.SexText);
  std::string_view province = InOutputEncoding(5, result.ProvinceText);
  std::string_view locality = InOutputEncoding(6, result.LocalityText);

  if (format_ == TOutputFormat::Json) {
    // JSON is UTF-8 even when the input is GBK.
    if (encoding_ == TEncoding::Gbk) inputText = InOutputEncoding(7, inputText);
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
