/*
 * Runs one invocation of the tool from parsed options to exit status. RunCli fills the settings,
 * then takes one of four paths: print the table, make numbers, scan text, or answer lines through
 * a pipeline. The two paths that read input share ForEachInput, which turns an input's failure
 * into a message and a false result, so that later inputs are still read. Failures that concern
 * the whole run travel as exceptions to the handlers at the end of RunCli.
 */
#include "RunCli.h"

#include <data/BuiltInCodes.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleText.h"
#include "Feeder.h"
#include "Options.h"
#include "Output.h"
#include "Pipeline.h"
#include "TableDump.h"
#include "TextScan.h"

namespace idq {
namespace {

constexpr char kStdinName[] = "<stdin>";

// Calls `read` with each input and the name it is shown by; an input that cannot be read is
// reported and skipped, as cat and grep do, after `afterFailure`. False when one was.
bool ForEachInput(
    std::span<const std::string> inputs, TByteSource& standardInput, std::ostream& err,
    const std::function<void(TByteSource&, std::string_view)>& read,
    const std::function<void()>& afterFailure = [] {}) {
  bool readAll = true;
  for (const std::string& name : inputs) {
    // Only "-" gets the substitute name; it still selects the source below, so a file really
    // called "<stdin>" is opened as a file.
    const std::string_view shownName =
        name == "-" ? std::string_view(kStdinName) : std::string_view(name);
    try {
      if (name == "-") {
        read(standardInput, shownName);
        // Standard input belongs to the caller and is not reopened: a second "-" goes on reading
        // the same source.
        continue;
      }
      std::unique_ptr<TByteSource> source = OpenInputFile(name);
      read(*source, shownName);
    } catch (const TOpenError& error) {
      // Runs before the message, so that the caller can first complete what the failed input had
      // already given. TInterrupted matches none of these handlers and ends the loop.
      afterFailure();
      err << "idquery-cli: cannot open " << name << ": " << error.what() << '\n';
      readAll = false;
    } catch (const TReadError& error) {
      afterFailure();
      err << "idquery-cli: cannot read " << shownName << ": " << error.what() << '\n';
      readAll = false;
    } catch (const TInputRefused& error) {
      afterFailure();
      err << "idquery-cli: " << shownName << ": " << error.what() << '\n';
      readAll = false;
    }
  }
  return readAll;
}

// --find and --mask: exit status as grep's, 0 when --find found a number (or --mask read every
// input), 1 when it found none or a line was not valid in the encoding, 2 when an input could
// not be read.
int ScanText(std::span<const std::string> inputs, TByteSource& standardInput,
             const TSettings& settings, const TDivisionTable& table, std::ostream& out,
             std::ostream& err) {
  TTextScan scan(settings, table, out, err);
  // Must come before the first Scan: each scanner is built with the key and its regions.
  if (!settings.pseudonymKeyFile.empty()) scan.LoadPseudonymKey();
  if (!settings.outputDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(
        std::u8string(reinterpret_cast<const char8_t*>(settings.outputDir.data()),
                      settings.outputDir.size()),
        error);
    // The error code decides, not the return value, which is also false when the folder already
    // exists.
    if (error)
      throw TFatalError("--output-dir: cannot make " + settings.outputDir + ": " + error.message());
  }
  if (settings.header) scan.WriteHeader();
  const bool readAll = ForEachInput(
      inputs, standardInput, err,
      [&](TByteSource& source, std::string_view shownName) { scan.Scan(source, shownName); });
  // Scan commits an input's copy only when the next input begins, so the last copy is put in place
  // here, even if another input failed.
  scan.Finish();
  // An unreadable input outranks the rest: with one missing file and one file full of numbers,
  // --find returns 2.
  if (!readAll) return kExitFailure;
  const bool noneFound = settings.mode == TMode::Find && !scan.FoundAny();
  return noneFound || scan.ReportedAny() ? kExitInputProblem : kExitClean;
}

// --make: the numbers, one per line; a region the table does not hold, or fewer distinct numbers
// than asked for, is a usage error.
int WriteMadeNumbers(const TSettings& settings, const TDivisionTable& table, std::ostream& out,
                     std::ostream& err) {
  std::vector<std::string> codes =
      RegionCodes(table, BuiltInCodeHistory(), settings.makeRegion, settings.makeCodes);
  const auto refuse = [&](const std::string& message) {
    err << "idquery-cli: " << message << "\nTry 'idquery-cli --help' for more information.\n";
    return kExitFailure;
  };
  if (codes.empty()) {
    return refuse("--region: " +
                  std::string(settings.makeCodes == TCodeSource::Table ? "the table"
                                                                       : "the newest revision") +
                  " holds no region " + settings.makeRegion + " of a province");
  }
  const std::uint64_t seed = settings.makeSeeded ? settings.makeSeed : std::random_device()();
  TNumberMaker maker(std::move(codes), settings.bornFrom, settings.bornTo, settings.makeSex, seed);
  // Checked before anything is written: asking for 5 when only 3 are possible gives a message and
  // no numbers.
  if (maker.Possible() < settings.makeCount) {
    return refuse("--make: only " + std::to_string(maker.Possible()) +
                  " distinct numbers fit the region, dates and sex asked for");
  }
  std::string lines;
  for (std::uint64_t i = 0; i < settings.makeCount; ++i) {
    lines += maker.Next();
    lines += '\n';
    // Writes in blocks of at least 65,536 bytes, which bounds the memory a large count takes. With
    // 18-character numbers, 19 bytes a line, that is every 3,450 lines.
    if (lines.size() >= (std::size_t{1} << 16)) {
      WriteOutput(out, lines);
      lines.clear();
    }
  }
  WriteAndFlush(out, lines);
  return kExitClean;
}

}  // namespace

int RunCli(std::span<const std::string> args, TByteSource& standardInput, std::ostream& out,
           std::ostream& err, const TDivisionTable& table) {
  TSettings settings;
  bool failed = false;
  try {
    // A status here means the run is already over; without one, the settings are ready to use.
    if (std::optional<int> status = ParseSettings(args, settings, out, err)) return *status;
    // The cast gives null unless `out` writes through a console buffer; other outputs need no
    // setting.
    if (auto* console = dynamic_cast<TConsoleText*>(out.rdbuf())) {
      console->SetEncoding(settings.format == TOutputFormat::Json ? TEncoding::Utf8
                                                                  : settings.encoding);
    }
    if (settings.printTable) {
      WriteTable(table, settings.encoding, out);
      return kExitClean;
    }
    // Must precede the first read, since a console's characters become bytes of this encoding.
    standardInput.SetTextEncoding(settings.encoding);
    std::vector<std::string> inputs;
    for (const std::string& argument : settings.files) {
      for (std::string& name : ExpandFileArgument(argument)) inputs.push_back(std::move(name));
    }
    if (inputs.empty()) inputs.emplace_back("-");

    if (settings.mode == TMode::Make) return WriteMadeNumbers(settings, table, out, err);
    if (settings.mode != TMode::Query)
      return ScanText(inputs, standardInput, settings, table, out, err);
    TPipeline pipeline(settings, table, out, err);
    TRecordWriter headerWriter(settings.format, settings.encoding, settings.spreadsheet,
                               settings.delimiter, settings.fields);
    // A byte order mark counts only as the very first bytes, so this precedes the header and is
    // written once, not per input.
    WriteOutput(out, headerWriter.Preamble());
    if (settings.header) WriteOutput(out, headerWriter.HeaderLine());
    failed = !ForEachInput(
        inputs, standardInput, err,
        [&](TByteSource& source, std::string_view shownName) {
          FeedInput(source, shownName, settings, pipeline);
        },
        [&] { pipeline.FinishInput(); });
    // Reached after the last input whether or not one failed, so answers from the readable inputs
    // are completed before the status is chosen.
    pipeline.FinishInput();
    pipeline.Flush();
    if (failed) return kExitFailure;
    return pipeline.HadInputProblem() ? kExitInputProblem : kExitClean;
  } catch (const TInterrupted&) {
    // Every chunk written so far is whole; the caller ends the process as the interrupt would.
    out.flush();
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, which would otherwise take it.
    err << "idquery-cli: out of memory\n";
  } catch (const std::exception& error) {
    err << "idquery-cli: " << error.what() << '\n';
  }
  // Every handler above ends here, so an interrupted run also returns 2 unless the caller ends the
  // process first.
  return kExitFailure;
}

}  // namespace idq
