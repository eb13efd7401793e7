// The CSV line splitter and the parts table of each program: the attributes
// it gives, the part it finds, and its faulty tables against their messages.
#include "parts_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brel_program.hpp"
#include "csv.hpp"
#include "melkan_program.hpp"
#include "vastor_program.hpp"

namespace pcb {
namespace {

TEST(SplitCsvLine, SplitsQuotedAndBareFields) {
  const struct {
    const char* line;
    std::vector<std::string> fields;
    const char* error;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}, ""},
      {"", {""}, ""},
      {",", {"", ""}, ""},
      {" a , b ", {"a", "b"}, ""},
      {"\"a, b\",\" c \"", {"a, b", " c "}, ""},
      {"\"say \"\"hi\"\"\",\"\"", {"say \"hi\"", ""}, ""},
      {" \"q\" ,x", {"q", "x"}, ""},
      {"\"open", {}, "кавычка не закрыта до конца строки"},
      {"\"a\"b,c", {}, "после закрывающей кавычки поля 1 ещё текст"},
      {"a,b\"c", {}, "кавычка внутри поля 2 без кавычек"},
  };
  for (const auto& c : cases) {
    const CsvLine csv = SplitCsvLine(c.line);
    EXPECT_EQ(csv.Fields, c.fields) << c.line;
    EXPECT_EQ(csv.Error, c.error) << c.line;
  }
  EXPECT_EQ(SplitCsvLine(std::string(MaxLineFields - 1, ',')).Fields.size(),
            MaxLineFields);
  EXPECT_EQ(SplitCsvLine(std::string(MaxLineFields, ',')).Error, "больше 256 полей");
}

TEST(TextLines, DropsTheByteOrderMarkAndCarriageReturns) {
  TextLines lines("\xEF\xBB\xBF" "a\r\n\r\nb\rc\nd");
  std::vector<std::string> read;
  std::string_view line;
  while (lines.Next(line)) read.emplace_back(line);
  EXPECT_EQ(read, (std::vector<std::string>{"a", "", "b\rc", "d"}));
  EXPECT_EQ(lines.Number(), 4);
}

// The table's rows as text: line|package|value|the rules' attributes.
std::string Listed(const PartsTable& table, const ImportRules& rules) {
  std::string text;
  for (const PartsRow& row : table.Rows) {
    text += std::to_string(row.Line) + "|" + row.Package + "|" + row.Value;
    for (const ImportAttribute& a : rules.Attributes)
      text += "|" + ShortestForm(row.Attributes.*a.Field);
    text += "\n";
  }
  return text;
}

TEST(ParsePartsTable, ReadsEachProgramsAttributes) {
  const brel::BrelProgram brel;
  const vastor::VastorProgram vastor;
  const melkan::MelkanProgram melkan;
  const struct {
    const PlacementProgram& program;
    const char* text;
    const char* rows;
  } cases[] = {
      {brel, "Package,Val,IcCode\nDIP-14,74HC00,0\r\n\"DIP-16\",\"74HC595\",999\n\n",
       "2|DIP-14|74HC00|0\n3|DIP-16|74HC595|999\n"},
      {vastor,
       "\xEF\xBB\xBFPackage,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod\n"
       "R_Axial,0.6,10.5,0,50,2.5\nWire,999,50,1,,3\n",
       "2|R_Axial||0.6|10.5|0|50|2.5\n3|Wire||999|50|1|0|3\n"},
      // Column names in any case and order; the pockets are not checked.
      {melkan, "presencecheck,LASTPOCKET,Val,FirstPocket\n1,-1,74HC00,7\n0,3,74HC04,2.6\n",
       "2||74HC00|7|-1|1\n3||74HC04|2.6|3|0\n"},
  };
  for (const auto& c : cases) {
    const ImportRules rules = c.program.Import();
    const PartsTable table = ParsePartsTable("parts.csv", c.text, rules);
    EXPECT_EQ(table.Errors, std::vector<std::string>{}) << c.program.Name();
    EXPECT_EQ(Listed(table, rules), c.rows) << c.program.Name();
  }
}

