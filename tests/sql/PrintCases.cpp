// Writes the library's case table, one input a line, for the databases' tests: every query case,
// a number of each place case, and numbers that only a database column brings (full-width digits,
// an X check, a valid number). The tests answer each line in the database and compare with
// idquery-cli's JSON of the same file.

#include <iostream>
#include <string>

#include "QueryCases.h"
#include "TablePlaceCases.h"

int main() {
  for (const auto& c : idq::test::kQueryCases) std::cout << c.input << '\n';
  for (const auto& c : idq::test::kTablePlaceCases) std::cout << c.numberBegins << "199001010011\n";
  for (const auto& c : idq::test::kLookUpRuleCases) std::cout << c.numberBegins << "199001010011\n";
  std::cout << "110101199003074514\n"                    // valid
               "11010519491231002X\n"                    // valid, X check
               "１１０１０１１９９００３０７４５１４\n"  // full-width digits
               "110101900307451\n"                       // 15 digits, upgraded
               " 110101199003074514\n";                  // a blank before it
}
