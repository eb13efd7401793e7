// The board read for one machine: each part of the position file matched
// against the parts table, placed on the field by its offset, angle, side,
// the board's turn and the offset, or left out with its reason.
#include "import/board_import.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "import/board_view.hpp"
#include "import/parts_table.hpp"
#include "import/position_file.hpp"
#include "text/csv.hpp"
#include "text/file_faults.hpp"
#include "text/numbers.hpp"
#include "text/shown_text.hpp"
#include "text/utf8.hpp"

namespace pcb {

namespace {

constexpr std::array<int, 4> Turns = {0, 90, 180, 270};

// The smallest and the largest of some values.
struct Extent {
  double Low = 0, High = 0;
  bool Any = false;
  void Add(double v) {
    Low = Any ? std::min(Low, v) : v;
    High = Any ? std::max(High, v) : v;
    Any = true;
  }
  double Span() const { return Any ? High - Low : 0; }
  // The shift nearest to 0 that brings the extent into the field.
  std::optional<double> ShiftIntoField() const { return pcb::ShiftIntoField(Low, High); }
};

// What a row of the position file is for the machine, as the board has
// it: taken, left out (and why), or refused by a fault already listed; its
// element's place in the design's frame, before a panel's shift, the board
// turned over and turned, and the offset.
struct RowOutcome {
  enum Kind { Taken, LeftOut, Refused };
  const PositionRow* Row = nullptr;
  Kind What = Refused;
  LeftOutReason Reason = LeftOutReason::NotInTable;
  std::vector<int> Turns;            // AngleOfAnotherTurn
  const PartsRow* Near = nullptr;    // NotInTable
  const PartsRow* Chosen = nullptr;  // the row that chose it, if any
  Element Attributes;                // Taken: the row's, oriented
  double Angle = 0;                  // Taken: on the table
  DesignPart Part;                   // the row in the design's frame
  BoardPoint Place;                  // its element's place there
  bool Added = false;                // a place offset was added
};

class BoardReader {
 public:
  BoardReader(const ImportOptions& options, const ImportRules& rules)
      : options_(options), rules_(rules), view_(options), faults_(options.PositionsFile) {}

  ImportedBoard Read(std::string_view positions_text, std::string_view parts_text,
                     std::vector<Fault>& faults) {
    const PositionFile positions = ParsePositions(options_.PositionsFile, positions_text, faults);
    const PartsTable table = ParsePartsTable(options_.PartsFile, parts_text, rules_, faults);
    if (positions.HeaderFound) {
      if (table.UsesPackage && !positions.HasPackage)
        faults_.Add(0, "нет столбца Package, по которому " + Shown(options_.PartsFile, ShownWhole) +
                           " выбирает детали");
      if (table.UsesValue && !positions.HasValue)
        faults_.Add(0, "нет столбца Val, по которому " + Shown(options_.PartsFile, ShownWhole) +
                           " выбирает детали");
    }
    // The board's rows, each put at once as the panel's first copy (or the
    // board itself), then the other copies of the panel one after another;
    // the copies left out are not put.
    std::vector<bool> matched(table.Rows.size(), false);
    std::vector<RowOutcome> outcomes;
    for (const PositionRow& row : positions.Rows) {
      const PartKey key{row.Designator, row.Package, row.Value};
      const std::vector<const PartsRow*> rows = table.Matching(key);
      for (const PartsRow* chosen : rows)
        matched[static_cast<std::size_t>(chosen - table.Rows.data())] = true;
      outcomes.push_back(Classify(row, rows, table.NearlyMatching(key)));
      if (!Skipped(0)) Put(outcomes.back(), 0);
    }
    if (options_.Panel && PanelFits(outcomes))
      for (int copy = 1; copy < options_.Panel->Copies(); ++copy)
        if (!Skipped(copy))
          for (const RowOutcome& outcome : outcomes) Put(outcome, copy);
    TellExtents();
    for (std::size_t r = 0; r < table.Rows.size(); ++r)
      if (!matched[r]) board_.RowsMatchingNothing.push_back(table.Rows[r].Line);
    faults_.TakeInto(faults);
    return std::move(board_);
  }

 private:
  // Copy `copy` (from 0) of a panel is left out.
  bool Skipped(int copy) const { return options_.Panel && options_.Skipped(copy + 1); }

