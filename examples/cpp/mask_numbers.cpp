// Copies standard input to standard output a line at a time with the middle of every identity
// number masked, and says on standard error how many it masked and how many cannot be real.
#include <idquery/idquery.hpp>
#include <iostream>
#include <string>

int main() {
  std::size_t plausible = 0, implausible = 0;
  for (std::string line; std::getline(std::cin, line);) {
    for (const idquery::Found& found : idquery::Find(line)) {
      ++(found.plausible ? plausible : implausible);
    }
    std::cout << idquery::Mask(line) << (std::cin.eof() ? "" : "\n");
  }
  std::cerr << plausible + implausible << " numbers masked, " << implausible
            << " of them cannot be real\n";
}
