#include <cli/RunCli.h>
#include <data/BuiltInTable.h>
#include <malloc.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Blocks of a megabyte or more (those of a long line) come from the system and go back to it
  // when freed, so that the buffers a long line outgrows hold no memory afterwards.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::unique_ptr<idq::TByteSource> input = idq::OpenStandardInput();
  idq::CatchInterrupts();
  const int status = idq::RunCli(args, *input, std::cout, std::cerr, idq::BuiltInDivisionTable());
  if (idq::Interrupted()) idq::EndAsInterrupted();
  return status;
}
