// Writes the extension's script from its template: the columns of idquery_answer are the
// databases' fields of the field table, and idquery() is IMMUTABLE only when none of them reads
// today's date. WriteScript TEMPLATE OUTPUT

#include <sql/Answers.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void Replace(std::string& text, const std::string& marker, const std::string& by) {
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), by);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: WriteScript TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream script;
  script << in.rdbuf();
  std::string text = script.str();
  std::string columns;
  for (const idq::TAnswerField* field : idquery_sql::kFields) {
    if (!columns.empty()) columns += ",\n";
    columns += "  " + std::string(field->name) +
               (field->type == idq::TFieldType::Flag   ? " boolean"
                : field->type == idq::TFieldType::Year ? " integer"
                : field->type == idq::TFieldType::Date ? " date"
                                                       : " text");
  }
  Replace(text, "@ANSWER_COLUMNS@", columns);
  Replace(text, "@ANSWER_VOLATILITY@",
          idquery_sql::kAnswerIsOfNumberAlone ? "IMMUTABLE" : "VOLATILE");
  std::ofstream out(argv[2]);
  out << text;
  return out.good() && in.good() ? 0 : 1;
}
