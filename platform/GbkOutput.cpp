/*
 * Writes GBK text in the chosen output encoding, as it stands or through the shared UTF-8 table.
 */
#include "GbkOutput.h"

#include <algorithm>

#include "CodePage.h"

namespace idq {

char* TGbkOutput::TryWrite(char* at, std::string_view gbk, const TByteSet& refused) const {
  if (ToUtf8()) return table_->TryWrite(at, gbk, refused);
  for (char c : gbk) {
    if (refused[static_cast<unsigned char>(c)]) return nullptr;
  }
  return std::copy(gbk.begin(), gbk.end(), at);
}

void TGbkOutput::Append(std::string_view gbk, std::string& out) const {
  if (ToUtf8()) {
    AppendGbkAsUtf8(gbk, out);
  } else {
    out.append(gbk);
  }
}

std::string_view TGbkOutput::Converted(std::string_view gbk, std::string& scratch) const {
  // `scratch` is left alone here; otherwise the view points into it and lasts until it next
  // changes.
  if (!ToUtf8() || IsAscii(gbk)) return gbk;
  scratch.clear();
  AppendGbkAsUtf8(gbk, scratch);
  return scratch;
}

}  // namespace idq
