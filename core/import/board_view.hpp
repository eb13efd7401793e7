// How the machine sees the board: a part of the position file in the
// design's frame, its element's place there, a panel copy's shift, the panel
// turned over and turned on the table as one piece, and a part's angle as
// the machine sees it from the side it places.
#pragma once

#include "import/position_file.hpp"
#include "model/run_options.hpp"

namespace pcb {

// A point in millimetres: in the design's frame (the top view, X right and
// Y up) or on the table.
struct BoardPoint {
  double X = 0, Y = 0;
};

// (x, y) turned counter-clockwise by `degrees`, exactly for right angles.
BoardPoint TurnedBy(BoardPoint p, double degrees);

// A part in the design's frame: its position seen from the top, and its
// angle as the CAD tool gives a part seen from the top, counter-clockwise;
// on the bottom side that of its footprint flipped (mirrored in its own Y,
// then turned), as KiCad flips a footprint.
struct DesignPart {
  BoardPoint At;
  double Angle = 0;  // degrees, not taken into [0, 360)
  BoardSide Side = BoardSide::Top;
};

// The row in the design's frame, by how its file writes bottom parts: a
// bottom part's X negated back (NegatedX, BottomView), its angle as seen
// from below made the flipped footprint's (BottomView: 180 - angle).
DesignPart InDesignFrame(const PositionRow& row, BottomRows bottom);

// The part's angle as seen from its own side: on the top side its angle;
// on the bottom side, seen from below with the board turned over about its
// Y axis, 180 - angle (the flipped footprint seen from below is the
// footprint itself, turned the other way).  In [0, 360).
double AngleFromItsSide(const DesignPart& part);

// Where a point given in the footprint's own frame at 0 degrees (X right,
// Y up; PlaceX, PlaceY) lies from the part's position in the design's frame:
// mirrored in its Y on the bottom side, then turned with the part.
BoardPoint InPartFrame(const DesignPart& part, double x, double y);

// The panel (or the single board) as the table has it.
class TableView {
 public:
  explicit TableView(const ImportOptions& options) : options_(options) {}

  // The shift of copy `copy` (from 0, row by row) in the design's frame.
  BoardPoint CopyShift(int copy) const;
  // A point of the design's frame on the table, the offset not added: the
  // board turned over about its Y axis when its bottom side is placed
  // (X becomes -X), then turned by --rotate about the design's origin.
  // Exact: it only swaps and negates.
  BoardPoint Turned(BoardPoint design) const;

 private:
  const ImportOptions& options_;
};

}  // namespace pcb
