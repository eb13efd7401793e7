// A lower bound on the table travel of any split of a board into jobs of at
// most 20 elements: what the plan's travel is measured against.
#pragma once

#include <vector>

#include "model/job.hpp"
#include "plan/board_plan.hpp"

namespace pcb {

// A number that the total TableTravel of every split of the parts into
// PlanJobCount jobs of at most 20 (each job from the base hole through its
// parts in any order and back) is at least.  0 for no parts.  A board of
// one job has one split: the bound is the travel of PlanShortestRoute of the
// whole board, the optimum itself.  Otherwise the larger of two bounds in
// whole units (BoundLegs: each leg rounded down exactly, all sums exact),
// in millimetres taken down by 2^-50 for the rounding of TableTravel's own
// sums (long double legs and sums, then a double), which takes off less:
//
// Far parts.  A job's tour reaches its farthest part and comes back (the
// Chebyshev distance is a metric), so it travels at least twice the
// distance of that part from the base hole.  The 20 (j - 1) + 1 farthest
// parts do not fit in j - 1 jobs, so the j-th farthest of the jobs'
// farthest parts lies at least d(20 (j - 1) + 1) away (d1 >= d2 >= ... the
// parts' distances): the total is at least 2 (d1 + d21 + ... +
// d(20 (K - 1) + 1)).
//
// The route relaxation (RouteRelaxationBound, whose contract holds its
// proof): prices on the parts, walks from the base hole through the
// board's spots that may not come back to a spot in their memory of the
// nearest, and the least K of them found layer by layer; its budget is
// `work` steps, pure and deterministic.
//
// Pure; the same board and budget give the same bound on every machine.
double PlanLowerBound(const Element& base_hole, const std::vector<Element>& parts);

// PlanLowerBound with a known split of the parts (the plan) to start the
// prices from and steer their steps, and a budget of work other than
// PlanBoundWork.
double PlanLowerBound(const Element& base_hole, const std::vector<Element>& parts,
                      const BoardPlan& known, long work);

// The route relaxation's budget of label and far steps for a board of
// `parts` parts: PlanBoundWorkPerPart a part (some 0.2 s at 100 parts, 1.5 s
// at 2000 on eight threads).
inline constexpr long PlanBoundWorkPerPart = 250000;
long PlanBoundWork(int parts);

}  // namespace pcb
