#include <cli/System.h>
#include <platform/CodePage.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>

namespace idq {
namespace {

// Set by the console's Ctrl+C or Ctrl+Break, on a thread of its own.
std::atomic<bool> gInterrupted{false};

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  gInterrupted = true;
  return TRUE;
}

// While a pipe has nothing to give, a read looks at the interrupt this often.
constexpr DWORD kInterruptPollMilliseconds = 100;

// The system's own wording of an error, as UTF-8 without its final line break.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length > 0) {
    message = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
  }
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error) : message;
}

class TFileSource final : public TByteSource {
 public:
  TFileSource(HANDLE file, bool owned) : file_(file), owned_(owned), type_(GetFileType(file)) {}
  ~TFileSource() override {
    if (owned_) CloseHandle(file_);
  }
  TFileSource(const TFileSource&) = delete;
  TFileSource& operator=(const TFileSource&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override {
    // A pipe is waited on in steps; a console's read ends at Ctrl+C by itself.
    while (type_ == FILE_TYPE_PIPE && !gInterrupted && !PipeHasInput() && CanLookInto()) {
      Sleep(kInterruptPollMilliseconds);
    }
    if (gInterrupted) throw TInterrupted();
    DWORD count = 0;
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(size, INT_MAX));
    const BOOL read = ReadFile(file_, buffer, asked, &count, nullptr);
    if (gInterrupted) throw TInterrupted();
    if (read) return count;
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) return 0;  // the writing end of a pipe has closed
    throw TReadError(SystemMessage(error));
  }

  bool AwaitInput(int milliseconds) override {
    switch (type_) {
      case FILE_TYPE_DISK:
        return true;
      case FILE_TYPE_PIPE:
        // A pipe says what it holds but cannot be waited on: look, and once more after the wait.
        if (PipeHasInput() || milliseconds == 0) return PipeHasInput();
        Sleep(static_cast<DWORD>(milliseconds));
        return PipeHasInput();
      default:
        // A console cannot say whether a whole line is waiting: every block read from it is
        // answered at once.
        Sleep(static_cast<DWORD>(milliseconds));
        return false;
    }
  }

 private:
  // A pipe whose writer has gone makes a read end at once. A pipe that cannot be looked into
  // (wine's pipes from a POSIX shell) is taken as empty, so every block read is answered at once.
  bool PipeHasInput() const {
    DWORD waiting = 0;
    if (PeekNamedPipe(file_, nullptr, 0, nullptr, &waiting, nullptr)) return waiting > 0;
    return GetLastError() == ERROR_BROKEN_PIPE;
  }
  bool CanLookInto() const {
    DWORD waiting = 0;
    return PeekNamedPipe(file_, nullptr, 0, nullptr, &waiting, nullptr) != 0;
  }

  HANDLE file_;
  bool owned_;
  DWORD type_;
};

// A standard input that the process was started without: empty.
class TNoInput final : public TByteSource {
 public:
  std::size_t Read(char*, std::size_t) override { return 0; }
};

}  // namespace

void CatchInterrupts() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

bool Interrupted() { return gInterrupted; }

void EndAsInterrupted() { ExitProcess(STATUS_CONTROL_C_EXIT); }

std::unique_ptr<TByteSource> OpenInputFile(const std::string& name) {
  const std::u16string wideName = Utf8ToUtf16(name);
  const auto* path = reinterpret_cast<const wchar_t*>(wideName.c_str());
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file != INVALID_HANDLE_VALUE) return std::make_unique<TFileSource>(file, true);
  const DWORD error = GetLastError();
  // The system refuses to open a folder as "access denied"; name what it is, as elsewhere.
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw TReadError("Is a directory");
  }
  throw TOpenError(SystemMessage(error));
}

std::unique_ptr<TByteSource> OpenStandardInput() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return std::make_unique<TNoInput>();
  return std::make_unique<TFileSource>(input, false);
}

}  // namespace idq
