/*
 * Runs a program with its standard streams redirected to files and gives back its exit code.
 * Windows takes one command line, so the program and its arguments are first quoted into a single
 * string. The files are opened as inheritable handles, handed over at the start and closed here
 * before the wait.
 */
#include "ProcessRun.h"

#include <platform/CodePage.h>
#include <windows.h>

namespace idq::test {
namespace {

// wchar_t has 16 bits on Windows, so each UTF-16 unit is copied as it is, surrogates included.
std::wstring Wide(const std::string& utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

// One argument as the C runtime's command-line parser reads it back: quoted, with the
// backslashes before a quote doubled.
void AppendQuoted(std::wstring& commandLine, const std::wstring& arg) {
  commandLine += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A quote after n backslashes gets 2n + 1 of them: one backslash and a quote become three and
    // the quote. Before other characters backslashes are literal and keep their number.
    commandLine.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    commandLine += c;
  }
  // Backslashes at the end stand before the closing quote, so they are doubled too.
  commandLine.append(2 * backslashes, L'\\');
  commandLine += L'"';
}

HANDLE OpenInherited(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(Wide(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

TProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                       const std::string& stdinPath, const std::string& stdoutPath,
                       const std::string& stderrPath) {
  std::wstring commandLine;
  AppendQuoted(commandLine, Wide(program));
  for (const std::string& arg : args) {
    commandLine += L' ';
    AppendQuoted(commandLine, Wide(arg));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = OpenInherited(stdinPath, false);
  startup.hStdOutput = OpenInherited(stdoutPath, true);
  startup.hStdError = OpenInherited(stderrPath, true);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable buffer. The TRUE lets the
  // child inherit the three handles.
  const BOOL started = CreateProcessW(Wide(program).c_str(), commandLine.data(), nullptr, nullptr,
                                      TRUE, 0, nullptr, nullptr, &startup, &process);
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (!started) return {-1, "", "cannot start " + program};
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {static_cast<int>(exitCode), "", ""};
}

}  // namespace idq::test