  // What the row is for the machine; a fault of the row (not of one copy's
  // place) is listed here, once.
  RowOutcome Classify(const PositionRow& row, const std::vector<const PartsRow*>& rows,
                      const PartsRow* near) {
    RowOutcome outcome;
    outcome.Row = &row;
    outcome.Chosen = rows.empty() ? nullptr : rows[0];
    InDesign(outcome);
    if (row.Side != options_.Side) return LeftOut(outcome, LeftOutReason::OtherSide);
    if (rows.empty()) {
      outcome.Near = near;
      return LeftOut(outcome, LeftOutReason::NotInTable);
    }
    const std::string ref = Shown(row.Designator) + ": ";
    if (rows.size() > 1) {
      faults_.Add(row.Line,
                  ref + "её выбирают несколько строк " + Shown(options_.PartsFile, ShownWhole) +
                      ": " + std::to_string(rows[0]->Line) + " и " + std::to_string(rows[1]->Line));
      return outcome;
    }
    const auto [earlier, first_time] = seen_.emplace(row.Designator, row.Line);
    if (!first_time) {
      faults_.Add(row.Line,
                  ref + "это обозначение уже было в строке " + std::to_string(earlier->second));
      return outcome;
    }
    outcome.Attributes = rows[0]->Attributes;
    outcome.Angle = NormalAngle(Seen(outcome) + options_.Rotate);
    if (!rules_.Orient(outcome.Angle, outcome.Attributes)) return WrongAngle(outcome);
    if (!IsUtf8(row.Designator)) {
      faults_.Add(row.Line, ref + "обозначение не в кодировке UTF-8");
      return outcome;
    }
    if (Characters(row.Designator) + SuffixCharacters() > MaxDesignatorCharacters) {
      faults_.Add(row.Line, ref + "обозначение длиннее " +
                                std::to_string(MaxDesignatorCharacters - SuffixCharacters()) +
                                " знаков: строка сохранённого задания его не вместит");
      return outcome;
    }
    outcome.What = RowOutcome::Taken;
    return outcome;
  }

  RowOutcome& LeftOut(RowOutcome& outcome, LeftOutReason reason) {
    outcome.What = RowOutcome::LeftOut;
    outcome.Reason = reason;
    return outcome;
  }

  // The part's angle as the machine sees it with the board not turned:
  // from the side it places, with the footprint's own zero of the row that
  // chose it.
  double Seen(const RowOutcome& outcome) const {
    return NormalAngle(AngleFromItsSide(outcome.Part) + outcome.Chosen->AngleOffset);
  }

  // An angle the machine places only with another turn of the board, or
  // with none.
  RowOutcome WrongAngle(RowOutcome& outcome) {
    const PositionRow& row = *outcome.Row;
    for (const int turn : Turns) {
      Element probe;
      if (rules_.Orient(NormalAngle(Seen(outcome) + turn), probe)) outcome.Turns.push_back(turn);
    }
    if (outcome.Turns.empty()) {
      faults_.Add(row.Line, Shown(row.Designator) + ": угол " + ShortestForm(row.Rotation) +
                                " не годится (допустимо " + std::string(rules_.Angles) + ")");
      return outcome;
    }
    return LeftOut(outcome, LeftOutReason::AngleOfAnotherTurn);
  }

  // The row in the design's frame and its element's place there: the
  // part's position and the offset of the row that chose it, turned with
  // the part (mirrored in its Y first on the bottom side, as the CAD tool
  // mirrors a footprint it puts there).
  void InDesign(RowOutcome& outcome) const {
    outcome.Part = InDesignFrame(*outcome.Row, options_.Bottom);
    outcome.Place = outcome.Part.At;
    if (outcome.Chosen == nullptr) return;
    const BoardPoint offset =
        InPartFrame(outcome.Part, outcome.Chosen->PlaceX, outcome.Chosen->PlaceY);
    outcome.Added = offset.X != 0 || offset.Y != 0;
    if (offset.X != 0) outcome.Place.X += offset.X;
    if (offset.Y != 0) outcome.Place.Y += offset.Y;
  }

  // The characters that a panel adds to a designator: "." and the copy.
  std::size_t SuffixCharacters() const {
    return options_.Panel ? 1 + std::to_string(options_.Panel->Copies()).size() : 0;
  }

  // The designator of the row in copy `copy` (from 0) of the panel.
  std::string Designator(const PositionRow& row, int copy) const {
    if (!options_.Panel) return row.Designator;
    return row.Designator + "." + std::to_string(copy + 1);
  }

