// Position files: the fixed-column form with its "#" header lines, and CSV
// with a header line that names the columns.
#include "position_file.hpp"

#include <array>
#include <optional>

#include "csv.hpp"
#include "dialogue.hpp"

namespace pcb {

namespace {

enum Role { Ref, Val, Package, PosX, PosY, Rot, Side, RoleCount };

struct RoleNames {
  std::string_view Shown;  // the name in messages about a missing column
  std::string_view Alternatives;
  std::vector<std::string_view> Names;  // lower case
  bool Required;
};

const std::array<RoleNames, RoleCount>& Roles() {
  static const std::array<RoleNames, RoleCount> roles = {{
      {"Ref", "Ref или Designator", {"ref", "designator"}, true},
      {"Val", "Val, Value или Comment", {"val", "value", "comment"}, false},
      {"Package", "Package или Footprint", {"package", "footprint"}, false},
      {"PosX", "PosX, X, Mid X или Center-X(mm)",
       {"posx", "x", "mid x", "center-x(mm)"}, true},
      {"PosY", "PosY, Y, Mid Y или Center-Y(mm)",
       {"posy", "y", "mid y", "center-y(mm)"}, true},
      {"Rot", "Rot или Rotation", {"rot", "rotation"}, true},
      {"Side", "Side или Layer", {"side", "layer"}, true},
  }};
  return roles;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  return Lower(text.substr(0, word.size())) == word;
}

// Where each role stands in a row, and its name as the file writes it.
struct Columns {
  std::array<std::optional<std::size_t>, RoleCount> Index{};
  std::array<std::string, RoleCount> Name{};
  std::size_t Count = 0;
};

template <typename Text>
std::optional<Columns> MapColumns(const std::vector<Text>& names, int line,
                                  FaultList& faults) {
  Columns columns;
  columns.Count = names.size();
  bool good = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = Lower(TrimBlanks(names[i]));
    for (int role = 0; role < RoleCount; ++role) {
      bool matches = false;
      for (std::string_view known : Roles()[role].Names)
        matches = matches || name == known;
      if (!matches) continue;
      if (columns.Index[role]) {
        faults.Add(line, "столбец «" + Shown(names[i]) + "» повторяет столбец «" +
                             columns.Name[role] + "»");
        good = false;
      } else {
        columns.Index[role] = i;
        columns.Name[role] = Shown(TrimBlanks(names[i]));
      }
    }
  }
  for (int role = 0; role < RoleCount; ++role) {
    if (Roles()[role].Required && !columns.Index[role]) {
      faults.Add(line, "нет столбца " + std::string(Roles()[role].Shown) + " (" +
                           std::string(Roles()[role].Alternatives) + ")");
      good = false;
    }
  }
  if (!good) return std::nullopt;
  return columns;
}

// A length or an angle; a length in a CSV file may end in "mm".
std::optional<double> ReadNumber(std::string_view text, bool mm_suffix) {
  text = TrimBlanks(text);
  if (mm_suffix && text.size() > 2 && Lower(text.substr(text.size() - 2)) == "mm")
    text = TrimBlanks(text.substr(0, text.size() - 2));
  return ParseReal(text);
}

// One row's fields into a part; false, with the faults listed, when a field
// is wrong.
template <typename Text>
bool ReadRow(const std::vector<Text>& fields, const Columns& columns,
             bool mm_suffix, int line, FaultList& faults, PositionRow& row) {
  if (fields.size() != columns.Count) {
    faults.Add(line, "полей в строке " + std::to_string(fields.size()) +
                         ", а столбцов " + std::to_string(columns.Count));
    return false;
  }
  const auto field = [&](Role role) -> std::string_view {
    return columns.Index[role] ? std::string_view(fields[*columns.Index[role]])
                               : std::string_view();
  };
  bool good = true;
  const auto column_fault = [&](Role role, std::string_view what) {
    faults.Add(line, "столбец " + columns.Name[role] + ": " + std::string(what));
    good = false;
  };
  row.Line = line;
  row.Designator = TrimBlanks(field(Ref));
  row.Value = TrimBlanks(field(Val));
  row.Package = TrimBlanks(field(Package));
  if (row.Designator.empty()) column_fault(Ref, "пустое обозначение");
  const std::array<std::pair<Role, double*>, 3> numbers = {
      {{PosX, &row.X}, {PosY, &row.Y}, {Rot, &row.Rotation}}};
  for (const auto& [role, target] : numbers) {
    const std::optional<double> value = ReadNumber(field(role), mm_suffix && role != Rot);
    if (value)
      *target = *value;
    else
      column_fault(role, "«" + Shown(TrimBlanks(field(role))) + "» — не число");
  }
  const std::string_view side = TrimBlanks(field(Side));
  if (!side.empty() && (side[0] == 't' || side[0] == 'T'))
    row.Side = BoardSide::Top;
  else if (!side.empty() && (side[0] == 'b' || side[0] == 'B'))
    row.Side = BoardSide::Bottom;
  else
    column_fault(Side, "«" + Shown(side) + "» — не top и не bottom");
  return good;
}

class Reader {
 public:
  explicit Reader(std::string_view file_name) : faults_(std::string(file_name)) {}

