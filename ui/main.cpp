#include <widgets/Forms.h>

#include <cstring>
#include <iostream>

#include "Unit1.h"

using namespace idq;

namespace {

constexpr char kHelp[] =
    "Usage: idquery [--help | --version]\n"
    "Open the window that checks a mainland-China resident identity number and shows\n"
    "its birth date, sex and place of household registration. Any other argument is\n"
    "ignored. For files of many numbers, or without a display, use idquery-cli.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before the window needs a display, as packagers' and users' tools ask them.
  for (int i = 1; i < argc; ++i) {
    // The first known option wins: "x --version --help" skips x, prints the version and exits.
    if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << kHelp << std::flush;
      // The flush above forces the write, so a failure such as a full disk shows in the stream
      // state and gives 1.
      return std::cout ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      // Literal joining needs IDQUERY_VERSION to be a quoted string.
      std::cout << "idquery " IDQUERY_VERSION "\n" << std::flush;
      return std::cout ? 0 : 1;
    }
  }
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const Exception& exception) {
    Application->ShowException(exception);
  } catch (...) {
    Application->ShowException(Exception(""));
  }
  return 0;
}