  // The panel can be laid out: its copies lie apart along each axis (see
  // PitchFits), and their parts are not more than a position file may hold.
  bool PanelFits(const std::vector<RowOutcome>& outcomes) {
    const PanelOptions& panel = *options_.Panel;
    // The board's extent in the design's frame: every part of the file,
    // either side and whether taken or not, and the places taken.
    Extent x, y;
    std::size_t taken = 0;
    for (const RowOutcome& outcome : outcomes) {
      x.Add(outcome.Part.At.X);
      y.Add(outcome.Part.At.Y);
      if (outcome.What != RowOutcome::Taken) continue;
      x.Add(outcome.Place.X);
      y.Add(outcome.Place.Y);
      ++taken;
    }
    const std::pair<double, double> size =
        options_.BoardSize.value_or(std::pair<double, double>{0, 0});
    bool fits = PitchFits("X", panel.Columns, panel.PitchX, x.Span(), size.first);
    fits = PitchFits("Y", panel.Rows, panel.PitchY, y.Span(), size.second) && fits;
    const auto copies = static_cast<std::size_t>(panel.Copies()) - options_.SkippedCopies.size();
    if (taken * copies > MaxTableRows) {
      faults_.Add(0, "--panel: " + std::to_string(copies) + " копий по " + std::to_string(taken) +
                         " " + std::string(CountWord(taken, "детали", "детали", "деталей")) +
                         " — больше " + std::to_string(MaxTableRows) + " деталей");
      fits = false;
    }
    return fits;
  }

  // Along one axis, with `copies` copies: a pitch at least the board's
  // extent `extent`, or its size `board` (--board-size) when that is given
  // and larger; a size smaller than the extent is no size of this board.
  bool PitchFits(std::string_view axis, int copies, double pitch, double extent, double board) {
    const std::string along = " по " + std::string(axis);
    const double span = ToNanometre(extent);
    if (options_.BoardSize && span > board) {
      faults_.Add(0, "--board-size: плата" + along + " " + ShownLength(board) +
                         " мм, а детали платы" + along + " занимают " + ShownLength(span) + " мм");
      return false;
    }
    if (copies < 2) return true;
    const std::string step = "--pitch: шаг" + along + " " + ShownLength(pitch);
    const std::string apart = ": копии панели легли бы одна на другую";
    if (!(pitch > 0)) {
      faults_.Add(0, step + " не больше 0" + apart);
      return false;
    }
    const bool by_size = options_.BoardSize && board > span;
    if (pitch >= (by_size ? board : span)) return true;
    faults_.Add(
        0, step +
               (by_size ? " короче платы" + along + " (" + ShownLength(board) + " мм, --board-size)"
                        : " короче, чем детали платы" + along + " (" + ShownLength(span) + " мм)") +
               apart);
    return false;
  }

  // The row as copy `copy` of the panel has it: a part taken at its place
  // on the field (or a fault of that place), a part left out, or nothing.
  void Put(const RowOutcome& outcome, int copy) {
    if (outcome.What == RowOutcome::Refused) return;
    const PositionRow& row = *outcome.Row;
    const auto [x, y] = Place(outcome, copy, outcome.What == RowOutcome::Taken);
    if (outcome.What == RowOutcome::LeftOut) {
      LeftOutPart& part = LeaveOut(outcome, copy);
      part.X = x;
      part.Y = y;
      if (outcome.Reason == LeftOutReason::AngleOfAnotherTurn) part.Turns = outcome.Turns;
      if (outcome.Reason == LeftOutReason::NotInTable) NearRow(part, row, outcome.Near);
      return;
    }
    ImportedPart part;
    part.Designator = Designator(row, copy);
    part.Element = outcome.Attributes;
    part.Element.X = x;
    part.Element.Y = y;
    part.Angle = outcome.Angle;
    bool good = true;
    for (const auto& [axis, v] : {std::pair{"X", x}, std::pair{"Y", y}}) {
      if (!InField(v)) {
        faults_.Add(row.Line, Shown(part.Designator) + ": " + axis + " = " + ShownLength(v) +
                                  " лежит вне поля 0..250");
        good = false;
      }
    }
    extent_x_.Add(x);
    extent_y_.Add(y);
    outside_ |= !good;
    if (!good) return;
    part.Line = row.Line;
    part.RowLine = outcome.Chosen->Line;
    part.Value = row.Value;
    part.Package = row.Package;
    board_.Parts.push_back(std::move(part));
  }

