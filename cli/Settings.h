#pragma once

#include <core/Answer.h>
#include <core/Confidence.h>
#include <core/NumberFinder.h>
#include <core/NumberMaker.h>
#include <core/Pseudonym.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RecordReader.h"
#include "RecordWriter.h"

namespace idq {

// What the run does with its input: answer each line or record, find the numbers in running text,
// or copy it with their middles masked; or make numbers for test data.
enum class TMode { Query, Find, Mask, Make };

// What the options of one run ask for.
struct TSettings {
  TEncoding encoding = TEncoding::Utf8;
  TOutputFormat format = TOutputFormat::Tsv;
  bool header = false;
  bool spreadsheet = false;
  bool printTable = false;
  unsigned jobs = 1;
  TInputFormat inputFormat = TInputFormat::Lines;
  bool inputHeader = false;
  std::size_t columnNumber = 1;  // counted from 1; used when no column name is given
  std::string columnName;        // in the first record of each input
  char delimiter = ',';          // of CSV input and output
  std::size_t maxRecordBytes = std::size_t{64} << 20;
  std::vector<std::string> files;
  TMode mode = TMode::Query;
  bool spaced = false;         // numbers printed in groups of 6, 8 and 4 are found too
  bool plausibleOnly = false;  // only the numbers that could be real are written or masked
  TConfidence minConfidence = TConfidence::Low;  // and only those this sure
  bool redact = false;  // --find writes each candidate masked, without its answer
  bool counts = false;
  bool inPlace = false;   // --mask replaces each input file with its masked copy
  std::string outputDir;  // --mask writes each input's masked copy here, under its name  // how
                          // many numbers each input had, on standard error
  TMaskOptions mask;
  std::string pseudonymKeyFile;  // --pseudonymize: surrogates keyed by this file's bytes
  TSurrogateOptions surrogate;
  std::string replaceWith;  // --replace-with, in UTF-8: the whole number becomes it
  std::uint64_t makeCount = 0;
  std::string makeRegion;  // 2, 4 or 6 digits; empty for any county
  TCodeSource makeCodes = TCodeSource::Table;
  std::vector<const TAnswerField*> fields;  // of TSV and CSV output; none for the default ones
  TCivilDate bornFrom{1940, 1, 1};
  TCivilDate bornTo;  // today unless given
  TSexChoice makeSex = TSexChoice::Any;
  std::uint64_t makeSeed = 0;
  bool makeSeeded = false;
};

}  // namespace idq