TEST(ParsePartsTable, FindsAPartByTheColumnsItHas) {
  const ImportRules rules = brel::BrelProgram().Import();
  const PartsTable both = ParsePartsTable(
      "p", "Package,Val,IcCode\nDIP-14,74HC00,1\nDIP-14,74HC04,2\n", rules);
  ASSERT_NE(both.Find("DIP-14", "74HC04"), nullptr);
  EXPECT_EQ(both.Find("DIP-14", "74HC04")->Attributes.IcCode, 2);
  EXPECT_EQ(both.Find("DIP-14", "74hc04"), nullptr);  // exact text
  EXPECT_EQ(both.Find("DIP-16", "74HC04"), nullptr);
  const PartsTable by_value =
      ParsePartsTable("p", "Val,IcCode\n74HC00,1\n", rules);
  ASSERT_NE(by_value.Find("any package", "74HC00"), nullptr);
  EXPECT_EQ(by_value.Find("", "74HC00 "), nullptr);
}

TEST(ParsePartsTable, NamesFileLineAndColumnOfEveryFault) {
  const brel::BrelProgram brel;
  const vastor::VastorProgram vastor;
  const melkan::MelkanProgram melkan;
  const std::string vastor_header =
      "Package,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod\n";
  const struct {
    const char* name;
    const PlacementProgram& program;
    std::string text;
    std::vector<std::string> errors;
  } cases[] = {
      {"empty", brel, "", {"p: файл пуст"}},
      {"header only", brel, "Val,IcCode\n", {"p: в таблице нет ни одной детали"}},
      {"no match column, a missing, an unknown and a repeated column", brel,
       "IcCod,Value,IcCode,IcCode\n",
       {"p:1: неизвестный столбец «IcCod»", "p:1: неизвестный столбец «Value»",
        "p:1: столбец «IcCode» повторяется", "p:1: нет столбца Package или Val"}},
      {"missing attribute columns", melkan, "Val,FirstPocket\n74HC00,1\n",
       {"p:1: нет столбца LastPocket", "p:1: нет столбца PresenceCheck"}},
      {"IC codes out of range, malformed, empty; a field too many", brel,
       "Val,IcCode\na,1000\nb,-1\nc,12.7.1\nd,\ne,1,2\nf,999.5\n",
       {"p:2: столбец IcCode: 1000 не годится (допустимо 0..999)",
        "p:3: столбец IcCode: -1 не годится (допустимо 0..999)",
        "p:4: столбец IcCode: «12.7.1» — не число", "p:5: столбец IcCode: пусто",
        "p:6: полей в строке 3, а столбцов 2",
        "p:7: столбец IcCode: 999.5 не годится (допустимо 0..999)"}},
      {"vastor's ranges", vastor,
       vastor_header + "a,0,10.4,0,2.5,1\nb,0.6,12.5,0.5,2.5,4\nc,0.6,12.5,0,0,0.5\n",
       {"p:2: столбец LeadDiameter: 0 не годится (допустимо 0 < v ≤ 999)",
        "p:2: столбец HoleSpacing: 10.4 не годится (допустимо 10.5..50)",
        "p:3: столбец ElementKind: 0.5 не годится (допустимо 0 — резистор или 1 — перемычка)",
        "p:3: столбец InsertMethod: 4 не годится (допустимо 1..3)",
        "p:4: столбец BodyDiameter: 0 не годится (допустимо 0 < v ≤ 50)",
        "p:4: столбец InsertMethod: 0.5 не годится (допустимо 1..3)"}},
      {"body diameter: a resistor needs one, a jumper has none", vastor,
       vastor_header + "a,0.6,12.5,0,,1\nb,0.6,12.5,1,2.5,1\n",
       {"p:2: столбец BodyDiameter: пусто",
        "p:3: столбец BodyDiameter: для этой детали не задаётся, оставьте пустым"}},
      {"presence check", melkan, "Val,FirstPocket,LastPocket,PresenceCheck\na,1,2,2\n",
       {"p:2: столбец PresenceCheck: 2 не годится (допустимо 0 или 1)"}},
      {"the same part twice, a bad line, not UTF-8", brel,
       "Package,Val,IcCode\nDIP,a,1\n\"DIP\",a,2\nDIP,\"a,3\n\xFF,a,1\n",
       {"p:3: та же деталь, что в строке 2", "p:4: кавычка не закрыта до конца строки",
        "p:5: строка не в кодировке UTF-8"}},
  };
  for (const auto& c : cases) {
    const PartsTable table = ParsePartsTable("p", c.text, c.program.Import());
    EXPECT_EQ(table.Errors, c.errors) << c.name;
  }
}

}  // namespace
}  // namespace pcb
