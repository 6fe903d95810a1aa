// The C header's field numbers and the C++ Result, which are written by hand, checked against the
// one table of fields (core/Answer.h), from which idquery-cli and the library take theirs.
#include <core/Answer.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadSource(const std::string& path) {
  std::ifstream file(std::string(IDQUERY_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_TRUE(file) << "cannot read " << path;
  return text.str();
}

// The text from `begin` to the first `end` after it.
std::string Between(const std::string& text, const std::string& begin, const std::string& end) {
  const std::size_t from = text.find(begin);
  if (from == std::string::npos) return {};
  const std::size_t to = text.find(end, from);
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The lines of `text`, each without its indentation and what follows a `//`; none left empty.
std::vector<std::string> CodeLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find("//"));
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// What stands in `line` from `begin` on (or from its start) up to the first of `ends`, without
// the blanks at its end.
std::string Cut(const std::string& line, const std::string& begin, const std::string& ends) {
  const std::size_t from = begin.empty() ? 0 : line.find(begin);
  if (from == std::string::npos) return {};
  const std::size_t start = from + begin.size();
  std::string cut = line.substr(start, line.find_first_of(ends, start) - start);
  cut.erase(cut.find_last_not_of(' ') + 1);
  return cut;
}

std::string Upper(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper;
}

std::string CppTypeOf(idq::TFieldType type) {
  switch (type) {
    case idq::TFieldType::Input:
    case idq::TFieldType::Text:
    case idq::TFieldType::Word:
    case idq::TFieldType::Date:
      return "std::string";
    case idq::TFieldType::Year:
      return "int";
    case idq::TFieldType::Flag:
      return "bool";
    case idq::TFieldType::Color:
      return "std::uint32_t";
  }
  return {};
}

TEST(FieldTable, NumbersTheFieldsAsTheCHeaderDoes) {
  std::vector<std::string> expected;
  for (const std::size_t row : idq::kLibraryFieldRows) {
    const idq::TAnswerField& field = idq::kAnswerFields[row];
    expected.push_back("IDQUERY_FIELD_" + Upper(field.name) + " = " +
                       std::to_string(field.libraryField));
  }
  std::vector<std::string> numbered;
  const std::string header = ReadSource("idquery/idquery.h");
  for (const std::string& line :
       CodeLines(Between(header, "typedef enum idquery_field {", "} idquery_field;"))) {
    if (line.starts_with("IDQUERY_FIELD_")) numbered.push_back(Cut(line, "", ",/"));
  }
  EXPECT_EQ(numbered, expected)
      << "idquery/idquery.h: idquery_field names a field of core/Answer.h by its number there";
}

TEST(FieldTable, GivesTheCppResultItsMembersInOrder) {
  std::vector<std::string> expected;
  std::vector<std::string> expectedSet;
  for (const idq::TAnswerField& field : idq::kAnswerFields) {
    if ((field.faces & idq::kCppFace) == 0) continue;
    expected.push_back(CppTypeOf(field.type) + " " + std::string(field.name));
    expectedSet.push_back(std::string(field.name));
  }
  const std::string header = ReadSource("idquery/idquery.hpp");
  std::vector<std::string> members;
  for (const std::string& line : CodeLines(Between(header, "struct Result {", "};"))) {
    if (line != "struct Result {") members.push_back(Cut(line, "", "=;"));
  }
  EXPECT_EQ(members, expected)
      << "idquery/idquery.hpp: Result has a member for each field of the C++ face";
  std::vector<std::string> set;
  for (const std::string& line :
       CodeLines(Between(header, "inline Result ToResult(", "return value;"))) {
    if (line.starts_with("value.")) set.push_back(Cut(line, "value.", " "));
  }
  EXPECT_EQ(set, expectedSet) << "idquery/idquery.hpp: ToResult sets each member of Result";
}

}  // namespace
