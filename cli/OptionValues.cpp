/*
 * Turns the text of command-line options into checked values. The validators run inside the
 * parser: each gets the value by reference, may rewrite it, and returns an empty string to accept
 * it or a message to refuse it. The Parse and Refuse functions work on whole texts outside it and
 * throw CLI::ValidationError, except ParseDate, which returns no value for a bad date. ParseColumn
 * reads settings.inputHeader, so the flags must be parsed before it runs.
 */
#include "OptionValues.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string_view>

namespace idq {

// The spellings must be in lower case, since the lowered value is compared with them as they
// stand. The empty description keeps the validator out of the option's type name, which the help
// shows.
CLI::Validator OneOf(std::vector<std::pair<std::string, std::string>> spellings) {
  return CLI::Validator(
      [spellings](std::string& value) -> std::string {
        std::string lower = value;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& [spelling, meaning] : spellings) {
          if (lower == spelling) {
            value = meaning;
            return {};
          }
        }
        std::string known;
        for (const auto& [spelling, meaning] : spellings) {
          // Only the pairs that map to themselves are named: for --encoding the message lists
          // utf-8 and gbk, and leaves out the alias utf8.
          if (spelling == meaning) known += (known.empty() ? "" : ", ") + spelling;
        }
        return "not one of " + known + ": " + value;
      },
      "");
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

CLI::Validator Decimal() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (!IsDigits(value)) return "not a number in decimal digits: " + value;
        // The min keeps one digit when all are zeros: for 000 the search finds nothing, so size -
        // 1 = 2 zeros go and 0 is left; 010 becomes 10.
        value.erase(0, std::min(value.find_first_not_of('0'), value.size() - 1));
        return {};
      },
      "");
}

CLI::Validator FitsIn64Bits() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        const std::string largest = std::to_string(std::numeric_limits<std::uint64_t>::max());
        // Digit strings of equal length order as text just as they do as numbers, so no conversion
        // that could overflow is needed.
        if (value.size() > largest.size() || (value.size() == largest.size() && value > largest))
          return "larger than " + largest + ": " + value;
        return {};
      },
      "");
}

char ParseDelimiter(const std::string& value) {
  std::string lower = value;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "tab" || lower == "\\t") return '\t';
  if (value.size() != 1 || static_cast<unsigned char>(value[0]) >= 0x80 || value == "\"" ||
      value == "\r" || value == "\n") {
    throw CLI::ValidationError("--delimiter",
                               "one ASCII character but a quote or a line end, or tab: " + value);
  }
  return value[0];
}

void RefuseEmptyValuesWrittenWithEquals(std::span<const std::string> args) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    // Only the first "=" parts the name from the value: "--column=name=" names "name=".
    if (arg.starts_with("--") && arg.find('=') == arg.size() - 1) {
      throw CLI::ValidationError(arg.substr(0, arg.size() - 1), "an empty value");
    }
  }
}
void RefuseEmptyValues(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    // Flags take no value and FILE is positional, so neither is looked at here.
    if (option->get_items_expected_max() == 0 || !option->nonpositional()) continue;
    for (const std::string& value : option->results()) {
      if (value.empty()) throw CLI::ValidationError(option->get_name(), "an empty value");
    }
  }
}

void ParseColumn(const std::string& column, TSettings& settings) {
  if (column.empty()) return;
  // Digits alone are a position, so a header field named 2024 can be reached by its number only.
  if (!IsDigits(column)) {
    if (!settings.inputHeader) {
      throw CLI::ValidationError("--column", "a column NAME needs --input-header");
    }
    settings.columnName = column;
    return;
  }
  // The length is tested first, so std::stoul gets nine digits at most, which fit an unsigned long
  // of 32 bits.
  if (column.size() > 9 || std::stoul(column) == 0) {
    throw CLI::ValidationError("--column", "fields are counted from 1 to 999999999: " + column);
  }
  settings.columnNumber = std::stoul(column);
}

