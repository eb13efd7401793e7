// The CSV line splitter and the parts table of each program: the attributes
// it gives, the part it finds, and its faulty tables against their messages.
#include "import/parts_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brel/brel_machine.hpp"
#include "melkan/melkan_machine.hpp"
#include "text/csv.hpp"
#include "text/numbers.hpp"
#include "vastor/vastor_machine.hpp"

namespace pcb {
namespace {

// A line's fields, or its fault ("" with the fields of a line taken).
std::pair<std::vector<std::string>, std::string> Split(std::string_view line,
                                                       char separator = ',') {
  const Expected<std::vector<std::string>> fields = SplitCsvLine(line, separator);
  if (!fields) return {{}, fields.Faults().front().Message()};
  return {*fields, ""};
}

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
    const auto [fields, error] = Split(c.line);
    EXPECT_EQ(fields, c.fields) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
  EXPECT_EQ(Split(std::string(MaxLineFields - 1, ',')).first.size(), MaxLineFields);
  EXPECT_EQ(Split(std::string(MaxLineFields, ',')).second, "больше 256 полей");
}

TEST(SplitCsvLine, SplitsFieldsLinedUpByBlanks) {
  const struct {
    const char* line;
    std::vector<std::string> fields;
    const char* error;
  } cases[] = {
      {"U1   74HC00\tTopLayer  ", {"U1", "74HC00", "TopLayer"}, ""},
      {"   ", {}, ""},
      {"R1 \"10k, 1%\"  \"\" \"a \"\"b\"\"\"", {"R1", "10k, 1%", "", "a \"b\""}, ""},
      {"R1 \"open", {}, "кавычка не закрыта до конца строки"},
      {"R1 \"a\"b", {}, "после закрывающей кавычки поля 2 ещё текст"},
      {"R1 a\"b", {}, "кавычка внутри поля 2 без кавычек"},
  };
  for (const auto& c : cases) {
    const auto [fields, error] = Split(c.line, BlankRuns);
    EXPECT_EQ(fields, c.fields) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
  std::string many;
  for (std::size_t i = 0; i <= MaxLineFields; ++i) many += "x ";
  EXPECT_EQ(Split(many, BlankRuns).second, "больше 256 полей");
}

TEST(TextLines, DropsTheByteOrderMarkAndCarriageReturns) {
  TextLines lines(
      "\xEF\xBB\xBF"
      "a\r\n\r\nb\rc\nd");
  std::vector<std::string> read;
  std::string_view line;
  while (lines.Next(line)) read.emplace_back(line);
  EXPECT_EQ(read, (std::vector<std::string>{"a", "", "b\rc", "d"}));
  EXPECT_EQ(lines.Number(), 4);
}

// The table's rows as text:
// line|designators|package|value|place x|place y|the rules' attributes.
std::string Listed(const PartsTable& table, const ImportRules& rules) {
  std::string text;
  for (const PartsRow& row : table.Rows) {
    std::string refs;
    for (const std::string& ref : row.Designators) refs += (refs.empty() ? "" : " ") + ref;
    text += std::to_string(row.Line) + "|" + refs + "|" + row.Package + "|" + row.Value + "|" +
            ShortestForm(row.PlaceX) + "|" + ShortestForm(row.PlaceY);
    for (const ImportAttribute& a : rules.Attributes) {
      text += '|';
      text += ShortestForm(row.Attributes.*a.Field);
    }
    text += "\n";
  }
  return text;
}

TEST(ParsePartsTable, ReadsEachProgramsAttributes) {
  const brel::BrelMachine brel;
  const vastor::VastorMachine vastor;
  const melkan::MelkanMachine melkan;
  const struct {
    const Machine& program;
    const char* text;
    const char* rows;
  } cases[] = {
      {brel, "Package,Val,IcCode\nDIP-14,74HC00,0\r\n\"DIP-16\",\"74HC595\",999\n\n",
       "2||DIP-14|74HC00|0|0|0\n3||DIP-16|74HC595|0|0|999\n"},
      {vastor,
       "\xEF\xBB\xBFPackage,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod\n"
       "R_Axial,0.6,10.5,0,50,2.5\nWire,999,50,1,,3\n",
       "2||R_Axial||0|0|0.6|10.5|0|50|2.5\n3||Wire||0|0|999|50|1|0|3\n"},
      // Column names in any case and order; the pockets whole, 1..99.
      {melkan, "presencecheck,LASTPOCKET,Val,FirstPocket\n1,1,74HC00,99\n0,3,74HC04,2\n",
       "2|||74HC00|0|0|99|1|1\n3|||74HC04|0|0|2|3|0\n"},
  };
  for (const auto& c : cases) {
    const ImportRules rules = c.program.Import();
    std::vector<Fault> faults;
    const PartsTable table = ParsePartsTable("parts.csv", c.text, rules, faults);
    EXPECT_EQ(MessagesOf(faults), std::vector<std::string>{}) << c.program.Name();
    EXPECT_EQ(Listed(table, rules), c.rows) << c.program.Name();
  }
}

// Tables as a spreadsheet saves them from a bill of materials: the
// separator of the header line, designators listed and in ranges, place
// offsets.
TEST(ParsePartsTable, ReadsTheFormsOfASpreadsheet) {
  const ImportRules rules = brel::BrelMachine().Import();
  const struct {
    const char* name;
    std::string text;
    const char* rows;
  } cases[] = {
      {"commas, a quoted list of designators",
       "Ref,Val,IcCode,PlaceX,PlaceY\n\"U1, U3,U7 U2\",,12,3.81,-7.62\nU9,74HC00,1,,\n",
       "2|U1 U2 U3 U7|||3.81|-7.62|12\n3|U9||74HC00|0|0|1\n"},
      {"semicolons and decimal commas",
       "Reference;Footprint;IcCode;PlaceX;PlaceY\nU1, U2;DIP-16;5,0;3,81;-8,89\n",
       "2|U1 U2|DIP-16||3.81|-8.89|5\n"},
      {"tabs, ranges as a bill of materials writes them, units on the offsets",
       "Designator\tValue\tIcCode\tPlaceX\tPlaceY\nR1-R3, R7-9\t10k\t7\t150mil\t0\n"
       "U1-U1\t\t8\t0.1in\t\n",
       "2|R1 R2 R3 R7 R8 R9||10k|3.81|0|7\n3|U1|||2.54|0|8\n"},
      {"what only looks like a range stays a designator",
       "Ref,IcCode\n\"J-1, R3-R1, R1-C2, R01-R03, -5, R2-\",1\n",
       "2|-5 J-1 R01-R03 R1-C2 R2- R3-R1|||0|0|1\n"},
      {"UTF-16 as spreadsheets save Unicode text",
       std::string("\xFF\xFE"
                   "R\0e\0f\0\t\0I\0c\0C\0o\0d\0e\0\n\0U\0"
                   "1\0\t\0"
                   "3\0\n\0",
                   34),
       "2|U1|||0|0|3\n"},
  };
  for (const auto& c : cases) {
    std::vector<Fault> faults;
    const PartsTable table = ParsePartsTable("parts.csv", c.text, rules, faults);
    EXPECT_EQ(MessagesOf(faults), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(Listed(table, rules), c.rows) << c.name;
  }
}

// A row matches a part when each of its non-empty match fields does,
// exactly; the loose comparison only names a row that nearly matches.
TEST(ParsePartsTable, MatchesByEveryFieldARowHas) {
  const ImportRules rules = brel::BrelMachine().Import();
  std::vector<Fault> faults;
  const PartsTable table =
      ParsePartsTable("p",
                      "Ref,Package,Val,IcCode\n"
                      "\"U1, U2\",,,1\n"    // line 2: U1 and U2, whatever they are
                      ",DIP-14,74HC00,2\n"  // line 3
                      ",DIP-16,,3\n"        // line 4: every DIP-16
                      "U5,DIP-14,,4\n"      // line 5: U5 only if it is a DIP-14
                      ",,74HC595,5\n",      // line 6: every 74HC595
                      rules, faults);
  ASSERT_EQ(MessagesOf(faults), std::vector<std::string>{});
  const auto lines = [&table](PartKey part) {
    std::vector<int> found;
    for (const PartsRow* row : table.Matching(part)) found.push_back(row->Line);
    return found;
  };
  const struct {
    PartKey part;
    std::vector<int> rows;
    int near;
  } cases[] = {
      // near: the row nearly matching a part that none matches
      {{"U1", "SOIC-8", "LM358"}, {2}, 0},
      {{"U3", "DIP-14", "74HC00"}, {3}, 0},
      {{"U3", "DIP-14", "74hc00"}, {}, 3},
      {{"U3", "dip 14", "74HC_00"}, {}, 3},
      {{"U3", "DIP-14", "74HC04"}, {}, 0},
      {{"U4", "DIP-16", "74HC595"}, {4, 6}, 0},
      {{"U2", "DIP-16", "74HC595"}, {2, 4, 6}, 0},
      {{"U5", "DIP-14", "74HC04"}, {5}, 0},
      {{"U5", "DIP14", "74HC04"}, {}, 5},
      {{"U6", "DIP-14", ""}, {}, 0},
      {{"u1", "", ""}, {}, 0},  // designators exactly
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.part.Designator) + " " + std::string(c.part.Package) +
                             " " + std::string(c.part.Value);
    EXPECT_EQ(lines(c.part), c.rows) << name;
    if (!c.rows.empty()) continue;
    const PartsRow* near = table.NearlyMatching(c.part);
    EXPECT_EQ(near ? near->Line : 0, c.near) << name;
  }
  EXPECT_TRUE(table.UsesPackage && table.UsesValue);
}

TEST(ParsePartsTable, NamesFileLineAndColumnOfEveryFault) {
  const brel::BrelMachine brel;
  const vastor::VastorMachine vastor;
  const melkan::MelkanMachine melkan;
  const std::string vastor_header =
      "Package,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod\n";
  const struct {
    const char* name;
    const Machine& program;
    std::string text;
    std::vector<std::string> errors;
  } cases[] = {
      {"empty", brel, "", {"p: файл пуст"}},
      {"header only", brel, "Val,IcCode\n", {"p: в таблице нет ни одной детали"}},
      {"no match column, a missing, an unknown and a repeated column",
       brel,
       "IcCod,Valu,IcCode,IcCode\n",
       {"p:1: неизвестный столбец «IcCod»", "p:1: неизвестный столбец «Valu»",
        "p:1: столбец «IcCode» повторяется", "p:1: нет столбца Ref, Package или Val"}},
      {"a match column under two names",
       brel,
       "Val,Value,IcCode\n",
       {"p:1: столбец «Value» повторяется"}},
      {"missing attribute columns",
       melkan,
       "Val,FirstPocket\n74HC00,1\n",
       {"p:1: нет столбца LastPocket", "p:1: нет столбца PresenceCheck"}},
      {"IC codes out of range, malformed, empty; a field too many",
       brel,
       "Val,IcCode\na,1000\nb,-1\nc,12.7.1\nd,\ne,1,2\nf,999.5\n",
       {"p:2: столбец IcCode: 1000 не годится (допустимо 0..999)",
        "p:3: столбец IcCode: -1 не годится (допустимо 0..999)",
        "p:4: столбец IcCode: «12.7.1» — не число", "p:5: столбец IcCode: пусто",
        "p:6: полей в строке 3, а столбцов 2",
        "p:7: столбец IcCode: 999.5 не годится (допустимо 0..999)"}},
      {"vastor's ranges",
       vastor,
       vastor_header + "a,0,10.4,0,2.5,1\nb,0.6,12.5,0.5,2.5,4\nc,0.6,12.5,0,0,0.5\n",
       {"p:2: столбец LeadDiameter: 0 не годится (допустимо 0 < v ≤ 999)",
        "p:2: столбец HoleSpacing: 10.4 не годится (допустимо 10.5..50)",
        "p:3: столбец ElementKind: 0.5 не годится (допустимо 0 — резистор или 1 — перемычка)",
        "p:3: столбец InsertMethod: 4 не годится (допустимо 1..3)",
        "p:4: столбец BodyDiameter: 0 не годится (допустимо 0 < v ≤ 50)",
        "p:4: столбец InsertMethod: 0.5 не годится (допустимо 1..3)"}},
      {"body diameter: a resistor needs one, a jumper has none",
       vastor,
       vastor_header + "a,0.6,12.5,0,,1\nb,0.6,12.5,1,2.5,1\n",
       {"p:2: столбец BodyDiameter: пусто",
        "p:3: столбец BodyDiameter: для этой детали не задаётся, оставьте пустым"}},
      {"presence check; pockets whole, as their two digits hold them",
       melkan,
       "Val,FirstPocket,LastPocket,PresenceCheck\na,1,2,2\nb,0,100,1\nc,2.5,-1,0\n",
       {"p:2: столбец PresenceCheck: 2 не годится (допустимо 0 или 1)",
        "p:3: столбец FirstPocket: 0 не годится (допустимо целое 1..99)",
        "p:3: столбец LastPocket: 100 не годится (допустимо целое 1..99)",
        "p:4: столбец FirstPocket: 2.5 не годится (допустимо целое 1..99)",
        "p:4: столбец LastPocket: -1 не годится (допустимо целое 1..99)"}},
      {"a row that chooses nothing, offsets that are not numbers, a range too long",
       brel,
       "Ref,Package,Val,IcCode,PlaceX,PlaceY\n,,,1,,\nU1,,,1,x,1e999\nR1-R10001,,,1,,\n"
       "R1-R10000,,,1,,\n",
       {"p:2: строка не выбирает деталей: пусты все поля Ref, Package, Val",
        "p:3: столбец PlaceX: «x» — не число", "p:3: столбец PlaceY: «1e999» — не число",
        "p:4: столбец Ref: ряд обозначений «R1-R10001» длиннее 10000"}},
      {"the same designators in another order",
       brel,
       "Ref,IcCode\n\"U1 U2\",1\n\"U2,U1\",2\n",
       {"p:3: та же деталь, что в строке 2"}},
      {"decimal commas only with semicolons",
       brel,
       "Val,IcCode\na,\"1,5\"\n",
       {"p:2: столбец IcCode: «1,5» — не число"}},
      {"the same part twice, a bad line, not UTF-8",
       brel,
       "Package,Val,IcCode\nDIP,a,1\n\"DIP\",a,2\nDIP,\"a,3\n\xFF,a,1\n",
       {"p:3: та же деталь, что в строке 2", "p:4: кавычка не закрыта до конца строки",
        "p:5: строка не в кодировке UTF-8"}},
  };
  for (const auto& c : cases) {
    std::vector<Fault> faults;
    ParsePartsTable("p", c.text, c.program.Import(), faults);
    EXPECT_EQ(MessagesOf(faults), c.errors) << c.name;
  }
}

}  // namespace
}  // namespace pcb
