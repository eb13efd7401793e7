// The pads of KiCad's through-hole footprints as their libraries lay them
// out, where a board puts them and where the machine sees them: what the
// tests compute an element's place, key and direction from, independently
// of the place offsets and angle rules of the import.
#pragma once

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "model/run_options.hpp"

namespace pcb::testing {

struct Point {
  double X = 0, Y = 0;
};

// In the footprint's own frame, as its file gives the pads (X to the right,
// Y down), in the order of their numbers.
//
// KiCad's DIP (Package_DIP, DIP-14_W7.62mm) of `pins` pins: pin 1 at the
// anchor, the first row down from it at 2.54 mm, the other row
// `row_spacing` to the right and numbered back up.
inline std::vector<Point> DipPads(int pins, double row_spacing) {
  std::vector<Point> pads;
  for (int k = 0; k < pins / 2; ++k) pads.push_back({0, 2.54 * k});
  for (int k = pins / 2 - 1; k >= 0; --k) pads.push_back({row_spacing, 2.54 * k});
  return pads;
}

// The older library's DIP (Sockets_DIP.mod, DIP-14__300): the anchor at
// the centre, the rows along X, pin 1 bottom left, the first row numbered
// to the right along the bottom, the other back along the top.
inline std::vector<Point> CentredDipPads(int pins, double row_spacing) {
  const int row = pins / 2;
  const double first = -2.54 * (row - 1) / 2;
  std::vector<Point> pads;
  for (int k = 0; k < row; ++k) pads.push_back({first + 2.54 * k, row_spacing / 2});
  for (int k = row - 1; k >= 0; --k) pads.push_back({first + 2.54 * k, -row_spacing / 2});
  return pads;
}

// KiCad's axial footprint lying horizontally (R_Axial_…_Horizontal): pin 1
// at the anchor, pin 2 `pitch` to the right.
inline std::vector<Point> AxialPads(double pitch) { return {{0, 0}, {pitch, 0}}; }

// The older library's axial footprint (discret.mod, R3-5): the anchor
// midway between the two pins along X.
inline std::vector<Point> CentredAxialPads(double pitch) {
  return {{-pitch / 2, 0}, {pitch / 2, 0}};
}

// Where a board puts a pad of a footprint placed at (x, y), turned
// `degrees` counter-clockwise, on `side`, in the frame of the position file
// (X right, Y up, seen from the top).  A footprint put on the bottom is
// flipped as KiCad flips it: its pads mirrored in its own Y, its angle as
// the file gives it.
inline Point OnBoard(Point pad, double x, double y, double degrees, BoardSide side) {
  const double up = -pad.Y;  // the footprint's frame has Y down
  const double local_y = side == BoardSide::Bottom ? -up : up;
  const double r = degrees * std::numbers::pi / 180;
  return {x + pad.X * std::cos(r) - local_y * std::sin(r),
          y + pad.X * std::sin(r) + local_y * std::cos(r)};
}

// Where the machine sees a point of the board (in the position file's
// frame) with `placed` up: the board turned over about its Y axis when its
// bottom side is placed (X becomes -X), then turned `rotate` degrees
// counter-clockwise on the table, then moved by `offset`.
inline Point OnTable(Point on_board, BoardSide placed, int rotate, Point offset = {}) {
  const double x = placed == BoardSide::Bottom ? -on_board.X : on_board.X;
  const double r = rotate * std::numbers::pi / 180;
  return {x * std::cos(r) - on_board.Y * std::sin(r) + offset.X,
          x * std::sin(r) + on_board.Y * std::cos(r) + offset.Y};
}

// The pads of a footprint placed at (x, y), `degrees`, on `side`, as the
// machine sees them with that side up, turned by `rotate` and moved by
// `offset`.
inline std::vector<Point> PadsOnTable(const std::vector<Point>& pads, double x, double y,
                                      double degrees, BoardSide side, int rotate,
                                      Point offset = {}) {
  std::vector<Point> seen;
  for (const Point& pad : pads)
    seen.push_back(OnTable(OnBoard(pad, x, y, degrees, side), side, rotate, offset));
  return seen;
}

// The centre between some pads.
inline Point Centre(const std::vector<Point>& pads) {
  Point sum;
  for (const Point& pad : pads) {
    sum.X += pad.X;
    sum.Y += pad.Y;
  }
  const auto n = static_cast<double>(pads.size());
  return {sum.X / n, sum.Y / n};
}

// The centre between the pads of a footprint on the board.
inline Point PadCentre(const std::vector<Point>& pads, double x, double y, double degrees,
                       BoardSide side) {
  std::vector<Point> on_board;
  for (const Point& pad : pads) on_board.push_back(OnBoard(pad, x, y, degrees, side));
  return Centre(on_board);
}

// The key of a DIP as the machine sees its pads: its first row standing
// along Y with pin 1 at the top (pin 2 below it), key up, 0; with pin 1 at
// the bottom, key down, 1; none when the DIP lies across, along X.
inline std::optional<int> KeyOfPads(const std::vector<Point>& seen) {
  const double dx = seen[1].X - seen[0].X, dy = seen[1].Y - seen[0].Y;
  if (std::fabs(dx) > 1e-9) return std::nullopt;
  return dy < 0 ? 0 : 1;
}

// Whether the machine sees an axial part's two pads side by side along X
// (else along Y).
inline bool AlongX(const std::vector<Point>& seen) {
  return std::fabs(seen[1].Y - seen[0].Y) < 1e-9;
}

}  // namespace pcb::testing
