// The search for each label's place: eight corners on each of a few rings
// round its mark, the cost of what each would cover, the least kept.
#include "label_placement.hpp"

#include <algorithm>
#include <array>

namespace pcb {

namespace {

// The candidate boxes of a label of size w x h round its mark at gap g:
// right, left, above, below, upper right, lower right, upper left, lower left.
std::array<Box, 8> Candidates(const PlacedLabel& label, double g) {
  const Box& mb = label.Mark;
  const double w = label.Width, h = label.Height, k = 0.7 * g;
  const double cx = label.X, cy = label.Y;
  const std::array<std::array<double, 2>, 8> corners{{
      {mb.X1 + g, cy - h / 2},
      {mb.X0 - g - w, cy - h / 2},
      {cx - w / 2, mb.Y0 - g - h},
      {cx - w / 2, mb.Y1 + g},
      {mb.X1 + k, mb.Y0 - k - h},
      {mb.X1 + k, mb.Y1 + k},
      {mb.X0 - k - w, mb.Y0 - k - h},
      {mb.X0 - k - w, mb.Y1 + k},
  }};
  std::array<Box, 8> boxes;
  for (std::size_t c = 0; c < corners.size(); ++c)
    boxes[c] = {corners[c][0], corners[c][1], corners[c][0] + w, corners[c][1] + h};
  return boxes;
}

// What a label at `box` covers of what must stay clear.
double HardCost(const Box& box, const std::vector<Box>& placed, const LabelSurroundings& s) {
  double hard = box.Area() - Overlap(box, s.Region);
  for (const Box& other : placed) hard += Overlap(box, other.Grown(s.LabelClearance));
  for (const Box& m : s.Marks) hard += Overlap(box, m.Grown(s.MarkClearance));
  for (const Box& f : s.Fixed) hard += Overlap(box, f.Grown(s.MarkClearance));
  return hard;
}

}  // namespace

void PlaceLabels(std::vector<PlacedLabel>& labels, const std::vector<std::size_t>& order,
                 const LabelSurroundings& surroundings) {
  std::vector<Box> placed;
  for (const std::size_t i : order) {
    PlacedLabel& label = labels[i];
    double best_cost = 0;
    bool found = false;
    for (int ring = 0; ring < surroundings.Rings; ++ring) {
      const double g = surroundings.FirstGap + surroundings.RingStep * ring;
      const std::array<Box, 8> boxes = Candidates(label, g);
      for (std::size_t c = 0; c < boxes.size(); ++c) {
        const Box& box = boxes[c];
        double soft = 6.0 * ring + 0.5 * static_cast<double>(c);
        for (const Segment& leg : surroundings.Legs)
          if (Crosses(leg.X1, leg.Y1, leg.X2, leg.Y2, box)) soft += 8;
        const double cost = 1000 * HardCost(box, placed, surroundings) + soft;
        if (!found || cost < best_cost) {
          found = true;
          best_cost = cost;
          label.At = box;
          label.Leader = ring > 0;
        }
      }
    }
    placed.push_back(label.At);
  }
}

std::vector<std::size_t> CrowdedFirst(const std::vector<int>& crowd, std::size_t kept) {
  std::vector<std::size_t> order(crowd.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  kept = std::min(kept, order.size());
  std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(),
                   [&](std::size_t a, std::size_t b) { return crowd[a] > crowd[b]; });
  return order;
}

void WriteLeader(SvgDocument& d, const PlacedLabel& label) {
  if (!label.Leader) return;
  d << "<line x1=\"" << label.X << "\" y1=\"" << label.Y << "\" x2=\""
    << std::clamp(label.X, label.At.X0, label.At.X1) << "\" y2=\""
    << std::clamp(label.Y, label.At.Y0, label.At.Y1) << "\"/>\n";
}

void WriteLabel(SvgDocument& d, std::string_view group_class, std::string_view id,
                const PlacedLabel& label, double pad, double baseline, std::string_view text) {
  d << "<g class=\"" << group_class << "\" id=\"" << id << "\"><rect x=\"" << label.At.X0
    << "\" y=\"" << label.At.Y0 << "\" width=\"" << label.At.X1 - label.At.X0
    << "\" height=\"" << label.At.Y1 - label.At.Y0 << "\"/><text x=\"" << label.At.X0 + pad
    << "\" y=\"" << label.At.Y0 + baseline << "\">" << SvgText(text) << "</text></g>\n";
}

}  // namespace pcb
