// The board read for one machine: each part of the position file matched
// against the parts table, placed on the field by its offset, angle, side,
// the board's turn and the offset, or left out with its reason.
#include "board_import.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <utility>

#include "csv.hpp"
#include "file_faults.hpp"
#include "numbers.hpp"
#include "parts_table.hpp"
#include "position_file.hpp"
#include "shown_text.hpp"
#include "utf8.hpp"

namespace pcb {

namespace {

constexpr std::array<int, 4> Turns = {0, 90, 180, 270};

// (x, y) turned counter-clockwise by `degrees`, exactly for right angles.
std::pair<double, double> Turned(double x, double y, double degrees) {
  if (degrees == 0) return {x, y};
  if (degrees == 90) return {-y, x};
  if (degrees == 180) return {-x, -y};
  if (degrees == 270) return {y, -x};
  const double r = degrees * std::numbers::pi / 180;
  return {x * std::cos(r) - y * std::sin(r), x * std::sin(r) + y * std::cos(r)};
}

// The smallest and the largest of some values.
struct Extent {
  double Low = 0, High = 0;
  bool Any = false;
  void Add(double v) {
    Low = Any ? std::min(Low, v) : v;
    High = Any ? std::max(High, v) : v;
    Any = true;
  }
  // The shift nearest to 0 that brings the extent into 0..250, a whole one
  // when there is one; none when the extent is wider than the field.
  std::optional<double> ShiftIntoField() const {
    const double least = -Low, most = 250 - High;
    if (least > most) return std::nullopt;
    if (least <= 0 && most >= 0) return 0.0;
    if (least > 0) return std::ceil(least) <= most ? std::ceil(least) : least;
    return std::floor(most) >= least ? std::floor(most) : most;
  }
};

class BoardReader {
 public:
  BoardReader(const ImportOptions& options, const ImportRules& rules)
      : options_(options), rules_(rules), faults_(options.PositionsFile) {}

  ImportedBoard Read(std::string_view positions_text, std::string_view parts_text) {
    const PositionFile positions = ParsePositions(options_.PositionsFile, positions_text);
    const PartsTable table = ParsePartsTable(options_.PartsFile, parts_text, rules_);
    board_.Errors = positions.Errors;
    board_.Errors.insert(board_.Errors.end(), table.Errors.begin(), table.Errors.end());
    if (positions.HeaderFound) {
      if (table.UsesPackage && !positions.HasPackage)
        faults_.Add(0, "нет столбца Package, по которому " + Shown(options_.PartsFile, ShownWhole) +
                           " выбирает детали");
      if (table.UsesValue && !positions.HasValue)
        faults_.Add(0, "нет столбца Val, по которому " + Shown(options_.PartsFile, ShownWhole) +
                           " выбирает детали");
    }
    std::vector<bool> matched(table.Rows.size(), false);
    for (const PositionRow& row : positions.Rows) {
      const PartKey key{row.Designator, row.Package, row.Value};
      const std::vector<const PartsRow*> rows = table.Matching(key);
      for (const PartsRow* chosen : rows)
        matched[static_cast<std::size_t>(chosen - table.Rows.data())] = true;
      if (row.Side != options_.Side)
        LeaveOut(row, LeftOutReason::OtherSide);
      else if (rows.empty())
        NotInTable(row, table.NearlyMatching(key));
      else
        Chosen(row, rows);
    }
    TellExtents();
    for (std::size_t r = 0; r < table.Rows.size(); ++r)
      if (!matched[r]) board_.RowsMatchingNothing.push_back(table.Rows[r].Line);
    const std::vector<std::string> faults = faults_.Take();
    board_.Errors.insert(board_.Errors.end(), faults.begin(), faults.end());
    return std::move(board_);
  }

 private:
  LeftOutPart& LeaveOut(const PositionRow& row, LeftOutReason reason) {
    ++board_.LeftOutCounts[static_cast<std::size_t>(reason)];
    LeftOutPart& part = board_.LeftOut.emplace_back();
    part.Designator = row.Designator;
    part.Line = row.Line;
    part.Reason = reason;
    part.Angle = row.Rotation;
    return part;
  }

  void NotInTable(const PositionRow& row, const PartsRow* near) {
    LeftOutPart& part = LeaveOut(row, LeftOutReason::NotInTable);
    if (!near) return;
    part.NearRowLine = near->Line;
    if (!near->Package.empty() && near->Package != row.Package)
      part.NearDifference = "Package «" + Shown(near->Package) + "»";
    if (!near->Value.empty() && near->Value != row.Value)
      part.NearDifference += (part.NearDifference.empty() ? "" : ", ") +
                             std::string("Val «") + Shown(near->Value) + "»";
  }

