#pragma once

// Output to a console that shows characters rather than bytes (the Windows console): what is
// written is decoded from the output's encoding and handed on as UTF-16, in whole characters
// however the writes split them. RunCli names the encoding once it knows the output format;
// redirected output never passes through here and stays byte-exact.

#include <streambuf>
#include <string>
#include <string_view>

#include "Formats.h"

namespace idq {

class TConsoleText : public std::streambuf {
 public:
  explicit TConsoleText(TEncoding encoding) : encoding_(encoding) {}

  void SetEncoding(TEncoding encoding);

 protected:
  // Shows `text`; false when it cannot be written.
  virtual bool Show(std::u16string_view text) = 0;

  int_type overflow(int_type byte) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  // Shows everything written, a character cut off at the end as U+FFFD.
  int sync() override;

 private:
  // Shows what was written up to the last whole character.
  bool ShowWholeCharacters();
  bool ShowBytes(std::string_view bytes);

  TEncoding encoding_;
  std::string pending_;
};

}  // namespace idq
