// Position files: the fixed-column form with its "#" header lines, and CSV
// with a column line that names the columns, found among the file's first
// lines.
#include "import/position_file.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "text/ascii_case.hpp"
#include "text/csv.hpp"
#include "text/file_faults.hpp"
#include "text/shown_text.hpp"
#include "text/table_numbers.hpp"
#include "text/text_file.hpp"

namespace pcb {

namespace {

enum Role { Ref, Val, Package, PosX, PosY, Rot, Side, RoleCount };

// A column name a role goes by, as compared (see Compared): the lower rank
// is taken when a file has columns of both.
struct RoleName {
  std::string_view Name;
  int Rank;
};

struct RoleNames {
  std::string_view Shown;  // the role in messages
  std::string_view Alternatives;
  std::vector<RoleName> Names;
  bool Required;
};

const std::array<RoleNames, RoleCount>& Roles() {
  static const std::array<RoleNames, RoleCount> roles = {{
      {"Ref",
       "Ref, Designator или Reference",
       {{"ref", 0}, {"designator", 0}, {"reference", 0}, {"refdes", 0}},
       true},
      {"Val", "Val, Value или Comment", {{"val", 0}, {"value", 0}, {"comment", 1}}, false},
      {"Package", "Package или Footprint", {{"package", 0}, {"footprint", 1}}, false},
      {"PosX",
       "PosX, X, Mid X, Center-X или Ref X",
       {{"midx", 0}, {"centerx", 0}, {"centrex", 0}, {"posx", 1}, {"x", 1}, {"refx", 1}},
       true},
      {"PosY",
       "PosY, Y, Mid Y, Center-Y или Ref Y",
       {{"midy", 0}, {"centery", 0}, {"centrey", 0}, {"posy", 1}, {"y", 1}, {"refy", 1}},
       true},
      {"Rot", "Rot, Rotation или Angle", {{"rot", 0}, {"rotation", 0}, {"angle", 0}}, true},
      {"Side", "Side или Layer", {{"side", 0}, {"layer", 0}}, false},
  }};
  return roles;
}

// A column name as it is compared: lower case, without blanks, "-", "_"
// and ".".
std::string Compared(std::string_view name) {
  std::string compared;
  for (const char c : AsciiLower(name))
    if (c != ' ' && c != '\t' && c != '-' && c != '_' && c != '.') compared += c;
  return compared;
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  return AsciiLower(text.substr(0, word.size())) == word;
}

// Where each role stands in a row, its name as the file writes it, and the
// unit its column name gives.
struct Columns {
  std::array<std::optional<std::size_t>, RoleCount> Index{};
  std::array<int, RoleCount> Rank{};
  std::array<std::string, RoleCount> Name{};
  std::array<LengthUnit, RoleCount> Unit{};
  std::size_t Count = 0;              // the columns, trailing unnamed ones not counted
  std::size_t Needed = 0;             // the fields a row must have for the columns used
  std::vector<std::string> Repeated;  // "«X» повторяет «PosX»"
  std::vector<Role> Missing;

  bool Recognised() const { return Missing.empty(); }
  int Found() const {
    int found = 0;
    for (const auto& index : Index) found += index.has_value();
    return found;
  }
};

template <typename Text>
Columns MapColumns(const std::vector<Text>& names) {
  Columns columns;
  columns.Count = names.size();
  while (columns.Count > 0 && TrimBlanks(names[columns.Count - 1]).empty()) --columns.Count;
  for (std::size_t i = 0; i < columns.Count; ++i) {
    const NameAndUnit named = SplitUnit(names[i]);
    const std::string name = Compared(named.Name);
    for (int role = 0; role < RoleCount; ++role) {
      for (const RoleName& known : Roles()[role].Names) {
        if (name != known.Name) continue;
        const std::string shown = Shown(TrimBlanks(names[i]));
        if (columns.Index[role] && columns.Rank[role] == known.Rank) {
          columns.Repeated.push_back("столбец «" + shown + "» повторяет столбец «" +
                                     columns.Name[role] + "»");
        } else if (!columns.Index[role] || known.Rank < columns.Rank[role]) {
          columns.Index[role] = i;
          columns.Rank[role] = known.Rank;
          columns.Name[role] = shown;
          columns.Unit[role] = named.Unit.value_or(LengthUnit::Millimetre);
        }
      }
    }
  }
  for (int role = 0; role < RoleCount; ++role) {
    if (Roles()[role].Required && !columns.Index[role])
      columns.Missing.push_back(static_cast<Role>(role));
    if (columns.Index[role]) columns.Needed = std::max(columns.Needed, *columns.Index[role] + 1);
  }
  return columns;
}

std::string MissingText(const Columns& columns) {
  std::string text;
  for (const Role role : columns.Missing)
    text += std::string(text.empty() ? "нет столбца " : "; нет столбца ") +
            std::string(Roles()[role].Shown) + " (" + std::string(Roles()[role].Alternatives) + ")";
  return text;
}

// A row's fields read into a part by the columns; false, with the faults
// listed, when a field is wrong.
class RowReader {
 public:
  // `csv`: the file is CSV, whose values may carry a unit and, with
  // semicolons, a decimal comma.
  RowReader(const Columns& columns, bool csv, char separator, int line, FaultList& faults)
      : columns_(columns),
        csv_(csv),
        decimal_comma_(csv && separator == ';'),
        line_(line),
        faults_(faults) {}

