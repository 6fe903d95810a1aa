#include "ConsoleText.h"

#include <platform/CodePage.h>

namespace idq {
namespace {

// Bytes at the end of `text` that begin a character still to be completed.
std::size_t IncompleteTail(std::string_view text, TEncoding encoding) {
  if (encoding == TEncoding::Gbk) {
    // A trail byte can also be a lead byte: only reading from the start tells them apart.
    for (std::size_t i = 0; i < text.size(); i += GbkCharacterLength(text, i)) {
      if (i + 1 == text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[i]))) return 1;
    }
    return 0;
  }
  // A UTF-8 sequence is at most four bytes long; look back for the lead byte of the last one.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

void TConsoleText::SetEncoding(TEncoding encoding) {
  sync();
  encoding_ = encoding;
}

TConsoleText::int_type TConsoleText::overflow(int_type byte) {
  if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
  const char c = traits_type::to_char_type(byte);
  return xsputn(&c, 1) == 1 ? byte : traits_type::eof();
}

std::streamsize TConsoleText::xsputn(const char* bytes, std::streamsize count) {
  pending_.append(bytes, static_cast<std::size_t>(count));
  return ShowWholeCharacters() ? count : 0;
}

int TConsoleText::sync() {
  const bool shown = ShowBytes(pending_);
  pending_.clear();
  return shown ? 0 : -1;
}

bool TConsoleText::ShowWholeCharacters() {
  const std::size_t whole = pending_.size() - IncompleteTail(pending_, encoding_);
  const bool shown = ShowBytes(std::string_view(pending_).substr(0, whole));
  pending_.erase(0, whole);
  return shown;
}

bool TConsoleText::ShowBytes(std::string_view bytes) {
  if (bytes.empty()) return true;
  return Show(encoding_ == TEncoding::Gbk ? GbkToUtf16(bytes) : Utf8ToUtf16(bytes));
}

}  // namespace idq
