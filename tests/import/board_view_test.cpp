// How the machine sees the board, against the footprints' pads laid out as
// their libraries lay them and turned here independently: a point of a
// part at every angle on either side, the board turned over and turned on
// the table, a part's angle from its own side.
#include "import/board_view.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "import/footprint_pads.hpp"
#include "model/run_options.hpp"

namespace pcb {
namespace {

TEST(BoardView, PlacesAPointOfAPartAsItsFootprintLiesOnTheBoard) {
  const std::vector<testing::Point> pads = testing::DipPads(14, 7.62);
  for (const BoardSide side : {BoardSide::Top, BoardSide::Bottom})
    for (const double angle : {0.0, 90.0, 180.0, 270.0, -90.0, 30.0, 450.0}) {
      const DesignPart part{{12.7, -40.64}, angle, side};
      for (const testing::Point& pad : pads) {
        // The footprint's frame has Y down, the part's Y up.
        const BoardPoint seen = InPartFrame(part, pad.X, -pad.Y);
        const testing::Point expected = testing::OnBoard(pad, 12.7, -40.64, angle, side);
        EXPECT_NEAR(part.At.X + seen.X, expected.X, 1e-9) << angle;
        EXPECT_NEAR(part.At.Y + seen.Y, expected.Y, 1e-9) << angle;
      }
    }
}

TEST(BoardView, TurnsTheBoardOverAndOnTheTableExactly) {
  for (const BoardSide side : {BoardSide::Top, BoardSide::Bottom})
    for (const int rotate : {0, 90, 180, 270}) {
      ImportOptions options;
      options.Side = side;
      options.Rotate = rotate;
      const TableView view(options);
      const BoardPoint turned = view.Turned({3.5, -1.25});
      const testing::Point expected = testing::OnTable({3.5, -1.25}, side, rotate);
      // Right angles only swap and negate: no rounding at all.
      EXPECT_EQ(turned.X, std::round(expected.X * 4) / 4) << rotate;
      EXPECT_EQ(turned.Y, std::round(expected.Y * 4) / 4) << rotate;
    }
}

TEST(BoardView, GivesAPartsAngleFromTheSideItLiesOn) {
  const struct {
    BoardSide side;
    double angle;
    double seen;
  } cases[] = {
      {BoardSide::Top, 0, 0},      {BoardSide::Top, 370, 10},    {BoardSide::Top, -90, 270},
      {BoardSide::Bottom, 0, 180}, {BoardSide::Bottom, 90, 90},  {BoardSide::Bottom, 270, 270},
      {BoardSide::Bottom, 180, 0}, {BoardSide::Bottom, 45, 135},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AngleFromItsSide(DesignPart{{0, 0}, c.angle, c.side}), c.seen)
        << c.angle << (c.side == BoardSide::Bottom ? " bottom" : " top");
}

}  // namespace
}  // namespace pcb
