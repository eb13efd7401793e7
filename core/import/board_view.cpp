// The frames of a board: a position file's part in the design's frame, the
// angle from the part's own side, the panel turned over and turned on the
// table.
#include "import/board_view.hpp"

#include <cmath>
#include <numbers>

namespace pcb {

namespace {

double Normal(double degrees) {
  double angle = std::fmod(degrees, 360.0);
  if (angle < 0) angle += 360;
  return angle == 360 ? 0 : angle + 0.0;
}

}  // namespace

BoardPoint TurnedBy(BoardPoint p, double degrees) {
  const double turn = Normal(degrees);
  if (turn == 0) return p;
  if (turn == 90) return {-p.Y, p.X};
  if (turn == 180) return {-p.X, -p.Y};
  if (turn == 270) return {p.Y, -p.X};
  const double r = turn * std::numbers::pi / 180;
  return {p.X * std::cos(r) - p.Y * std::sin(r), p.X * std::sin(r) + p.Y * std::cos(r)};
}

DesignPart InDesignFrame(const PositionRow& row, BottomRows bottom) {
  DesignPart part{{row.X, row.Y}, row.Rotation, row.Side};
  if (row.Side != BoardSide::Bottom || bottom == BottomRows::TopView) return part;
  part.At.X = -row.X;
  if (bottom == BottomRows::BottomView) part.Angle = 180 - row.Rotation;
  return part;
}

double AngleFromItsSide(const DesignPart& part) {
  return Normal(part.Side == BoardSide::Bottom ? 180 - Normal(part.Angle) : part.Angle);
}

BoardPoint InPartFrame(const DesignPart& part, double x, double y) {
  return TurnedBy({x, part.Side == BoardSide::Bottom ? -y : y}, part.Angle);
}

BoardPoint TableView::CopyShift(int copy) const {
  if (!options_.Panel) return {};
  return {(copy % options_.Panel->Columns) * options_.Panel->PitchX,
          (copy / options_.Panel->Columns) * options_.Panel->PitchY};
}

BoardPoint TableView::Turned(BoardPoint design) const {
  if (options_.Side == BoardSide::Bottom) design.X = -design.X;
  return TurnedBy(design, options_.Rotate);
}

}  // namespace pcb
