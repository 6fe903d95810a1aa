// Reads numbers from standard input, one a line, answers them all at once on every core, and
// writes the ones whose check character is wrong, with the place they name.
#include <idquery/idquery.hpp>
#include <iostream>
#include <string>
#include <vector>

int main() {
  std::vector<std::string> numbers;
  for (std::string line; std::getline(std::cin, line);) numbers.push_back(line);

  const std::vector<idquery::Result> results = idquery::QueryMany(numbers);
  std::size_t failed = 0;
  for (const idquery::Result& result : results) {
    if (result.check_passed) continue;
    ++failed;
    std::cout << result.input << '\t' << result.check_text << '\t' << result.province
              << result.locality << '\n';
  }
  std::cout << failed << " of " << results.size() << " numbers failed the check (idquery "
            << idquery::Version() << ")\n";
}
