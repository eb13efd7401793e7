// A whole board read from its design for one machine: the parts it takes,
// each with its element's place on the field, and the parts it leaves out
// and why; no limit on how many.  The job of a run is formed from it
// (job_import.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_rules.hpp"
#include "model/job.hpp"
#include "model/run_options.hpp"
#include "text/expected.hpp"

namespace pcb {

// A part of the chosen side that a row of the parts table chooses and the
// machine can place with the board in the chosen turn.
struct ImportedPart {
  // UTF-8; in copy N of a panel the board's designator with ".N" ("U3.2").
  std::string Designator;
  // The element: X and Y its place on the field (the part's position and
  // the row's place offset, turned with the part's angle and mirrored as
  // the CAD tool mirrors a bottom part, a panel copy's shift added, the
  // board turned over when its bottom side is placed, turned, then the
  // offset added; settled by the rules, SettledPlace), the row's attributes
  // and the orientation from the angle as the machine sees it.
  pcb::Element Element;
  double Angle = 0;   // as the machine sees it on the table, in [0, 360)
  int Line = 0;       // of the part in the position file
  int RowLine = 0;    // of the row in the parts table that chose it
  std::string Value;  // as the position file gives them (UTF-8)
  std::string Package;
};

// Why a part of the board is not taken.
enum class LeftOutReason {
  OtherSide,           // it lies on the side not chosen
  NotInTable,          // no row of the parts table chooses it
  AngleOfAnotherTurn,  // the machine places it only with the board turned
};
inline constexpr std::size_t LeftOutReasonCount = 3;

struct LeftOutPart {
  std::string Designator;  // as the file gives it (in a panel with ".N")
  int Line = 0;            // in the position file
  // Its place on the field as a taken part's would be: the position (with
  // the place offset of a row that chose it) turned with the board, the
  // panel copy's shift and the offset added (never held to whole
  // millimetres).
  double X = 0, Y = 0;
  std::string Value;  // as the position file gives them (UTF-8)
  std::string Package;
  LeftOutReason Reason = LeftOutReason::NotInTable;
  double Angle = 0;  // the rotation as the file gives it
  // AngleOfAnotherTurn: the angle as seen from below, when the part lies on
  // the bottom side and the file gives it as seen from the top; and the
  // footprint's own zero of the row that chose it (AngleOffset).
  std::optional<double> FromBelow;
  double AngleOffset = 0;
  // AngleOfAnotherTurn: the turns of --rotate (0, 90, 180, 270) with which
  // the machine places it, ascending.
  std::vector<int> Turns;
  // NotInTable: the line of a row whose package or value differs from the
  // part's only by letter case, blanks, "-" or "_", 0 when there is none,
  // and how (UTF-8: "Val «74hc191»").
  int NearRowLine = 0;
  std::string NearDifference;
};

struct ImportedBoard {
  std::vector<ImportedPart> Parts;                      // in the order of the file
  std::vector<LeftOutPart> LeftOut;                     // in the order of the file
  std::array<int, LeftOutReasonCount> LeftOutCounts{};  // by reason
  // The lines of the parts table rows that match no part of the board, on
  // either side.
  std::vector<int> RowsMatchingNothing;
};

// Reads both files (named in the faults by the options' file names) by
// the program's rules: the part positions, the side, the turn and the
// offset of the options, the rows of the parts table.  Every fault of
// either file or of a part is added to `faults` ("FILE:LINE: what", UTF-8);
// with any, Parts and LeftOut may lack what the faults are about.
ImportedBoard ReadImportedBoard(const ImportOptions& options, std::string_view positions_text,
                                std::string_view parts_text, const ImportRules& rules,
                                std::vector<Fault>& faults);

// `degrees` turned into [0, 360).
double NormalAngle(double degrees);

// The shift nearest to 0 that brings the span low..high into the field
// 0..250, a whole one when there is one; none when the span is wider than
// the field.
std::optional<double> ShiftIntoField(double low, double high);

}  // namespace pcb
