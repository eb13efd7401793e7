// The part positions that a CAD tool exports for pick and place: KiCad's
// fixed-column (.pos) and CSV forms and the usual pick-and-place CSV.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/run_options.hpp"
#include "text/expected.hpp"

namespace pcb {

// One placed part, in millimetres and degrees as the file gives them: the
// position and the rotation of the part seen from the top side, the
// rotation counter-clockwise.  The texts are the file's bytes, which need
// not be UTF-8.
struct PositionRow {
  std::string Designator;
  std::string Value;
  std::string Package;
  double X = 0;
  double Y = 0;
  double Rotation = 0;
  BoardSide Side = BoardSide::Top;
  int Line = 0;  // in the file, from 1

  bool operator==(const PositionRow&) const = default;
};

struct PositionFile {
  std::vector<PositionRow> Rows;  // in the order of the file
  // The column line was recognised; the flags below say which of the
  // optional columns it has.
  bool HeaderFound = false;
  bool HasValue = false;
  bool HasPackage = false;
};

// Reads the text of a position file: what it could read, every fault of
// the file added to `faults` ("FILE:LINE: what (column or designator)",
// UTF-8, at most MaxFaults and one that counts the rest), `file_name`
// naming it.  Rows with a fault are not in Rows.  The text may be UTF-8,
// with or without a byte order mark, or UTF-16.
//
// The fixed-column form starts with "#" lines: "## Unit = mm, Angle = deg."
// (or "inches", converted to millimetres), the column line
// "# Ref Val Package PosX PosY Rot Side", then one row of blank-separated
// fields per part and "## End" as the last line.  Any other form is CSV: its
// column line is the first line that names a designator, an X, a Y and a
// rotation column, with commas, semicolons or tabs between the names; the
// lines before it are skipped, and with semicolons a decimal comma is read
// as a point.  The names are compared without regard to case, blanks, "-"
// and "_": designator Ref, Designator, Reference or RefDes; X Mid X,
// Center-X (the part's centre, taken first when a file has both) or PosX, X,
// Ref X; Y likewise; rotation Rot, Rotation or Angle; side Side or Layer
// (top or front, bottom or back, by the first letter; without the column
// every part is on top); Val, Value (or Comment); Package (or Footprint).
// Other columns are ignored.  A CSV length is in millimetres unless its
// column name carries a unit in brackets ("Center-X(mil)", "X (in)") or the
// value does ("12.7mm", "500 mil", "0.5in").  Numbers are written as the
// dialogue reads them: 12.7, -3.5, .5, 1e-3.
PositionFile ParsePositions(std::string_view file_name, std::string_view text,
                            std::vector<Fault>& faults);

}  // namespace pcb
