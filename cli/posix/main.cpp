#include <cli/RunCli.h>
#include <data/BuiltInTable.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::unique_ptr<idq::TByteSource> input = idq::OpenStandardInput();
  idq::CatchInterrupts();
  const int status = idq::RunCli(args, *input, std::cout, std::cerr, idq::BuiltInDivisionTable());
  if (idq::Interrupted()) idq::EndAsInterrupted();
  return status;
}
