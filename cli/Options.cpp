/*
 * Declares the command line with CLI11, parses the arguments into a TSettings and decides whether
 * the program goes on. Flags and plain values are bound straight to fields of the settings;
 * options that need translation land in local strings first. After the parse come the rules that
 * tie several options together, in an order that matters because later checks read what earlier
 * steps settled, and last the strings become enum values. A usage error from either stage is
 * thrown as a CLI::ParseError and reported in one place.
 */
#include "Options.h"

#include <platform/Cores.h>

#include <CLI/CLI.hpp>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "HelpFormatter.h"
#include "OptionValues.h"
#include "Output.h"
#include "RunCli.h"
#include "System.h"

namespace idq {
namespace {

// The help formatter copies this text as it is, while it wraps the option texts itself, so the
// line breaks here must keep the lines within 80 columns by hand.
constexpr char kDescription[] =
    "Answer each line of the FILEs with the check character result, birth date, sex\n"
    "and place of household registration of the mainland-China resident identity\n"
    "number it holds: one output line for every input line, in order. With\n"
    "--input-format, read records of CSV or TSV and answer the number in one column\n"
    "of each, after the record's own fields. Each line is answered as soon as it is\n"
    "complete and no more input is waiting.\n"
    "With no FILE, or when FILE is -, read standard input.\n";

// Printed unwrapped after the options, so the layout is all in the literals. The doubled backslash
// before a line break prints one backslash, which continues the command in a shell.
constexpr char kFooter[] =
    "Exit status:\n"
    "  0  every line answered cleanly\n"
    "  1  every line answered, but some were reported: not valid UTF-8, a record\n"
    "     without the column or wider than its header, one too long (left out), or\n"
    "     a quoted CSV field still open at the end of the input\n"
    "  2  a usage error, an input that cannot be opened or read, a header without\n"
    "     the column, a UTF-16 or UTF-32 input, or output that cannot be written\n"
    "  With --find, as grep: 0 a number found, 1 none found, 2 an error; with\n"
    "  --find or --mask, 1 also for a line not valid in the encoding\n"
    "\n"
    "Examples:\n"
    "  idquery-cli --format=csv --encoding=gbk numbers.txt > answers.csv\n"
    "  idquery-cli --input-format=csv --input-header --column=id --spreadsheet \\\n"
    "      people.csv > answers.csv\n"
    "      the rows of a spreadsheet export, each with its answer after it, as CSV\n"
    "      for a spreadsheet to open\n"
    "  idquery-cli --find --plausible-only --format=json server.log\n"
    "  idquery-cli --mask --encoding=gbk export.txt > export-masked.txt\n"
    "  idquery-cli --make=1000 --region=4401 --sex=f --seed=1 > test-numbers.txt\n";

}  // namespace

// Returns the exit status when the run ends here, and no value when the caller should go on with
// `settings`. The parser writes into `settings` directly, so after an error they may be half
// filled and must not be used.
std::optional<int> ParseSettings(std::span<const std::string> args, TSettings& settings,
                                 std::ostream& out, std::ostream& err) {
  CLI::App app(kDescription, "idquery-cli");
  app.formatter(std::make_shared<TGnuHelpFormatter>());
  app.footer(kFooter);
  // A file named /data/numbers.txt is a file on every system, not an option.
  app.allow_windows_style_options(false);

  // These texts start as the defaults, in the spellings OneOf produces, because the conversions at
  // the end compare with exactly those. The ones that start empty stand for an option not given;
  // RefuseEmptyValues keeps a written empty value from looking the same.
  std::string encoding = "utf-8";
  std::string format = "tsv";
  std::string inputFormat = "lines";
  std::string column;
  std::string delimiter;
  std::string fields;
  // Set before the parse so that a written --jobs replaces it; the range check of that option
  // looks at written values only.
  settings.jobs = AvailableCores();
  app.add_option("--encoding", encoding,
                 "encoding of the input lines and of TSV and CSV output: utf-8 or gbk "
                 "(default: utf-8)")
      ->type_name("ENCODING")
      ->transform(OneOf({{"utf-8", "utf-8"}, {"utf8", "utf-8"}, {"gbk", "gbk"}}));
  // The pointer is kept because the text alone cannot tell a written --format=tsv from the
  // default, and several checks below depend on the difference.
  CLI::Option* formatOption =
      app.add_option("--format", format,
                     "output format: tsv, csv or json; JSON lines are always UTF-8 (default: tsv)")
          ->type_name("FORMAT")
          ->transform(OneOf({{"tsv", "tsv"}, {"csv", "csv"}, {"json", "json"}}));
  CLI::Option* header = app.add_flag("--header", settings.header,
                                     "start TSV or CSV output with a line naming the fields");
  CLI::Option* fieldsOption =
      app.add_option("--fields", fields,
                     "the fields of TSV and CSV output, named as JSON names them and separated "
                     "by commas, such as input,valid,reason,code_status (default: the nine of "
                     "the window's answer)")
          ->type_name("LIST");
  app.add_flag("--spreadsheet", settings.spreadsheet,
               "CSV for a spreadsheet: numbers kept as text, fields that look like formulas "
               "defused, a byte order mark in UTF-8; implies --format=csv");
  CLI::Option* inputFormatOption =
      app.add_option("--input-format", inputFormat,
                     "read lines, or records of csv or tsv whose field --column holds the "
                     "number (default: lines)")
          ->type_name("FORMAT")
          ->transform(OneOf({{"lines", "lines"}, {"csv", "csv"}, {"tsv", "tsv"}}));
  // Kept as text until the whole command line is parsed: whether a NAME is allowed depends on
  // --input-header, which may stand after it.
  app.add_option("-c,--column", column,
                 "the field of each record that holds the number: N counted from 1, or the "
                 "NAME the header gives it (default: 1)")
      ->type_name("N|NAME")
      ->needs(inputFormatOption);
  app.add_flag("--input-header", settings.inputHeader,
               "the first record of each input names its fields; it is passed through with the "
               "names of the result fields")
      ->needs(inputFormatOption);
  app.add_option("-d,--delimiter", delimiter,
                 "the field delimiter of CSV input and output: one character, or tab for the "
                 "quoted TSV of spreadsheets (default: ,)")
      ->type_name("CHAR");
  // AsSizeValue(false) counts K as 1024 and rewrites the value in bytes, so 64M becomes 67108864
  // and 0K becomes the 0 that the check refuses. The emptied descriptions keep the help's type
  // name at BYTES alone.
  app.add_option("--max-record-bytes", settings.maxRecordBytes,
                 "a longer line or record is reported and left out, and the next one read "
                 "(--find and --mask scan it in pieces); with a suffix K, M or G (default: 64M)")
      ->type_name("BYTES")
      ->transform(CLI::AsSizeValue(false).description(""))
      ->check(CLI::Validator(
          [](std::string& bytes) { return bytes == "0" ? std::string("at least 1") : ""; }, ""));
  app.add_option("-j,--jobs", settings.jobs,
                 "answer lines, or scan text (--find, --mask), on N threads, 1 to 1024, keeping "
                 "their order; 1 works on the main thread (default: the number of cores "
                 "available)")
      ->type_name("N")
      ->transform(Decimal())
      ->check(CLI::Range(1u, 1024u).description(""));
  bool find = false;
  bool mask = false;
  std::string keep;
  std::string maskChar;
  bool maskAll = false;
  CLI::Option* findOption =
      app.add_flag("--find", find,
                   "find the identity numbers in text of any kind and write a record for each: "
                   "file, line, byte offset, column, the number as written, whether it is "
                   "plausible (could be real), then its answer");
  // excludes() works in both directions, so naming --find here is enough to refuse the pair in
  // either order.
  CLI::Option* maskOption =
      app.add_flag("--mask", mask,
                   "copy the input with the middle of every candidate number masked, each "
                   "masked character as wide as it was, every other byte unchanged")
          ->excludes(findOption);
  // needs() asks for every option named to it and cannot say one or the other, so the rule that
  // this takes --find or --mask is checked after the parse.
  CLI::Option* spacedOption =
      app.add_flag("--spaced", settings.spaced,
                   "--find and --mask: also numbers printed as 6, 8 and 4 or 6, 4, 4 and 4 "
                   "characters with separators between (spaces, tabs, dashes, no-break and "
                   "ideographic spaces)");
  CLI::Option* plausibleOnlyOption =
      app.add_flag("--plausible-only", settings.plausibleOnly,
                   "--find and --mask: only the numbers that could be real (--mask masks every "
                   "candidate without it)");
  std::string minConfidence;
  CLI::Option* minConfidenceOption =
      app.add_option("--min-confidence", minConfidence,
                     "--find and --mask: only the numbers at least this sure: low (the shape "
                     "alone, the default), medium (a valid number) or high (a keyword such as "
                     "身份证 or \"ID card\" shortly before it)")
          ->type_name("LEVEL")
          ->transform(OneOf({{"low", "low"}, {"medium", "medium"}, {"high", "high"}}));
  CLI::Option* redactOption =
      app.add_flag("--redact", settings.redact,
                   "--find: write each candidate masked (as --mask would), and not its answer");
  CLI::Option* countsOption =
      app.add_flag("--counts", settings.counts,
                   "--find and --mask: say on standard error how many numbers each input had");
  CLI::Option* inPlaceOption = app.add_flag(
      "--in-place", settings.inPlace,
      "--mask: replace each FILE with its masked copy, in one step once it is written and on "
      "the disk, with the file's permissions");
  CLI::Option* outputDirOption =
      app.add_option("--output-dir", settings.outputDir,
                     "--mask: write each FILE's masked copy into DIR (made if missing) under "
                     "the FILE's own name")
          ->type_name("DIR")
          ->excludes(inPlaceOption);
  // Masking every candidate happens without this flag too; what it adds is that --plausible-only
  // beside it is refused.
  app.add_flag("--mask-all", maskAll, "--mask: every candidate, plausible or not (the default)")
      ->needs(maskOption)
      ->excludes(plausibleOnlyOption);
  app.add_option("--keep", keep,
                 "--mask: the characters kept at the start and at the end (default: 6,4)")
      ->type_name("FIRST,LAST")
      ->needs(maskOption);
  CLI::Option* maskCharOption =
      app.add_option("--mask-char", maskChar,
                     "--mask: the ASCII character that masks; a full-width character is masked "
                     "with its full-width form (default: *)")
          ->type_name("CHAR")
          ->needs(maskOption);
  std::string pseudonymKeep;
  // Only the path is taken here; the key is not read while parsing. --mask-char is refused beside
  // it because a surrogate has no masked characters to draw.
  CLI::Option* pseudonymizeOption =
      app.add_option("--pseudonymize", settings.pseudonymKeyFile,
                     "--mask: put in place of each number a surrogate that passes its check, the "
                     "same for the same number under the key read from KEYFILE (16 bytes or "
                     "more, e.g. head -c 32 /dev/urandom), made with HMAC-SHA-256")
          ->type_name("KEYFILE")
          ->needs(maskOption)
          ->excludes(maskCharOption);
  app.add_option("--pseudonym-keep", pseudonymKeep,
                 "--pseudonymize: what the surrogate keeps of the number: region, year or "
                 "region,year")
      ->type_name("LIST")
      ->needs(pseudonymizeOption);
  app.add_option("--replace-with", settings.replaceWith,
                 "--mask: put TEXT in place of each whole number, e.g. [ID]")
      ->type_name("TEXT")
      ->needs(maskOption)
      ->excludes(maskCharOption)
      ->excludes(pseudonymizeOption);
  std::string born;
  std::string sex;
  std::string codes;
  CLI::Option* makeOption =
      app.add_option("--make", settings.makeCount,
                     "write N distinct made numbers with a valid check character, one per line, "
                     "for test data, and exit")
          ->type_name("N")
          ->transform(Decimal())
          ->check(CLI::Range(std::uint64_t{1}, std::numeric_limits<std::uint64_t>::max())
                      .description(""))
          ->excludes(findOption)
          ->excludes(maskOption);
  // Only the form is checked: 2, 4 or 6 digits pass here whether or not the table has such a code.
  app.add_option("--region", settings.makeRegion,
                 "--make: in the region of this 2-, 4- or 6-digit code of the table (default: "
                 "any county)")
      ->type_name("CODE")
      ->needs(makeOption)
      ->check(CLI::Validator(
          [](std::string& code) {
            return IsDigits(code) && (code.size() == 2 || code.size() == 4 || code.size() == 6)
                       ? std::string()
                       : "2, 4 or 6 digits: " + code;
          },
          ""));
  app.add_option("--codes", codes,
                 "--make: the counties of the built-in table, or of the newest revision of "
                 "the division codes (default: table)")
      ->type_name("table|newest")
      ->needs(makeOption)
      ->transform(OneOf({{"table", "table"}, {"newest", "newest"}}));
  app.add_option("--born", born,
                 "--make: born from the one date to the other, as 1980-01-01..1999-12-31 "
                 "(default: from 1940-01-01 to today)")
      ->type_name("FROM..TO")
      ->needs(makeOption);
  app.add_option("--sex", sex, "--make: of sex m or f (default: either)")
      ->type_name("m|f")
      ->needs(makeOption)
      ->transform(OneOf({{"m", "m"}, {"f", "f"}}));
  // 0 is a seed like any other number, so whether one was given is later asked of the app by count
  // and not of the value.
  app.add_option("--seed", settings.makeSeed,
                 "--make: the same numbers every time for the same S (default: new ones)")
      ->type_name("S")
      ->transform(Decimal())
      ->transform(FitsIn64Bits())
      ->needs(makeOption);
  // A name without dashes makes this positional: it collects the file arguments, and the help
  // formatter, which lists only nonpositional options, leaves it out. The pointer lets --table
  // refuse files.
  CLI::Option* files = app.add_option("FILE", settings.files);
  app.add_flag("--table", settings.printTable,
               "write the built-in division table, one row per line, and exit")
      ->excludes(files)
      ->excludes(header);
  // Added last, they are listed last.
  app.set_help_flag("-h,--help", "display this help and exit");
  app.set_version_flag("-V,--version", std::string("idquery-cli ") + IDQUERY_VERSION,
                       "output version information and exit");

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them reversed
  try {
    // This has to look at the raw arguments before the parse, which would turn --jobs= followed by
    // a file name into --jobs with that name as its value. Its counterpart below needs the parsed
    // results and so comes after.
    RefuseEmptyValuesWrittenWithEquals(args);
    app.parse(reversed);
    RefuseEmptyValues(app);
    // Each branch refuses what belongs to the other kind of run: record input and the table for a
    // scan of text, the scan's own options for a run without one.
    if (find || mask) {
      if (inputFormatOption->count() > 0) {
        throw CLI::ValidationError("--input-format", "applies to answering lines only");
      }
      if (settings.printTable) throw CLI::ValidationError("--table", "excludes --find and --mask");
    } else {
      for (const CLI::Option* option :
           {spacedOption, plausibleOnlyOption, minConfidenceOption, countsOption}) {
        if (option->count() > 0)
          throw CLI::ValidationError(option->get_name(), "needs --find or --mask");
      }
    }
    // --format is judged by its count, so even a written --format=tsv, the default, is refused.
    if (mask && (formatOption->count() > 0 || settings.header || settings.spreadsheet)) {
      throw CLI::ValidationError("--mask",
                                 "writes the input itself: no --format, --header or "
                                 "--spreadsheet");
    }
    if (!keep.empty()) ParseKeep(keep, settings.mask);
    if (!maskChar.empty()) settings.mask.maskChar = ParseMaskChar(maskChar);
    if (!pseudonymKeep.empty()) settings.surrogate = ParsePseudonymKeep(pseudonymKeep);
    // OneOf has reduced the text to low, medium or high, so what falls through is low or the
    // option not given.
    settings.minConfidence = minConfidence == "high"     ? TConfidence::High
                             : minConfidence == "medium" ? TConfidence::Medium
                                                         : TConfidence::Low;
    if (redactOption->count() > 0 && !find) {
      throw CLI::ValidationError("--redact", "needs --find");
    }
    // Both options write a result for each named file, so an empty file list, which means standard
    // input, is refused just like a - anywhere in the list.
    for (const CLI::Option* option : {inPlaceOption, outputDirOption}) {
      if (option->count() == 0) continue;
      if (!mask) throw CLI::ValidationError(option->get_name(), "needs --mask");
      if (settings.files.empty() ||
          std::find(settings.files.begin(), settings.files.end(), "-") != settings.files.end()) {
        throw CLI::ValidationError(option->get_name(),
                                   "writes files: standard input has none to write back");
      }
    }
    settings.mode = find ? TMode::Find : mask ? TMode::Mask : TMode::Query;
    if (makeOption->count() > 0) {
      settings.mode = TMode::Make;
      if (!settings.files.empty() || settings.printTable || settings.header ||
          formatOption->count() > 0 || inputFormatOption->count() > 0) {
        throw CLI::ValidationError("--make", "reads no input and writes only numbers");
      }
      // The default end goes in first; ParseBorn then overwrites both ends when --born is given.
      settings.bornTo = Today();
      if (!born.empty()) ParseBorn(born, settings);
      settings.makeSex = sex == "m"   ? TSexChoice::Male
                         : sex == "f" ? TSexChoice::Female
                                      : TSexChoice::Any;
      settings.makeSeeded = app.count("--seed") > 0;
      if (codes == "newest") settings.makeCodes = TCodeSource::NewestRevision;
    }
    // This must come before the format checks that follow. --spreadsheet alone moves the default
    // tsv to csv and passes them; with --format=tsv the count is 1, the format stays tsv and the
    // run is refused.
    if (settings.spreadsheet && formatOption->count() == 0) format = "csv";
    if (settings.header && format == "json") {
      throw CLI::ValidationError("--header", "applies to the tsv and csv formats only");
    }
    if (settings.spreadsheet && format != "csv") {
      throw CLI::ValidationError("--spreadsheet", "applies to the csv format only");
    }
    // The mode has to be final by now: --fields is refused for masking and for making numbers,
    // which write no answers.
    if (fieldsOption->count() > 0) {
      if (format == "json") throw CLI::ValidationError("--fields", "applies to tsv and csv only");
      if (settings.mode == TMode::Mask || settings.mode == TMode::Make) {
        throw CLI::ValidationError("--fields", "applies to answers and --find only");
      }
      settings.fields = ParseFields(fields);
    }
    if (!delimiter.empty()) {
      settings.delimiter = ParseDelimiter(delimiter);
      // One csv side is enough, so csv input with json output may set a delimiter, and so may
      // --spreadsheet alone, which has made the format csv by now.
      if (inputFormat != "csv" && format != "csv") {
        throw CLI::ValidationError("--delimiter", "applies to csv input or output only");
      }
    }
    // Lines have no columns, so the column settings keep their defaults for them. ParseColumn
    // needs settings.inputHeader, filled by the parse, to accept a NAME.
    if (inputFormat != "lines") {
      ParseColumn(column, settings);
      if (settings.header) {
        throw CLI::ValidationError("--header", "records keep their own header: see --input-header");
      }
    }
  } catch (const CLI::CallForHelp&) {
    // CallForHelp and CallForVersion derive from CLI::ParseError, so their handlers must stand
    // before the general one, or --help would be reported as a usage error.
    WriteAndFlush(out, app.help());
    return kExitClean;
  } catch (const CLI::CallForVersion& version) {
    WriteAndFlush(out, version.what() + std::string("\n"));
    return kExitClean;
  } catch (const CLI::ParseError& error) {
    err << "idquery-cli: " << error.what() << "\nTry 'idquery-cli --help' for more information.\n";
    return kExitFailure;
  }
  // Reached only when every check has passed. A text that matches none of the names tested is the
  // default spelling, as OneOf let no other through.
  settings.encoding = encoding == "gbk" ? TEncoding::Gbk : TEncoding::Utf8;
  settings.format = format == "csv"    ? TOutputFormat::Csv
                    : format == "json" ? TOutputFormat::Json
                                       : TOutputFormat::Tsv;
  settings.inputFormat = inputFormat == "csv"   ? TInputFormat::Csv
                         : inputFormat == "tsv" ? TInputFormat::Tsv
                                                : TInputFormat::Lines;
  return std::nullopt;
}

}  // namespace idq