void ParseKeep(const std::string& value, TMaskOptions& mask) {
  const std::size_t comma = value.find(',');
  const auto count = [&](const std::string& part) {
    if (part.size() > 2 || !IsDigits(part)) {
      throw CLI::ValidationError("--keep", "two counts of characters, as 6,4: " + value);
    }
    return static_cast<std::size_t>(std::stoul(part));
  };
  // An empty part has no digits, so this call throws. Without it a lone 6 would count at both
  // ends, because npos + 1 is 0 and the second substr takes the whole value.
  if (comma == std::string::npos) count("");
  mask.keepFirst = count(value.substr(0, comma));
  mask.keepLast = count(value.substr(comma + 1));
  if (!MasksEveryNumber(mask)) {
    throw CLI::ValidationError("--keep", "would leave a number of " +
                                             std::to_string(kShortestNumber) +
                                             " characters whole: keep fewer than that in all");
  }
}

TSurrogateOptions ParsePseudonymKeep(const std::string& value) {
  TSurrogateOptions options;
  // The loop also runs with start at the very end, so that a trailing comma leaves an empty part,
  // which is refused. After the last part start is size + 1, which ends it.
  for (std::size_t start = 0; start <= value.size();) {
    const std::size_t comma = std::min(value.find(',', start), value.size());
    const std::string part = value.substr(start, comma - start);
    if (part == "region") {
      options.keepRegion = true;
    } else if (part == "year") {
      options.keepYear = true;
    } else {
      throw CLI::ValidationError("--pseudonym-keep", "region, year or region,year: " + value);
    }
    start = comma + 1;
  }
  return options;
}

std::vector<const TAnswerField*> ParseFields(const std::string& value) {
  std::vector<const TAnswerField*> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = value.find(',', start);
    const std::string_view name = std::string_view(value).substr(start, end - start);
    const auto found = std::find_if(kAnswerFields.begin(), kAnswerFields.end(),
                                    [&](const TAnswerField& field) { return field.name == name; });
    if (found == kAnswerFields.end()) {
      std::string names;
      for (const TAnswerField& field : kAnswerFields) {
        names += names.empty() ? "" : ", ";
        names += field.name;
      }
      throw CLI::ValidationError("--fields",
                                 "no field '" + std::string(name) + "'; the fields: " + names);
    }
    // The pointer goes into kAnswerFields itself; names keep their written order, and a repeated
    // name gives a repeated entry.
    fields.push_back(&*found);
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

char ParseMaskChar(const std::string& value) {
  if (value.size() != 1 || value[0] <= ' ' || value[0] > '~') {
    throw CLI::ValidationError("--mask-char",
                               "one printable ASCII character but a blank: " + value);
  }
  return value[0];
}

std::optional<TCivilDate> ParseDate(std::string text) {
  // Both forms go on as eight digits: 1980-01-31 becomes 19800131.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-')
    text = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
  if (text.size() != 8 || !IsDigits(text)) return std::nullopt;
  const TCivilDate date{std::stoi(text.substr(0, 4)),
                        static_cast<unsigned>(std::stoi(text.substr(4, 2))),
                        static_cast<unsigned>(std::stoi(text.substr(6, 2)))};
  return IsRealDate(date) ? std::optional<TCivilDate>(date) : std::nullopt;
}

void ParseBorn(const std::string& value, TSettings& settings) {
  const std::size_t dots = value.find("..");
  const std::optional<TCivilDate> from =
      dots == std::string::npos ? std::nullopt : ParseDate(value.substr(0, dots));
  const std::optional<TCivilDate> to =
      dots == std::string::npos ? std::nullopt : ParseDate(value.substr(dots + 2));
  // With the ends in order, the range check after this needs only the lower limit for the first
  // and the upper limit for the second.
  if (!from || !to || *from > *to) {
    throw CLI::ValidationError(
        "--born",
        "two real dates, the first not after the second, as 1980-01-01..1999-12-31: " + value);
  }
  // No one holding a number was born before 1900 or is born after today.
  if (*from < TCivilDate{1900, 1, 1} || *to > Today()) {
    throw CLI::ValidationError("--born", "dates from 1900-01-01 to today: " + value);
  }
  settings.bornFrom = *from;
  settings.bornTo = *to;
}

}  // namespace idq
