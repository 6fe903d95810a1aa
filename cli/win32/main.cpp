#include <cli/ConsoleText.h>
#include <cli/RunCli.h>
#include <data/BuiltInTable.h>
#include <fcntl.h>
#include <io.h>
#include <platform/CodePage.h>
#include <windows.h>

#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A standard stream that is a console window: text goes through the console's wide-character
// output, which shows Chinese whatever the console's code page.
class TWindowsConsole final : public idq::TConsoleText {
 public:
  TWindowsConsole(HANDLE console, idq::TEncoding encoding)
      : TConsoleText(encoding), console_(console) {}
  ~TWindowsConsole() override { sync(); }

 protected:
  bool Show(std::u16string_view text) override {
    while (!text.empty()) {
      const auto piece = static_cast<DWORD>(std::min<std::size_t>(text.size(), 16 * 1024));
      DWORD written = 0;
      if (!WriteConsoleW(console_, text.data(), piece, &written, nullptr) || written == 0) {
        return false;
      }
      text.remove_prefix(written);
    }
    return true;
  }

 private:
  HANDLE console_;
};

// The console behind a standard stream, or none when the stream is a file or a pipe.
std::unique_ptr<TWindowsConsole> ConsoleOf(DWORD stream, idq::TEncoding encoding) {
  HANDLE handle = GetStdHandle(stream);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return std::make_unique<TWindowsConsole>(handle, encoding);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Bytes pass unchanged: no "\r\n" for "\n". Standard input is read by the system, as bytes.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::ios::sync_with_stdio(false);

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    // "/?" asks a Windows program for its help; no file can have that name.
    const std::wstring_view arg = argv[i];
    args.push_back(arg == L"/?" ? std::string("--help")
                                : idq::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  }
  // Messages are UTF-8; the encoding of the answers is set once the options are read.
  std::unique_ptr<TWindowsConsole> outConsole = ConsoleOf(STD_OUTPUT_HANDLE, idq::TEncoding::Utf8);
  std::unique_ptr<TWindowsConsole> errConsole = ConsoleOf(STD_ERROR_HANDLE, idq::TEncoding::Utf8);
  std::ostream consoleOut(outConsole.get());
  std::ostream consoleErr(errConsole.get());
  std::ostream& out = outConsole ? consoleOut : std::cout;
  std::ostream& err = errConsole ? consoleErr : std::cerr;
  std::unique_ptr<idq::TByteSource> input = idq::OpenStandardInput();
  idq::CatchInterrupts();
  const int status = idq::RunCli(args, *input, out, err, idq::BuiltInDivisionTable());
  if (idq::Interrupted()) {
    out.flush();
    idq::EndAsInterrupted();
  }
  return status;
}