  LeftOutPart& LeaveOut(const RowOutcome& outcome, int copy) {
    const PositionRow& row = *outcome.Row;
    ++board_.LeftOutCounts[static_cast<std::size_t>(outcome.Reason)];
    LeftOutPart& part = board_.LeftOut.emplace_back();
    part.Designator = Designator(row, copy);
    part.Line = row.Line;
    part.Reason = outcome.Reason;
    part.Angle = row.Rotation;
    if (outcome.Reason == LeftOutReason::AngleOfAnotherTurn) {
      if (row.Side == BoardSide::Bottom && options_.Bottom != BottomRows::BottomView)
        part.FromBelow = AngleFromItsSide(outcome.Part);
      part.AngleOffset = outcome.Chosen->AngleOffset;
    }
    part.Value = row.Value;
    part.Package = row.Package;
    return part;
  }

  void NearRow(LeftOutPart& part, const PositionRow& row, const PartsRow* near) const {
    if (!near) return;
    part.NearRowLine = near->Line;
    if (!near->Package.empty() && near->Package != row.Package)
      part.NearDifference = "Package «" + Shown(near->Package) + "»";
    if (!near->Value.empty() && near->Value != row.Value)
      part.NearDifference += (part.NearDifference.empty() ? "" : ", ") + std::string("Val «") +
                             Shown(near->Value) + "»";
  }

  // The place on the field of the row in copy `copy`: the place in the
  // design's frame, the copy's shift added, the board turned over and
  // turned, the offset added; kept to the nanometre when anything was
  // added, so that sums show no binary noise (a position taken as it is
  // stays as the file wrote it, as a typed answer does); settled by the
  // rules (SettledPlace) when `settled`.
  std::pair<double, double> Place(const RowOutcome& outcome, int copy, bool settled) const {
    BoardPoint at = outcome.Place;
    const BoardPoint shift = view_.CopyShift(copy);
    if (shift.X != 0) at.X += shift.X;
    if (shift.Y != 0) at.Y += shift.Y;
    at = view_.Turned(at);
    double x = at.X, y = at.Y;
    const bool added = outcome.Added || shift.X != 0 || shift.Y != 0 || options_.OffsetX != 0 ||
                       options_.OffsetY != 0;
    if (options_.OffsetX != 0) x += options_.OffsetX;
    if (options_.OffsetY != 0) y += options_.OffsetY;
    if (added) {
      x = ToNanometre(x);
      y = ToNanometre(y);
    }
    if (settled) {
      x = SettledPlace(x, rules_);
      y = SettledPlace(y, rules_);
    }
    // What was worked out is never -0 (adding +0 makes it +0): the job, its
    // answer file and the messages show 0.
    if (added || settled || options_.Side == BoardSide::Bottom || options_.Rotate != 0) {
      x += 0.0;
      y += 0.0;
    }
    return {x, y};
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
      what += "; в поле 0..250 их приведёт --offset " + ShownLength(options_.OffsetX + *dx) + "," +
              ShownLength(options_.OffsetY + *dy);
    else
      what += std::string("; поле 0..250 уже, чем они по ") +
              (!dx && !dy ? "X и Y"
               : !dx      ? "X"
                          : "Y") +
              ", никакой --offset их в него не приведёт";
    faults_.Add(0, what);
  }

  const ImportOptions& options_;
  const ImportRules& rules_;
  TableView view_;
  FaultList faults_;
  ImportedBoard board_;
  std::map<std::string, int> seen_;  // designator -> line
  Extent extent_x_, extent_y_;
  bool outside_ = false;
};

}  // namespace

std::optional<double> ShiftIntoField(double low, double high) {
  const double least = -low, most = 250 - high;
  if (least > most) return std::nullopt;
  if (least <= 0 && most >= 0) return 0.0;
  if (least > 0) return std::ceil(least) <= most ? std::ceil(least) : least;
  return std::floor(most) >= least ? std::floor(most) : most;
}

double NormalAngle(double degrees) {
  double angle = std::fmod(degrees, 360.0);
  if (angle < 0) angle += 360;
  return angle == 360 ? 0 : angle;
}

ImportedBoard ReadImportedBoard(const ImportOptions& options, std::string_view positions_text,
                                std::string_view parts_text, const ImportRules& rules,
                                std::vector<Fault>& faults) {
  return BoardReader(options, rules).Read(positions_text, parts_text, faults);
}

}  // namespace pcb
