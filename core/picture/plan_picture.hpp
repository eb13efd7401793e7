// The overview picture of a board's plan: every job's route in a colour of
// its own over the whole board, each part named once, and a legend, as SVG.
#pragma once

#include <string>
#include <vector>

#include "board_plan.hpp"
#include "label_placement.hpp"
#include "nearest_spacing.hpp"

namespace pcb {

struct PlanPictureInput {
  std::string Program;    // "brel", "vastor", "melkan"
  std::string BoardName;  // UTF-8; empty when the board has none
  const Element* BaseHole = nullptr;
  const std::vector<Element>* Parts = nullptr;  // the board's parts
  const BoardPlan* Plan = nullptr;              // the jobs over those parts
  // The designator of every part (UTF-8), by part index; a part without one
  // is named by its number in the file, from 1.
  std::vector<std::string> Designators;
};

// The whole picture as an SVG 1.1 document in UTF-8, its texts in Russian
// but for the program's and the board's names and the designators: the
// board's extent (its parts and the base hole) scaled to a plot of 890 x 800
// pixels, or larger (up to 2400 pixels a side) where the parts would lie
// closer than 36 pixels apart, with the field's axes in millimetres; each
// job's route from the base hole through its parts and back, in its colour
// (ten colours, then the same dashed and dotted), with an arrow along every
// longer leg; each part's dot in its job's colour with its designator
// beside it, once; a legend of the jobs with their part counts and travels
// in as many columns as the picture's width holds, and the total.  The same
// input gives the same bytes.  Places far beyond the field are drawn held
// at 1000 from it; a coordinate that is not a number as 0.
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
