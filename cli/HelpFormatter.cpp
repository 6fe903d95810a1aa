#include "HelpFormatter.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace idq {
namespace {

constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kContinuationIndent = 2;  // further lines of an option's text

// Appends `text` word by word after a column of `indent` spaces, each line at most kLineWidth
// wide; `column` is where the current line stands already.
void AppendWrapped(std::string& out, const std::string& text, std::size_t column,
                   std::size_t indent) {
  std::istringstream words(text);
  bool lineHasWord = false;
  for (std::string word; words >> word;) {
    if (lineHasWord && column + 1 + word.size() > kLineWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineHasWord = false;
    }
    if (lineHasWord) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineHasWord = true;
  }
  out += '\n';
}

// "-c, --column=N|NAME", or "    --encoding=ENCODING" for an option without a short name, so
// that the long names line up.
std::string OptionLabel(const CLI::Option& option) {
  std::string label =
      option.get_snames().empty() ? "    " : "-" + option.get_snames().front() + ", ";
  label += "--" + option.get_lnames().front();
  if (option.get_items_expected_max() > 0) label += "=" + option.get_type_name();
  return label;
}

}  // namespace

std::string TGnuHelpFormatter::make_help(const CLI::App* app, std::string name,
                                         CLI::AppFormatMode) const {
  std::vector<const CLI::Option*> options =
      app->get_options([](const CLI::Option* option) { return option->nonpositional(); });
  std::size_t labelWidth = 0;
  for (const CLI::Option* option : options) {
    labelWidth = std::max(labelWidth, OptionLabel(*option).size());
  }
  const std::size_t textColumn = 2 + labelWidth + 2;

  std::string help =
      "Usage: " + name + " [OPTION]... [FILE]...\n" + app->get_description() + "\nOptions:\n";
  for (const CLI::Option* option : options) {
    std::string label = OptionLabel(*option);
    help += "  " + label;
    help.append(textColumn - 2 - label.size(), ' ');
    AppendWrapped(help, option->get_description(), textColumn, textColumn + kContinuationIndent);
  }
  return help + "\n" + app->get_footer();
}

}  // namespace idq
