// The parts table: its header, its rows of match texts and attributes, each
// value checked by the rule the dialogue uses.
#include "parts_table.hpp"

#include <optional>

#include "csv.hpp"
#include "dialogue.hpp"

namespace pcb {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

struct Header {
  std::optional<std::size_t> Package;
  std::optional<std::size_t> Value;
  std::vector<std::optional<std::size_t>> Attributes;  // by rule
  std::size_t Count = 0;
};

std::optional<Header> ReadHeader(const std::vector<std::string>& names,
                                 const ImportRules& rules, int line,
                                 FaultList& faults) {
  Header header;
  header.Count = names.size();
  header.Attributes.resize(rules.Attributes.size());
  bool good = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = Lower(names[i]);
    std::optional<std::size_t>* slot = nullptr;
    if (name == "package") slot = &header.Package;
    if (name == "val") slot = &header.Value;
    for (std::size_t a = 0; a < rules.Attributes.size(); ++a)
      if (name == Lower(rules.Attributes[a].Name)) slot = &header.Attributes[a];
    if (!slot) {
      faults.Add(line, "неизвестный столбец «" + Shown(names[i]) + "»");
      good = false;
    } else if (slot->has_value()) {
      faults.Add(line, "столбец «" + Shown(names[i]) + "» повторяется");
      good = false;
    } else {
      *slot = i;
    }
  }
  if (!header.Package && !header.Value) {
    faults.Add(line, "нет столбца Package или Val");
    good = false;
  }
  for (std::size_t a = 0; a < rules.Attributes.size(); ++a) {
    if (!header.Attributes[a]) {
      faults.Add(line, "нет столбца " + std::string(rules.Attributes[a].Name));
      good = false;
    }
  }
  if (!good) return std::nullopt;
  return header;
}

// The attributes of one row; false, with the faults listed, when a value is
// missing, malformed or refused.
bool ReadAttributes(const std::vector<std::string>& fields, const Header& header,
                    const ImportRules& rules, int line, FaultList& faults,
                    Element& element) {
  bool good = true;
  for (std::size_t a = 0; a < rules.Attributes.size(); ++a) {
    const ImportAttribute& attribute = rules.Attributes[a];
    const std::string& cell = fields[*header.Attributes[a]];
    const std::string column = "столбец " + std::string(attribute.Name) + ": ";
    if (attribute.AskedFor) {
      // Which parts it is asked for depends on the attributes before it.
      if (!good) continue;
      if (!attribute.AskedFor(element)) {
        element.*attribute.Field = 0;
        if (!cell.empty()) {
          faults.Add(line, column + "для этой детали не задаётся, оставьте пустым");
          good = false;
        }
        continue;
      }
    }
    if (cell.empty()) {
      faults.Add(line, column + "пусто");
      good = false;
      continue;
    }
    const std::optional<double> value = ParseReal(cell);
    if (!value) {
      faults.Add(line, column + "«" + Shown(cell) + "» — не число");
      good = false;
    } else if (!attribute.Accept(*value)) {
      faults.Add(line, column + ShortestForm(*value) + " не годится (допустимо " +
                           std::string(attribute.Accepted) + ")");
      good = false;
    } else {
      element.*attribute.Field = *value;
    }
  }
  return good;
}

}  // namespace

const PartsRow* PartsTable::Find(std::string_view package,
                                 std::string_view value) const {
  const auto key = std::make_pair(MatchesPackage ? std::string(package) : "",
                                  MatchesValue ? std::string(value) : "");
  const auto found = Index.find(key);
  return found == Index.end() ? nullptr : &Rows[found->second];
}

PartsTable ParsePartsTable(std::string_view file_name, std::string_view text,
                           const ImportRules& rules) {
  PartsTable table;
  FaultList faults{std::string(file_name)};
  TextLines lines(text);
  std::string_view line;
  bool header_seen = false;
  std::optional<Header> header;
  while (lines.Next(line)) {
    const int number = lines.Number();
    if (!IsUtf8(line)) {
      faults.Add(number, "строка не в кодировке UTF-8");
      continue;
    }
    if (TrimBlanks(line).empty()) continue;
    const CsvLine csv = SplitCsvLine(line);
    const bool is_header = !header_seen;
    header_seen = true;
    if (!csv.Error.empty()) {
      faults.Add(number, csv.Error);
      continue;
    }
    if (is_header) {
      header = ReadHeader(csv.Fields, rules, number, faults);
      if (header) {
        table.MatchesPackage = header->Package.has_value();
        table.MatchesValue = header->Value.has_value();
      }
      continue;
    }
    if (!header) continue;  // the header is wrong and said so
    if (csv.Fields.size() != header->Count) {
      faults.Add(number, "полей в строке " + std::to_string(csv.Fields.size()) +
                             ", а столбцов " + std::to_string(header->Count));
      continue;
    }
    if (table.Rows.size() == MaxTableRows) {
      faults.Add(number, "больше " + std::to_string(MaxTableRows) +
                             " строк, дальше файл не читается");
      break;
    }
    PartsRow row;
    row.Line = number;
    if (header->Package) row.Package = csv.Fields[*header->Package];
    if (header->Value) row.Value = csv.Fields[*header->Value];
    if (!ReadAttributes(csv.Fields, *header, rules, number, faults,
                        row.Attributes))
      continue;
    const auto [at, added] = table.Index.emplace(
        std::make_pair(row.Package, row.Value), table.Rows.size());
    if (!added) {
      faults.Add(number, "та же деталь, что в строке " +
                             std::to_string(table.Rows[at->second].Line));
      continue;
    }
    table.Rows.push_back(std::move(row));
  }
  if (!header_seen) faults.Add(0, "файл пуст");
  else if (header && table.Rows.empty() && faults.Empty())
    faults.Add(0, "в таблице нет ни одной детали");
  table.Errors = faults.Take();
  return table;
}

}  // namespace pcb
