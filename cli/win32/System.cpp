#include <cli/System.h>
#include <io.h>
#include <platform/CodePage.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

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

// Standard input at a console: what ReadFile would give is in the console's code page, so a
// number typed with Chinese around it on a code page 936 console would not be UTF-8. The typed
// characters are read as the system holds them, in UTF-16, and handed on in the run's encoding.
class TConsoleSource final : public TByteSource {
 public:
  explicit TConsoleSource(HANDLE console) : console_(console) {}

  void SetTextEncoding(TEncoding encoding) override { encoding_ = encoding; }

  std::size_t Read(char* buffer, std::size_t size) override {
    while (pending_.empty() && !ended_) Fill();
    const std::size_t count = std::min(size, pending_.size());
    std::memcpy(buffer, pending_.data(), count);
    pending_.erase(0, count);
    return count;
  }

  bool AwaitInput(int milliseconds) override {
    if (!pending_.empty() || ended_) return true;
    // A console cannot say whether a whole line is waiting: every line read is answered at once.
    Sleep(static_cast<DWORD>(milliseconds));
    return false;
  }

 private:
  // One read of the console: a line as it was typed, or what of it fits.
  void Fill() {
    char16_t units[4096];
    DWORD count = 0;
    if (gInterrupted) throw TInterrupted();
    if (!ReadConsoleW(console_, units, static_cast<DWORD>(std::size(units)), &count, nullptr)) {
      throw TReadError(SystemMessage(GetLastError()));
    }
    if (gInterrupted) throw TInterrupted();
    std::u16string text = carried_ + std::u16string(units, count);
    carried_.clear();
    // Ctrl+Z at the start of a line ends a console's input, as every console program takes it.
    const std::size_t endMark =
        text.starts_with(u'\x1A') ? 0 : std::min(text.find(u"\n\x1A"), text.size() - 1) + 1;
    if (count == 0 || endMark < text.size()) {
      ended_ = true;
      text.resize(std::min(text.size(), endMark));
    } else if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
      // Half of a character that the next read completes.
      carried_ = text.back();
      text.pop_back();
    }
    pending_ += encoding_ == TEncoding::Gbk ? Utf16ToGbk(text) : Utf16ToUtf8(text);
  }

  HANDLE console_;
  TEncoding encoding_ = TEncoding::Utf8;
  std::string pending_;
  std::u16string carried_;
  bool ended_ = false;
};

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string::npos; }

// A standard input that the process was started without: empty.
class TNoInput final : public TByteSource {
 public:
  std::size_t Read(char*, std::size_t) override { return 0; }
};

}  // namespace

void CatchInterrupts() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

bool Interrupted() { return gInterrupted; }

void EndAsInterrupted() { ExitProcess(STATUS_CONTROL_C_EXIT); }

std::vector<std::string> ExpandFileArgument(const std::string& argument) {
  const std::size_t folderEnd = argument.find_last_of("\\/:") + 1;  // 0 when there is none
  if (!HasWildcard(std::string_view(argument).substr(folderEnd))) return {argument};
  const std::u16string pattern = Utf8ToUtf16(argument);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(reinterpret_cast<const wchar_t*>(pattern.c_str()),
                                   FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  std::vector<std::string> names;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      names.push_back(argument.substr(0, folderEnd) +
                      Utf16ToUtf8(reinterpret_cast<const char16_t*>(found.cFileName)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  if (names.empty()) return {argument};
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<TByteSource> OpenInputFile(const std::string& name) {
  // What is left of a pattern after expansion is one that matched nothing.
  if (HasWildcard(name)) throw TOpenError("no file matches");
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

std::FILE* OpenFileToWrite(const std::filesystem::path& path) {
  return _wfopen(path.c_str(), L"wb");
}

bool SyncToDisk(std::FILE* file) { return std::fflush(file) == 0 && _commit(_fileno(file)) == 0; }

bool MoveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target,
                   std::string& cause) {
  if (MoveFileExW(temporary.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return true;
  }
  cause = "error " + std::to_string(GetLastError());
  return false;
}

std::unique_ptr<TByteSource> OpenStandardInput() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return std::make_unique<TNoInput>();
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode)) return std::make_unique<TConsoleSource>(input);
  return std::make_unique<TFileSource>(input, false);
}

}  // namespace idq
