#pragma once

// The forms the values of idquery-cli's options take, each read and checked; a value of another
// form is a usage error (CLI::ValidationError), named by its option.

#include <core/Answer.h>
#include <core/NumberFinder.h>

#include <CLI/CLI.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Settings.h"

namespace idq {

// A value of one of the `spellings` in any case, turned into the spelling that the first of its
// pair names; any other value is a usage error.
CLI::Validator OneOf(std::vector<std::pair<std::string, std::string>> spellings);

// Whether the text is one or more ASCII digits.
bool IsDigits(std::string_view text);

// A count or seed in decimal digits, its leading zeros dropped: the option parser would read 010
// as octal 8 and take 0x10 as hexadecimal.
CLI::Validator Decimal();

// After Decimal: a number that 64 bits hold, which the option parser would otherwise take for
// the largest they hold.
CLI::Validator FitsIn64Bits();

// --delimiter: one ASCII character, or "tab" (also written \t) for the one hard to type; never
// a quote or a line end, which CSV gives their own meaning.
char ParseDelimiter(const std::string& value);

// CLI11 takes "--jobs=" as "--jobs" and the next argument as its value; an empty value is a
// usage error, whether written so or given as an empty argument.
void RefuseEmptyValuesWrittenWithEquals(std::span<const std::string> args);
void RefuseEmptyValues(const CLI::App& app);

// --column N or --column NAME; a name needs a header to look it up in.
void ParseColumn(const std::string& column, TSettings& settings);

// --keep FIRST,LAST: how many characters of a masked number stay at each end.
void ParseKeep(const std::string& value, TMaskOptions& mask);

// --fields: names of the answer's fields, as its JSON names them, separated by commas.
std::vector<const TAnswerField*> ParseFields(const std::string& value);

// --mask-char: one printable ASCII character, which has a full-width form of the same width.
char ParseMaskChar(const std::string& value);

// --pseudonym-keep region,year: what a surrogate keeps of the number.
TSurrogateOptions ParsePseudonymKeep(const std::string& value);

// A date of --born: YYYY-MM-DD or YYYYMMDD.
std::optional<TCivilDate> ParseDate(std::string text);

// --born FROM..TO, the first day not after the last.
void ParseBorn(const std::string& value, TSettings& settings);

}  // namespace idq