  template <typename Text>
  bool Read(const std::vector<Text>& fields, PositionRow& row) {
    // A row may lack trailing columns it does not use, or have empty fields
    // past the last one, as spreadsheets write them.
    bool fits = fields.size() >= columns_.Needed;
    for (std::size_t i = columns_.Count; i < fields.size(); ++i)
      fits = fits && TrimBlanks(fields[i]).empty();
    if (!fits) {
      faults_.Add(line_, "полей в строке " + std::to_string(fields.size()) + ", а столбцов " +
                             std::to_string(columns_.Count));
      return false;
    }
    const auto field = [&](Role role) -> std::string_view {
      return columns_.Index[role] ? TrimBlanks(std::string_view(fields[*columns_.Index[role]]))
                                  : std::string_view();
    };
    row.Line = line_;
    row.Designator = field(Ref);
    row.Value = field(Val);
    row.Package = field(Package);
    if (row.Designator.empty()) Fault(Ref, "пустое обозначение");
    for (const auto& [role, target] : {std::pair{PosX, &row.X}, std::pair{PosY, &row.Y}}) {
      const Length length = ReadCoordinate(field(role), columns_.Unit[role]);
      if (length.Problem == Length::NotANumber)
        Fault(role, "«" + Shown(field(role)) + "» — не число");
      else if (length.Problem == Length::TooLarge)
        Fault(role, "«" + Shown(field(role)) + "»" + UnitWord(field(role), columns_.Unit[role]) +
                        " — слишком много для миллиметров");
      else
        *target = length.Millimetres;
    }
    if (const std::optional<double> angle = ReadNumber(field(Rot), decimal_comma_))
      row.Rotation = *angle;
    else
      Fault(Rot, "«" + Shown(field(Rot)) + "» — не число");
    ReadSide(field(Side), row);
    return good_;
  }

 private:
  void Fault(Role role, std::string_view what) {
    faults_.Add(line_, "столбец " + columns_.Name[role] + ": " + std::string(what));
    good_ = false;
  }

  // A coordinate: in the fixed-column form a bare number in the file's unit.
  Length ReadCoordinate(std::string_view text, LengthUnit unit) const {
    if (csv_) return ReadLength(text, unit, decimal_comma_);
    const std::optional<double> number = ReadNumber(text, false);
    if (!number) return {0, Length::NotANumber};
    return ReadLength(text, unit, false);
  }

  // The unit of a number written without its own, as a message names it.
  static std::string UnitWord(std::string_view number, LengthUnit unit) {
    const bool bare =
        !number.empty() && ((number.back() | 0x20) < 'a' || (number.back() | 0x20) > 'z');
    if (!bare || unit == LengthUnit::Millimetre) return "";
    return unit == LengthUnit::Inch ? " дюймов" : " mil";
  }

  // Top or front, bottom or back, by the first letter; no column: top.
  void ReadSide(std::string_view side, PositionRow& row) {
    if (!columns_.Index[Side]) return;
    const char first = side.empty() ? '\0' : static_cast<char>(side[0] | 0x20);
    if (first == 't' || first == 'f')
      row.Side = BoardSide::Top;
    else if (first == 'b')
      row.Side = BoardSide::Bottom;
    else
      Fault(Side, "«" + Shown(side) + "» — не top и не bottom");
  }

  const Columns& columns_;
  bool csv_;
  bool decimal_comma_;
  int line_;
  FaultList& faults_;
  bool good_ = true;
};

class Reader {
 public:
  explicit Reader(std::string_view file_name) : faults_(std::string(file_name)) {}

