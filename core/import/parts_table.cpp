// The parts table: its header, its rows of match fields, place offsets and
// attributes, each value checked by the program's rule, and the index by
// which a part finds its rows.
#include "import/parts_table.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

#include "text/ascii_case.hpp"
#include "text/csv.hpp"
#include "text/file_faults.hpp"
#include "text/numbers.hpp"
#include "text/shown_text.hpp"
#include "text/table_numbers.hpp"
#include "text/text_file.hpp"
#include "text/utf8.hpp"

namespace pcb {

namespace {

// The match fields as bits of an index key.
enum MatchBits { ByDesignator = 1, ByPackage = 2, ByValue = 4 };

constexpr std::size_t MaxRangeLength = 10000;
constexpr std::size_t MaxDesignators = MaxTableRows;

// A package or value compared loosely: lower case, without blanks, "-"
// and "_".
std::string Loose(std::string_view text) {
  std::string loose;
  for (const char c : AsciiLower(text))
    if (c != ' ' && c != '\t' && c != '-' && c != '_') loose += c;
  return loose;
}

struct Header {
  std::optional<std::size_t> Ref, Package, Value, PlaceX, PlaceY, AngleOffset;
  std::vector<std::optional<std::size_t>> Attributes;  // by rule
  std::size_t Count = 0;
};

std::optional<Header> ReadHeader(const std::vector<std::string>& names, const ImportRules& rules,
                                 int line, FaultList& faults) {
  Header header;
  header.Count = names.size();
  header.Attributes.resize(rules.Attributes.size());
  bool good = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = AsciiLower(names[i]);
    std::optional<std::size_t>* slot = nullptr;
    if (name == "ref" || name == "reference" || name == "designator") slot = &header.Ref;
    if (name == "package" || name == "footprint") slot = &header.Package;
    if (name == "val" || name == "value") slot = &header.Value;
    if (name == "placex") slot = &header.PlaceX;
    if (name == "placey") slot = &header.PlaceY;
    if (name == "angleoffset") slot = &header.AngleOffset;
    for (std::size_t a = 0; a < rules.Attributes.size(); ++a)
      if (name == AsciiLower(rules.Attributes[a].Name)) slot = &header.Attributes[a];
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
  if (!header.Ref && !header.Package && !header.Value) {
    faults.Add(line, "нет столбца Ref, Package или Val");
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

// "R12" as its letters and its number; no number for "R", "R012" or "R1a".
std::optional<std::pair<std::string_view, std::size_t>> Numbered(std::string_view ref) {
  std::size_t digits = ref.size();
  while (digits > 0 && ref[digits - 1] >= '0' && ref[digits - 1] <= '9') --digits;
  const std::string_view number = ref.substr(digits);
  if (number.empty() || (number.size() > 1 && number[0] == '0')) return std::nullopt;
  std::size_t n = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), n);
  if (result.ec != std::errc()) return std::nullopt;
  return std::make_pair(ref.substr(0, digits), n);
}

// The designators of a Ref cell, sorted and each once: "U1, U3 U7", and
// ranges "R1-R4" (or "R1-4"); a range too long to be one is refused.
Expected<std::vector<std::string>> ReadDesignators(std::string_view cell) {
  std::set<std::string> refs;
  std::size_t at = 0;
  while (at < cell.size()) {
    const std::size_t end = cell.find_first_of(", \t;", at);
    const std::string_view token = cell.substr(at, end == std::string_view::npos ? end : end - at);
    at = end == std::string_view::npos ? cell.size() : end + 1;
    if (token.empty()) continue;
    const std::size_t dash = token.find('-');
    const auto first = Numbered(token.substr(0, dash));
    auto last = dash == std::string_view::npos ? std::nullopt : Numbered(token.substr(dash + 1));
    if (last && last->first.empty()) last->first = first ? first->first : "";
    if (!first || !last || first->first.empty() || last->first != first->first ||
        last->second < first->second) {
      refs.emplace(token);
      continue;
    }
    if (last->second - first->second >= MaxRangeLength)
      return Failure("ряд обозначений «" + Shown(token) + "» длиннее " +
                     std::to_string(MaxRangeLength));
    for (std::size_t n = first->second; n <= last->second; ++n)
      refs.insert(std::string(first->first) + std::to_string(n));
  }
  return std::vector<std::string>(refs.begin(), refs.end());
}

// The attributes of one row; false, with the faults listed, when a value is
// missing, malformed or refused.
bool ReadAttributes(const std::vector<std::string>& fields, const Header& header,
                    const ImportRules& rules, bool decimal_comma, int line, FaultList& faults,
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
    const std::optional<double> value = ReadNumber(cell, decimal_comma);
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

// PlaceX or PlaceY: empty is 0.
bool ReadPlace(const std::vector<std::string>& fields, std::optional<std::size_t> column,
               std::string_view name, bool decimal_comma, int line, FaultList& faults,
               double& place) {
  if (!column || fields[*column].empty()) return true;
  const std::string& cell = fields[*column];
  const Length length = ReadLength(cell, LengthUnit::Millimetre, decimal_comma);
  if (length.Problem == Length::None) {
    place = length.Millimetres;
    return true;
  }
  faults.Add(line, "столбец " + std::string(name) + ": «" + Shown(cell) + "» — " +
                       (length.Problem == Length::TooLarge ? "слишком много" : "не число"));
  return false;
}

// AngleOffset: empty is 0; a multiple of 90 degrees, taken into [0, 360).
bool ReadAngleOffset(const std::vector<std::string>& fields, std::optional<std::size_t> column,
                     bool decimal_comma, int line, FaultList& faults, double& offset) {
  if (!column || fields[*column].empty()) return true;
  const std::string& cell = fields[*column];
  const std::optional<double> value = ReadNumber(cell, decimal_comma);
  if (!value) {
    faults.Add(line, "столбец AngleOffset: «" + Shown(cell) + "» — не число");
    return false;
  }
  const double turn = std::fmod(*value, 360.0);
  if (std::fmod(turn, 90.0) != 0) {
    faults.Add(line, "столбец AngleOffset: " + ShortestForm(*value) +
                         " не годится (допустимо кратное 90: 0, 90, 180, 270)");
    return false;
  }
  offset = turn < 0 ? turn + 360 : turn + 0.0;
  return true;
}

class TableReader {
 public:
  TableReader(std::string_view file_name, const ImportRules& rules)
      : faults_(std::string(file_name)), rules_(rules) {}

  PartsTable Read(std::string_view bytes, std::vector<Fault>& faults) {
    const Expected<std::string> text = DecodeText(bytes);
    if (!text) {
      faults_.Add(text.Faults().front());
      return Done(faults);
    }
    TextLines lines(*text);
    std::string_view line;
    bool any_line = false;
    while (lines.Next(line) && !full_) {
      const int number = lines.Number();
      if (TrimBlanks(line).empty()) continue;
      any_line = true;
      if (!IsUtf8(line)) {
        faults_.Add(number, "строка не в кодировке UTF-8");
        continue;
      }
      if (!header_read_) {
        // The header line says which separator the table uses.
        const char likely = LikelySeparator(line);
        separator_ = likely == '\0' ? ',' : likely;
      }
      const auto fields = SplitCsvLine(line, separator_);
      const bool is_header = !header_read_;
      header_read_ = true;
      if (!fields)
        faults_.Add(number, fields.Faults().front().What);
      else if (is_header)
        header_ = ReadHeader(*fields, rules_, number, faults_);
      else if (header_)
        RowLine(*fields, number);
    }
    if (!any_line)
      faults_.Add(0, "файл пуст");
    else if (header_ && table_.Rows.empty() && faults_.Empty())
      faults_.Add(0, "в таблице нет ни одной детали");
    return Done(faults);
  }

 private:
  // What was read; the file's faults added to `faults`.
  PartsTable Done(std::vector<Fault>& faults) {
    faults_.TakeInto(faults);
    return std::move(table_);
  }

  void RowLine(const std::vector<std::string>& fields, int number) {
    if (fields.size() != header_->Count) {
      faults_.Add(number, "полей в строке " + std::to_string(fields.size()) + ", а столбцов " +
                              std::to_string(header_->Count));
      return;
    }
    if (table_.Rows.size() == MaxTableRows) {
      faults_.Add(number,
                  "больше " + std::to_string(MaxTableRows) + " строк, дальше файл не читается");
      full_ = true;
      return;
    }
    const bool decimal_comma = separator_ == ';';
    PartsRow row;
    row.Line = number;
    bool good = true;
    if (header_->Ref) {
      Expected<std::vector<std::string>> designators = ReadDesignators(fields[*header_->Ref]);
      if (designators) {
        row.Designators = *std::move(designators);
      } else {
        faults_.Add(number, "столбец Ref: " + designators.Faults().front().What);
        good = false;
      }
    }
    if (header_->Package) row.Package = fields[*header_->Package];
    if (header_->Value) row.Value = fields[*header_->Value];
    if (good && row.Designators.empty() && row.Package.empty() && row.Value.empty()) {
      faults_.Add(number, "строка не выбирает деталей: пусты все поля Ref, Package, Val");
      good = false;
    }
    good &=
        ReadPlace(fields, header_->PlaceX, "PlaceX", decimal_comma, number, faults_, row.PlaceX);
    good &=
        ReadPlace(fields, header_->PlaceY, "PlaceY", decimal_comma, number, faults_, row.PlaceY);
    good &= ReadAngleOffset(fields, header_->AngleOffset, decimal_comma, number, faults_,
                            row.AngleOffset);
    good &=
        ReadAttributes(fields, *header_, rules_, decimal_comma, number, faults_, row.Attributes);
    if (!good) return;
    if (designators_ + row.Designators.size() > MaxDesignators) {
      faults_.Add(number, "больше " + std::to_string(MaxDesignators) +
                              " обозначений, дальше файл не читается");
      full_ = true;
      return;
    }
    designators_ += row.Designators.size();
    const auto [earlier, added] =
        seen_.emplace(std::make_tuple(row.Designators, row.Package, row.Value), number);
    if (!added) {
      faults_.Add(number, "та же деталь, что в строке " + std::to_string(earlier->second));
      return;
    }
    Index(row, table_.Rows.size());
    table_.UsesPackage |= !row.Package.empty();
    table_.UsesValue |= !row.Value.empty();
    table_.Rows.push_back(std::move(row));
  }

  void Index(const PartsRow& row, std::size_t at) {
    const int bits = (row.Designators.empty() ? 0 : ByDesignator) |
                     (row.Package.empty() ? 0 : ByPackage) | (row.Value.empty() ? 0 : ByValue);
    const std::vector<std::string> any{""};
    for (const std::string& ref : row.Designators.empty() ? any : row.Designators) {
      table_.Exact[{bits, ref, row.Package, row.Value}].push_back(at);
      if (bits & (ByPackage | ByValue))
        table_.Near[{bits, ref, Loose(row.Package), Loose(row.Value)}].push_back(at);
    }
  }

  FaultList faults_;
  const ImportRules& rules_;
  PartsTable table_;
  char separator_ = ',';
  bool header_read_ = false;
  std::optional<Header> header_;
  std::map<std::tuple<std::vector<std::string>, std::string, std::string>, int> seen_;
  std::size_t designators_ = 0;
  bool full_ = false;
};

// The rows under the keys of a part, one key for each set of match fields.
template <typename Texts>
std::vector<std::size_t> Lookup(const std::map<PartsTable::Key, std::vector<std::size_t>>& index,
                                const PartKey& part, Texts texts, int only) {
  std::vector<std::size_t> found;
  const auto [package, value] = texts(part);
  for (int bits = 1; bits < 8; ++bits) {
    if (!(bits & only)) continue;
    const PartsTable::Key key{bits, bits & ByDesignator ? std::string(part.Designator) : "",
                              bits & ByPackage ? package : "", bits & ByValue ? value : ""};
    const auto rows = index.find(key);
    if (rows != index.end()) found.insert(found.end(), rows->second.begin(), rows->second.end());
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace

std::vector<const PartsRow*> PartsTable::Matching(const PartKey& part) const {
  const auto exact = [](const PartKey& p) {
    return std::make_pair(std::string(p.Package), std::string(p.Value));
  };
  std::vector<const PartsRow*> rows;
  for (const std::size_t at : Lookup(Exact, part, exact, 7)) rows.push_back(&Rows[at]);
  return rows;
}

const PartsRow* PartsTable::NearlyMatching(const PartKey& part) const {
  const auto loose = [](const PartKey& p) {
    return std::make_pair(Loose(p.Package), Loose(p.Value));
  };
  const std::vector<std::size_t> found = Lookup(Near, part, loose, ByPackage | ByValue);
  return found.empty() ? nullptr : &Rows[found.front()];
}

PartsTable ParsePartsTable(std::string_view file_name, std::string_view text,
                           const ImportRules& rules, std::vector<Fault>& faults) {
  return TableReader(file_name, rules).Read(text, faults);
}

}  // namespace pcb