  PositionFile Read(std::string_view text) {
    TextLines lines(text);
    std::string_view line;
    while (lines.Next(line)) {
      if (!IsUtf8(line)) {
        faults_.Add(lines.Number(), "строка не в кодировке UTF-8");
        continue;
      }
      if (TrimBlanks(line).empty()) continue;
      if (full_) break;
      if (!form_known_) {
        form_known_ = true;
        fixed_columns_ = TrimBlanks(line).front() == '#';
      }
      if (fixed_columns_)
        FixedColumnLine(TrimBlanks(line), lines.Number());
      else
        CsvFileLine(line, lines.Number());
    }
    if (!form_known_) {
      faults_.Add(0, "файл пуст");
    } else if (fixed_columns_) {
      if (!unit_seen_)
        faults_.Add(0, "нет строки единиц «## Unit = mm» или «## Unit = inches»");
      if (!columns_seen_)
        faults_.Add(0, "нет строки столбцов «# Ref Val Package PosX PosY Rot Side»");
      if (!ended_) faults_.Add(0, "нет последней строки «## End»: файл оборван");
      if (inches_)
        for (PositionRow& row : result_.Rows) {
          row.X *= 25.4;
          row.Y *= 25.4;
        }
    }
    if (columns_) {
      result_.HasValue = columns_->Index[Val].has_value();
      result_.HasPackage = columns_->Index[Package].has_value();
    }
    result_.Errors = faults_.Take();
    return std::move(result_);
  }

 private:
  void FixedColumnLine(std::string_view line, int number) {
    if (ended_) {
      faults_.Add(number, "строка после «## End»");
      return;
    }
    if (line.substr(0, 2) == "##") {
      const std::string_view body = TrimBlanks(line.substr(2));
      if (Lower(body) == "end")
        ended_ = true;
      else if (StartsWithWord(body, "unit"))
        UnitLine(body, number);
      return;  // other "##" lines are titles and notes
    }
    if (line.front() == '#') {
      if (columns_seen_) {
        faults_.Add(number, "вторая строка столбцов");
        return;
      }
      columns_seen_ = true;
      bool too_many = false;
      const auto names = SplitBlanks(line.substr(1), too_many);
      if (too_many)
        faults_.Add(number, "больше " + std::to_string(MaxLineFields) + " полей");
      else
        columns_ = MapColumns(names, number, faults_);
      return;
    }
    if (!unit_seen_ || !columns_seen_) {
      faults_.Add(number, "строка детали до строк единиц и столбцов");
      return;
    }
    if (!columns_) return;  // the column line is wrong and said so
    bool too_many = false;
    const auto fields = SplitBlanks(line, too_many);
    if (too_many) {
      faults_.Add(number, "больше " + std::to_string(MaxLineFields) + " полей");
      return;
    }
    AddRow(fields, false, number);
  }

  // "Unit = mm, Angle = deg." or with "inches".
  void UnitLine(std::string_view body, int number) {
    if (unit_seen_) {
      faults_.Add(number, "вторая строка единиц");
      return;
    }
    if (!result_.Rows.empty()) {
      faults_.Add(number, "строка единиц после строк деталей");
      return;
    }
    unit_seen_ = true;
    const std::size_t comma = body.find(',');
    const std::string_view unit_part = body.substr(0, comma);
    const std::size_t equals = unit_part.find('=');
    const std::string unit =
        equals == std::string_view::npos ? "" : Lower(TrimBlanks(unit_part.substr(equals + 1)));
    if (unit == "mm") {
      inches_ = false;
    } else if (unit == "inches" || unit == "inch") {
      inches_ = true;
    } else {
      faults_.Add(number, "единицы «" + Shown(unit) + "» — не mm и не inches");
      return;
    }
    if (comma == std::string_view::npos) return;
    const std::string_view angle_part = TrimBlanks(body.substr(comma + 1));
    const std::size_t angle_equals = angle_part.find('=');
    std::string angle = angle_equals == std::string_view::npos
                            ? ""
                            : Lower(TrimBlanks(angle_part.substr(angle_equals + 1)));
    if (!angle.empty() && angle.back() == '.') angle.pop_back();
    if (!StartsWithWord(angle_part, "angle") || angle != "deg")
      faults_.Add(number, "углы «" + Shown(angle_part) + "» — не в градусах (Angle = deg)");
  }

  void CsvFileLine(std::string_view line, int number) {
    CsvLine csv = SplitCsvLine(line);
    if (!csv.Error.empty()) {
      faults_.Add(number, csv.Error);
      if (!header_seen_) header_seen_ = true;  // the header is this line
      return;
    }
    if (!header_seen_) {
      header_seen_ = true;
      columns_ = MapColumns(csv.Fields, number, faults_);
      return;
    }
    if (!columns_) return;
    AddRow(csv.Fields, true, number);
  }

  template <typename Text>
  void AddRow(const std::vector<Text>& fields, bool mm_suffix, int number) {
    PositionRow row;
    if (!ReadRow(fields, *columns_, mm_suffix, number, faults_, row)) return;
    if (result_.Rows.size() == MaxTableRows) {
      faults_.Add(number, "больше " + std::to_string(MaxTableRows) +
                              " деталей, дальше файл не читается");
      full_ = true;
      return;
    }
    result_.Rows.push_back(std::move(row));
  }

  FaultList faults_;
  PositionFile result_;
  bool form_known_ = false;
  bool fixed_columns_ = false;
  bool unit_seen_ = false;
  bool inches_ = false;
  bool columns_seen_ = false;
  bool header_seen_ = false;
  bool ended_ = false;
  bool full_ = false;
  std::optional<Columns> columns_;
};

}  // namespace

PositionFile ParsePositions(std::string_view file_name, std::string_view text) {
  return Reader(file_name).Read(text);
}

}  // namespace pcb