  PositionFile Read(std::string_view bytes, std::vector<Fault>& faults) {
    const Expected<std::string> text = DecodeText(bytes);
    if (!text) {
      faults_.Add(text.Faults().front());
      return Done(faults);
    }
    TextLines lines(*text);
    std::string_view line;
    bool form_known = false;
    while (lines.Next(line) && !full_) {
      if (TrimBlanks(line).empty()) continue;
      if (!form_known) {
        form_known = true;
        fixed_columns_ = TrimBlanks(line).front() == '#';
      }
      if (fixed_columns_)
        FixedColumnLine(TrimBlanks(line), lines.Number());
      else
        CsvFileLine(line, lines.Number());
    }
    if (!form_known)
      faults_.Add(0, "файл пуст");
    else if (fixed_columns_)
      FixedColumnEnd();
    else if (!columns_)
      NoCsvHeader();
    if (columns_ && columns_->Repeated.empty()) {
      result_.HeaderFound = true;
      result_.HasValue = columns_->Index[Val].has_value();
      result_.HasPackage = columns_->Index[Package].has_value();
    }
    return Done(faults);
  }

 private:
  // What was read; the file's faults added to `faults`.
  PositionFile Done(std::vector<Fault>& faults) {
    faults_.TakeInto(faults);
    return std::move(result_);
  }

  // -- The fixed-column form.

  void FixedColumnLine(std::string_view line, int number) {
    if (ended_) {
      faults_.Add(number, "строка после «## End»");
      return;
    }
    if (line.substr(0, 2) == "##") {
      const std::string_view body = TrimBlanks(line.substr(2));
      if (AsciiLower(body) == "end")
        ended_ = true;
      else if (StartsWithWord(body, "unit"))
        UnitLine(body, number);
      return;  // other "##" lines are titles and notes
    }
    if (line.front() == '#') {
      ColumnLine(line.substr(1), number);
      return;
    }
    if (!RowsReadable()) return;
    const auto fields = SplitBlanks(line);
    if (!fields) {
      faults_.Add(number, fields.Faults().front().What);
      return;
    }
    AddRow(*fields, number);
  }

  // Rows need the unit and the column line before them; a file without them
  // is told once, before anything else about its rows.
  bool RowsReadable() {
    if (!unit_seen_ && !unit_told_) {
      faults_.Add(0,
                  "нет строки единиц «## Unit = mm» или «## Unit = inches» перед строками деталей");
      unit_told_ = true;
    }
    if (!columns_seen_ && !columns_told_) {
      faults_.Add(
          0, "нет строки столбцов «# Ref Val Package PosX PosY Rot Side» перед строками деталей");
      columns_told_ = true;
    }
    return unit_seen_ && columns_ && columns_->Recognised() && columns_->Repeated.empty();
  }

  void ColumnLine(std::string_view names_text, int number) {
    if (columns_seen_) {
      faults_.Add(number, "вторая строка столбцов");
      return;
    }
    columns_seen_ = true;
    const auto names = SplitBlanks(names_text);
    if (!names) {
      faults_.Add(number, names.Faults().front().What);
      return;
    }
    columns_ = MapColumns(*names);
    for (const std::string& repeated : columns_->Repeated) faults_.Add(number, repeated);
    if (!columns_->Recognised()) faults_.Add(number, MissingText(*columns_));
  }

  // "Unit = mm, Angle = deg." or with "inches".
  void UnitLine(std::string_view body, int number) {
    if (unit_seen_) {
      faults_.Add(number, "вторая строка единиц");
      return;
    }
    if (unit_told_) return;  // the rows before it were refused for it
    unit_seen_ = true;
    const std::size_t comma = body.find(',');
    const std::string_view unit_part = body.substr(0, comma);
    const std::size_t equals = unit_part.find('=');
    const std::string unit = equals == std::string_view::npos
                                 ? ""
                                 : AsciiLower(TrimBlanks(unit_part.substr(equals + 1)));
    if (unit == "mm") {
      unit_ = LengthUnit::Millimetre;
    } else if (unit == "inches" || unit == "inch") {
      unit_ = LengthUnit::Inch;
    } else {
      faults_.Add(number, "единицы «" + Shown(unit) + "» — не mm и не inches");
      return;
    }
    if (comma == std::string_view::npos) return;
    const std::string_view angle_part = TrimBlanks(body.substr(comma + 1));
    const std::size_t angle_equals = angle_part.find('=');
    std::string angle = angle_equals == std::string_view::npos
                            ? ""
                            : AsciiLower(TrimBlanks(angle_part.substr(angle_equals + 1)));
    if (!angle.empty() && angle.back() == '.') angle.pop_back();
    if (!StartsWithWord(angle_part, "angle") || angle != "deg")
      faults_.Add(number, "углы «" + Shown(angle_part) + "» — не в градусах (Angle = deg)");
  }

