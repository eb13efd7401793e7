// The overview picture of a board's plan: every job's route in a colour of
// its own over the whole board, each part named once, and a legend, as SVG.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "picture/label_placement.hpp"
#include "picture/nearest_spacing.hpp"
#include "plan/board_plan.hpp"
#include "plan/plan_bound_gap.hpp"

namespace pcb {

// Why a part of the board is not among the plan's parts.
enum class OverviewPartKind {
  OtherTurn,  // the machine places it only with the board turned: another plan does it
  LeftOut,    // not for this machine: no row of the parts table, or on the other side
};

// A part of the board that the plan does not place, drawn so that the
// overview shows the whole board.
struct OverviewPart {
  // X and Y: its place on the field, in the plan's parts' coordinates (the
  // board turned, mirrored for its side and offset as the run takes the
  // board); nothing else of it is read.
  Element Place;
  // UTF-8, as the file gives it; a part without one is named "№k", k its
  // number among the other parts, from 1.
  std::string Designator;
  OverviewPartKind Kind = OverviewPartKind::LeftOut;
};

struct PlanPictureInput {
  std::string Program;    // "brel", "vastor", "melkan"
  std::string BoardName;  // UTF-8; empty when the board has none
  const Element* BaseHole = nullptr;
  const std::vector<Element>* Parts = nullptr;  // the board's parts that the plan places
  const BoardPlan* Plan = nullptr;              // the jobs over those parts
  // The designator of every part (UTF-8), by part index; a part without one
  // is named by its number in the file, from 1.
  std::vector<std::string> Designators;
  // The board's other parts, which the plan does not place: for the plan
  // run, every part of the import's left-out ones (ImportedBoard::LeftOut)
  // in the order of the file, AngleOfAnotherTurn as OtherTurn, OtherSide and
  // NotInTable as LeftOut; none of them is also among Parts.  Empty: the
  // picture shows the plan's parts alone, byte for byte as it did before
  // there were other parts.
  std::vector<OverviewPart> OtherParts;
  // How far the plan may be from the shortest split, after the total
  // travel; none, the total alone.
  std::optional<ShownGap> Gap = std::nullopt;
};

// The whole picture as an SVG 1.1 document in UTF-8, its texts in Russian
// but for the program's and the board's names and the designators: the
// board's extent (all its parts and the base hole) scaled to a plot of
// 890 x 800 pixels, or larger (up to 2400 pixels a side) where the parts
// would lie closer than 36 pixels apart, with the field's axes in
// millimetres; each job's route from the base hole through its parts and
// back, in its colour (ten colours, then the same dashed and dotted), with
// an arrow along every longer leg; each of the plan's parts as a dot in its
// job's colour, each other part as a hollow diamond (another turn) or a
// small grey cross (not for this machine), every part's designator beside
// its mark, once, all placed alike; a legend of the jobs with their part
// counts and travels, then of each kind of other part present with its
// count, in as many columns as the picture's width holds; the total, with
// the lower bound and the gap where the input has them.  The
// same input gives the same bytes.  Places far beyond the field are drawn
// held at 1000 from it; a coordinate that is not a number as 0.
std::string RenderPlanPicture(const PlanPictureInput& input);

// The searches over all the places that the overview's layout makes: how
// closely the places lie (for the scale), how crowded each name is (for
// the order of the names) and where the names go.  RenderPlanPicture takes
// the picture layer's own, whose time grows about as the number of parts;
// a test may give others that must find the same, to compare documents.
struct PlanLayoutSearches {
  double (*Spacing)(const std::vector<PointXY>& places) = MedianNearest;
  std::vector<int> (*Crowds)(const std::vector<PlacedLabel>& labels, double reach) = CrowdCounts;
  void (*Place)(std::vector<PlacedLabel>& labels, const std::vector<std::size_t>& order,
                const LabelSurroundings& surroundings) = PlaceLabels;
};

// RenderPlanPicture with the searches given.
std::string RenderPlanPicture(const PlanPictureInput& input, const PlanLayoutSearches& searches);

}  // namespace pcb
