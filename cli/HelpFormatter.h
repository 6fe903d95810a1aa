#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace idq {

// Lays out --help as GNU tools do: the usage line, the description, every option with its
// text wrapped at 80 columns, then the footer (exit status, example). An option's value is
// shown by its type name alone ("--jobs=N"); what the option takes and defaults to belongs
// in its description, in words.
class TGnuHelpFormatter final : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
};

}  // namespace idq