  void FixedColumnEnd() {
    if (!unit_seen_ && !unit_told_)
      faults_.Add(0, "нет строки единиц «## Unit = mm» или «## Unit = inches»");
    if (!columns_seen_ && !columns_told_)
      faults_.Add(0, "нет строки столбцов «# Ref Val Package PosX PosY Rot Side»");
    if (!ended_) faults_.Add(0, "нет последней строки «## End»: файл оборван");
  }

  // -- CSV.

  void CsvFileLine(std::string_view line, int number) {
    if (!columns_) {
      FindHeader(line, number);
      return;
    }
    if (!columns_->Repeated.empty()) return;  // the column line is wrong and said so
    const auto fields = SplitCsvLine(line, separator_);
    if (!fields) {
      faults_.Add(number, fields.Faults().front().What);
      return;
    }
    bool blank = true;
    for (const std::string& field : *fields) blank = blank && TrimBlanks(field).empty();
    if (blank) return;  // a spreadsheet's empty row
    AddRow(*fields, number);
  }

  // The column line is the first line whose names, split at one of the
  // separators, give every role that is needed; the lines before it are
  // skipped, the one that came closest kept for the message.
  void FindHeader(std::string_view line, int number) {
    for (const char separator : {Separators[0], Separators[1], Separators[2], BlankRuns}) {
      const auto fields = SplitCsvLine(line, separator);
      if (!fields) continue;
      Columns columns = MapColumns(*fields);
      if (columns.Recognised()) {
        for (const std::string& repeated : columns.Repeated) faults_.Add(number, repeated);
        columns_ = std::move(columns);
        separator_ = separator;
        return;
      }
      if (!closest_ || columns.Found() > closest_->Found()) {
        closest_ = std::move(columns);
        closest_line_ = number;
        closest_text_ = Shown(TrimBlanks(line));
        closest_separator_ = LikelySeparator(line);
      }
    }
  }

  void NoCsvHeader() {
    std::string what =
        "не найдена строка столбцов: нужны обозначение (Ref), X (PosX), Y (PosY) "
        "и угол (Rot) через запятую, точку с запятой, табуляцию или пробелы";
    if (closest_) {
      what += "; строка " + std::to_string(closest_line_) + " «" + closest_text_ + "»";
      what += closest_separator_ == '\0' ? " без разделителей"
                                         : " разделена знаком " + SeparatorName(closest_separator_);
      if (closest_->Found() > 0) what += ", в ней " + MissingText(*closest_);
    }
    faults_.Add(0, what);
  }

  // -- Rows of either form.

  template <typename Text>
  void AddRow(const std::vector<Text>& fields, int number) {
    PositionRow row;
    Columns columns = *columns_;
    if (fixed_columns_) {
      columns.Unit[PosX] = unit_;
      columns.Unit[PosY] = unit_;
    }
    if (fixed_columns_ && fields.size() != columns.Count) {
      faults_.Add(number, "полей в строке " + std::to_string(fields.size()) + ", а столбцов " +
                              std::to_string(columns.Count));
      return;
    }
    if (!RowReader(columns, !fixed_columns_, separator_, number, faults_).Read(fields, row)) return;
    if (result_.Rows.size() == MaxTableRows) {
      faults_.Add(number,
                  "больше " + std::to_string(MaxTableRows) + " деталей, дальше файл не читается");
      full_ = true;
      return;
    }
    result_.Rows.push_back(std::move(row));
  }

  FaultList faults_;
  PositionFile result_;
  bool fixed_columns_ = false;
  bool unit_seen_ = false;
  bool unit_told_ = false;
  LengthUnit unit_ = LengthUnit::Millimetre;
  bool columns_seen_ = false;
  bool columns_told_ = false;
  bool ended_ = false;
  bool full_ = false;
  std::optional<Columns> columns_;
  char separator_ = ',';
  std::optional<Columns> closest_;
  int closest_line_ = 0;
  std::string closest_text_;
  char closest_separator_ = '\0';
};

}  // namespace

PositionFile ParsePositions(std::string_view file_name, std::string_view text,
                            std::vector<Fault>& faults) {
  return Reader(file_name).Read(text, faults);
}

}  // namespace pcb