  // A part that rows of the table choose: taken, left out for its angle, or
  // a fault.
  void Chosen(const PositionRow& row, const std::vector<const PartsRow*>& rows) {
    const std::string ref = Shown(row.Designator) + ": ";
    if (rows.size() > 1) {
      faults_.Add(row.Line, ref + "её выбирают несколько строк " + Shown(options_.PartsFile, ShownWhole) + ": " +
                                std::to_string(rows[0]->Line) + " и " +
                                std::to_string(rows[1]->Line));
      return;
    }
    const auto [earlier, first_time] = seen_.emplace(row.Designator, row.Line);
    if (!first_time) {
      faults_.Add(row.Line, ref + "это обозначение уже было в строке " +
                                std::to_string(earlier->second));
      return;
    }
    ImportedPart part;
    part.Element = rows[0]->Attributes;
    part.Angle = NormalAngle(NormalAngle(row.Rotation) + options_.Rotate);
    if (!rules_.Orient(part.Angle, part.Element)) {
      WrongAngle(row);
      return;
    }
    if (!IsUtf8(row.Designator)) {
      faults_.Add(row.Line, ref + "обозначение не в кодировке UTF-8");
      return;
    }
    if (Characters(row.Designator) > MaxDesignatorCharacters) {
      faults_.Add(row.Line, ref + "обозначение длиннее " +
                                std::to_string(MaxDesignatorCharacters) +
                                " знаков: строка сохранённого задания его не вместит");
      return;
    }
    Place(row, *rows[0], part.Element);
    bool good = true;
    for (const auto& [axis, v] : {std::pair{"X", part.Element.X}, std::pair{"Y", part.Element.Y}}) {
      if (!InField(v)) {
        faults_.Add(row.Line, ref + axis + " = " + ShownLength(v) + " лежит вне поля 0..250");
        good = false;
      }
    }
    extent_x_.Add(part.Element.X);
    extent_y_.Add(part.Element.Y);
    outside_ |= !good;
    if (!good) return;
    part.Designator = row.Designator;
    part.Line = row.Line;
    part.RowLine = rows[0]->Line;
    board_.Parts.push_back(std::move(part));
  }

  // An angle the machine places only with another turn of the board, or
  // with none.
  void WrongAngle(const PositionRow& row) {
    std::vector<int> turns;
    for (const int turn : Turns) {
      Element probe;
      if (rules_.Orient(NormalAngle(NormalAngle(row.Rotation) + turn), probe))
        turns.push_back(turn);
    }
    if (turns.empty()) {
      faults_.Add(row.Line, Shown(row.Designator) + ": угол " + ShortestForm(row.Rotation) +
                                " не годится (допустимо " + std::string(rules_.Angles) + ")");
      return;
    }
    LeaveOut(row, LeftOutReason::AngleOfAnotherTurn).Turns = std::move(turns);
  }

  // The element's place: the part's position and the row's offset, turned
  // with the part's angle (the offset mirrored in its Y first on the bottom
  // side, as the CAD tool mirrors a part it puts there), the board turned,
  // then the offset.  Kept to the nanometre when anything was added, so
  // that sums show no binary noise; a position taken as it is stays as the
  // file wrote it, as a typed answer does.
  void Place(const PositionRow& row, const PartsRow& chosen, Element& element) const {
    const double mirror = row.Side == BoardSide::Bottom ? -1 : 1;
    const auto [dx, dy] = Turned(chosen.PlaceX, mirror * chosen.PlaceY, NormalAngle(row.Rotation));
    double x = row.X, y = row.Y;
    const bool added = dx != 0 || dy != 0 || options_.OffsetX != 0 || options_.OffsetY != 0;
    if (dx != 0) x += dx;
    if (dy != 0) y += dy;
    std::tie(x, y) = Turned(x, y, options_.Rotate);
    if (options_.OffsetX != 0) x += options_.OffsetX;
    if (options_.OffsetY != 0) y += options_.OffsetY;
    if (added) {
      x = ToNanometre(x);
      y = ToNanometre(y);
    }
    if (rules_.WholeMillimetres) {
      x = std::round(x);
      y = std::round(y);
    }
    // What was worked out is never -0 (adding +0 makes it +0): the job, its
    // answer file and the messages show 0.
    if (added || rules_.WholeMillimetres) {
      x += 0.0;
      y += 0.0;
    }
    element.X = x;
    element.Y = y;
  }

  // After the lines of the parts outside the field: where the parts taken
  // lie, and an offset that brings them all into it.
  void TellExtents() {
    if (!outside_) return;
    std::string what = "места деталей: X от " + ShownLength(extent_x_.Low) + " до " +
                       ShownLength(extent_x_.High) + ", Y от " + ShownLength(extent_y_.Low) +
                       " до " + ShownLength(extent_y_.High);
    const std::optional<double> dx = extent_x_.ShiftIntoField();
    const std::optional<double> dy = extent_y_.ShiftIntoField();
    if (dx && dy)
      what += "; в поле 0..250 их приведёт --offset " + ShownLength(options_.OffsetX + *dx) +
              "," + ShownLength(options_.OffsetY + *dy);
    else
      what += std::string("; поле 0..250 уже, чем они по ") +
              (!dx && !dy ? "X и Y" : !dx ? "X" : "Y") +
              ", никакой --offset их в него не приведёт";
    faults_.Add(0, what);
  }

  const ImportOptions& options_;
  const ImportRules& rules_;
  FaultList faults_;
  ImportedBoard board_;
  std::map<std::string, int> seen_;  // designator -> line
  Extent extent_x_, extent_y_;
  bool outside_ = false;
};

}  // namespace

double NormalAngle(double degrees) {
  double angle = std::fmod(degrees, 360.0);
  if (angle < 0) angle += 360;
  return angle == 360 ? 0 : angle;
}

ImportedBoard ReadImportedBoard(const ImportOptions& options,
                                std::string_view positions_text,
                                std::string_view parts_text,
                                const ImportRules& rules) {
  return BoardReader(options, rules).Read(positions_text, parts_text);
}

}  // namespace pcb
