#include "RunCli.h"

#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleText.h"
#include "Feeder.h"
#include "Options.h"
#include "Output.h"
#include "Pipeline.h"
#include "TableDump.h"

namespace idq {
namespace {

constexpr char kStdinName[] = "<stdin>";

}  // namespace

int RunCli(std::span<const std::string> args, TByteSource& standardInput, std::ostream& out,
           std::ostream& err, const TDivisionTable& table) {
  TSettings settings;
  bool failed = false;
  try {
    if (std::optional<int> status = ParseSettings(args, settings, out, err)) return *status;
    if (auto* console = dynamic_cast<TConsoleText*>(out.rdbuf())) {
      console->SetEncoding(settings.format == TOutputFormat::Json ? TEncoding::Utf8
                                                                  : settings.encoding);
    }
    if (settings.printTable) {
      WriteTable(table, settings.encoding, out);
      return kExitClean;
    }
    standardInput.SetTextEncoding(settings.encoding);
    std::vector<std::string> inputs;
    for (const std::string& argument : settings.files) {
      for (std::string& name : ExpandFileArgument(argument)) inputs.push_back(std::move(name));
    }
    if (inputs.empty()) inputs.emplace_back("-");

    TPipeline pipeline(settings, table, out, err);
    TRecordWriter headerWriter(settings.format, settings.encoding, settings.spreadsheet,
                               settings.delimiter);
    WriteOutput(out, headerWriter.Preamble());
    if (settings.header) WriteOutput(out, headerWriter.HeaderLine());
    for (const std::string& name : inputs) {
      const std::string_view shownName =
          name == "-" ? std::string_view(kStdinName) : std::string_view(name);
      // An input that cannot be read is reported and skipped, as cat and grep do.
      try {
        if (name == "-") {
          FeedInput(standardInput, shownName, settings, pipeline);
          continue;
        }
        std::unique_ptr<TByteSource> source = OpenInputFile(name);
        FeedInput(*source, shownName, settings, pipeline);
      } catch (const TOpenError& error) {
        pipeline.FinishInput();
        err << "idquery-cli: cannot open " << name << ": " << error.what() << '\n';
        failed = true;
      } catch (const TReadError& error) {
        pipeline.FinishInput();
        err << "idquery-cli: cannot read " << shownName << ": " << error.what() << '\n';
        failed = true;
      } catch (const TInputRefused& error) {
        pipeline.FinishInput();
        err << "idquery-cli: " << shownName << ": " << error.what() << '\n';
        failed = true;
      }
    }
    pipeline.FinishInput();
    pipeline.Flush();
    if (failed) return kExitFailure;
    return pipeline.HadInputProblem() ? kExitInputProblem : kExitClean;
  } catch (const TInterrupted&) {
    // Every chunk written so far is whole; the caller ends the process as the interrupt would.
    out.flush();
  } catch (const std::bad_alloc&) {
    err << "idquery-cli: out of memory\n";
  } catch (const std::exception& error) {
    err << "idquery-cli: " << error.what() << '\n';
  }
  return kExitFailure;
}

}  // namespace idq
