// The overview picture of a board's plan: valid SVG 1.1, every part named
// once, each job's route from the base hole and back, the legend; and its
// layout's searches against the plain ones that compare every pair.
#include "picture/plan_picture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "picture/label_placement.hpp"
#include "picture/nearest_spacing.hpp"
#include "picture/route_picture.hpp"
#include "picture/svg.hpp"
#include "run_harness.hpp"
#include "text/cp866.hpp"

namespace pcb {
namespace {

// ---------------------------------------------------------------------------
// The layout's searches as first written, every place or box against every
// other: the reference that the picture's own must match to the bit.

namespace reference {

double MedianNearest(const std::vector<PointXY>& places) {
  std::vector<double> nearest;
  for (const PointXY& a : places) {
    double least = std::numeric_limits<double>::infinity();
    for (const PointXY& b : places) {
      const double d = std::max(std::fabs(a.X - b.X), std::fabs(a.Y - b.Y));
      if (d > 0) least = std::min(least, d);
    }
    nearest.push_back(least);
  }
  if (nearest.empty()) return std::numeric_limits<double>::infinity();
  std::nth_element(nearest.begin(),
                   nearest.begin() + static_cast<std::ptrdiff_t>(nearest.size() / 2),
                   nearest.end());
  return nearest[nearest.size() / 2];
}

std::vector<int> CrowdCounts(const std::vector<PlacedLabel>& labels, double reach) {
  std::vector<int> crowd(labels.size(), 0);
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (const PlacedLabel& other : labels)
      if (std::fabs(other.X - labels[i].X) < reach && std::fabs(other.Y - labels[i].Y) < reach)
        ++crowd[i];
  return crowd;
}

double HardCost(const Box& box, const std::vector<Box>& placed, const LabelSurroundings& s) {
  double hard = box.Area() - Overlap(box, s.Region);
  for (const Box& other : placed) hard += Overlap(box, other.Grown(s.LabelClearance));
  for (const Box& m : s.Marks) hard += Overlap(box, m.Grown(s.MarkClearance));
  for (const Box& f : s.Fixed) hard += Overlap(box, f.Grown(s.MarkClearance));
  return hard;
}

void PlaceLabels(std::vector<PlacedLabel>& labels, const std::vector<std::size_t>& order,
                 const LabelSurroundings& surroundings) {
  std::vector<Box> placed;
  for (const std::size_t i : order) {
    PlacedLabel& label = labels[i];
    double best_cost = 0;
    bool found = false;
    for (int ring = 0; ring < surroundings.Rings; ++ring) {
      const double g = surroundings.FirstGap + surroundings.RingStep * ring;
      const std::array<Box, 8> boxes = LabelCandidates(label, g);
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

}  // namespace reference

constexpr PlanLayoutSearches ReferenceSearches{reference::MedianNearest, reference::CrowdCounts,
                                               reference::PlaceLabels};

std::vector<std::smatch> Matches(const std::string& doc, const std::string& pattern) {
  std::vector<std::smatch> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), re); it != std::sregex_iterator();
       ++it)
    found.push_back(*it);
  return found;
}

struct Fixture {
  Element BaseHole;
  std::vector<Element> Parts;
  std::vector<std::string> Designators;
  BoardPlan Plan;
  std::vector<OverviewPart> Others;
};

// 47 parts in rows of a board, the names with markup characters and one
// without a name; planned as the programs plan it.
Fixture Board() {
  Fixture f;
  f.BaseHole.X = 5;
  f.BaseHole.Y = 5;
  std::mt19937 random(47);
  for (int p = 0; p < 47; ++p) {
    Element e;
    e.X = 20 + 10.16 * (p % 8) + static_cast<double>(random() % 3);
    e.Y = 30 + 12.7 * (p / 8);
    f.Parts.push_back(e);
    f.Designators.push_back(p == 7   ? ""
                            : p == 3 ? "R<&>\"'3"
                                     : std::string("U").append(std::to_string(p + 1)));
  }
  f.Plan = PlanBoard(f.BaseHole, f.Parts);
  return f;
}

std::string Picture(const Fixture& f) {
  return RenderPlanPicture(
      {"brel", "board \u00AB1\u00BB", &f.BaseHole, &f.Parts, &f.Plan, f.Designators, f.Others});
}

OverviewPart Other(double x, double y, std::string designator, OverviewPartKind kind) {
  OverviewPart part;
  part.Place.X = x;
  part.Place.Y = y;
  part.Designator = std::move(designator);
  part.Kind = kind;
  return part;
}

// The board with parts of another turn in a row above the plan's and
// parts not for this machine among them and far to the right: one without
// a designator, one with markup in it, one with a place that is not a number.
Fixture WithOthers(Fixture f, int turned, int left_out) {
  for (int k = 0; k < turned; ++k)
    f.Others.push_back(
        Other(24 + 9.0 * k, 112, "T" + std::to_string(k + 1), OverviewPartKind::OtherTurn));
  for (int k = 0; k < left_out; ++k) {
    const std::string name = k == 1 ? "" : k == 2 ? "X<&>" : "Ж" + std::to_string(k + 1);
    f.Others.push_back(Other(k == 0 ? 240 : 28 + 9.0 * k,
                             k == 3 ? std::nan("") : 40 + 12.7 * (k % 5), name,
                             OverviewPartKind::LeftOut));
  }
  return f;
}

// Parts whose places lie far outside the field or are not numbers, and one
// in it; planned as the programs plan it.
Fixture FarPlaces() {
  Fixture f;
  for (const double x : {-1e300, 1e300, std::nan(""), 40.0}) {
    Element e;
    e.X = x;
    e.Y = 20;
    f.Parts.push_back(e);
  }
  f.Plan = PlanBoard(f.BaseHole, f.Parts);
  return f;
}

TEST(PlanPicture, NamesEveryPartOnceBesideItsDot) {
  const Fixture f = Board();
  const std::string svg = Picture(f);
  std::map<std::string, int> named;
  for (const auto& m : Matches(svg, "<text[^>]*>([^<]*)</text>")) ++named[m[1]];
  for (std::size_t p = 0; p < f.Parts.size(); ++p) {
    std::string name = p == 7 ? "8" : p == 3 ? "R&lt;&amp;&gt;&quot;&apos;3" : f.Designators[p];
    EXPECT_EQ(named[name], 1) << name;
  }
  const auto names =
      Matches(svg,
              "<g class=\"name\" id=\"part-(\\d+)\"><rect x=\"([-\\d.]+)\" y=\"([-\\d.]+)\" "
              "width=\"([\\d.]+)\" height=\"([\\d.]+)\"/>");
  ASSERT_EQ(names.size(), f.Parts.size());
  // No two names cover each other.
  for (std::size_t a = 0; a < names.size(); ++a)
    for (std::size_t b = a + 1; b < names.size(); ++b) {
      const auto edge = [&](std::size_t i, int k) {
        return std::stod(names[i][static_cast<std::size_t>(k)]);
      };
      const bool apart =
          edge(a, 2) + edge(a, 4) <= edge(b, 2) || edge(b, 2) + edge(b, 4) <= edge(a, 2) ||
          edge(a, 3) + edge(a, 5) <= edge(b, 3) || edge(b, 3) + edge(b, 5) <= edge(a, 3);
      EXPECT_TRUE(apart) << "part-" << names[a][1] << " and part-" << names[b][1];
    }
}

TEST(PlanPicture, EachJobsRouteLeavesTheBaseHoleAndComesBackInTheLegend) {
  const Fixture f = Board();
  const std::string svg = Picture(f);
  const auto base = Matches(svg, "id=\"base-hole\"><circle cx=\"([-\\d.]+)\" cy=\"([-\\d.]+)\"");
  ASSERT_EQ(base.size(), 1u);
  const std::string home = base[0].str(1) + "," + base[0].str(2);
  const auto routes = Matches(svg,
                              "<g class=\"job\" id=\"job-(\\d+)\">\n<polyline "
                              "[^>]*stroke=\"(#[0-9a-f]{6})\"[^>]* points=\"([^\"]*)\"");
  ASSERT_EQ(routes.size(), f.Plan.Jobs.size());
  std::vector<std::string> colours;
  for (std::size_t k = 0; k < routes.size(); ++k) {
    EXPECT_EQ(routes[k].str(1), std::to_string(k + 1));
    const std::string points = routes[k].str(3);
    EXPECT_EQ(points.substr(0, home.size()), home);
    EXPECT_EQ(points.substr(points.size() - home.size()), home);
    EXPECT_EQ(static_cast<std::size_t>(std::count(points.begin(), points.end(), ' ')),
              f.Plan.Jobs[k].Parts.size() + 1);
    colours.push_back(routes[k].str(2));
    const std::string legend = "Задание " + std::to_string(k + 1) + ": " +
                               std::to_string(f.Plan.Jobs[k].Parts.size()) +
                               " деталей, длина пути ";
    EXPECT_EQ(Matches(svg, legend).size(), 1u) << legend;
  }
  std::sort(colours.begin(), colours.end());
  EXPECT_EQ(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_NE(
      svg.find("brel \u2014 плата \u00ABboard \u00AB1\u00BB\u00BB \u2014 47 деталей, 3 задания"),
      std::string::npos);
  EXPECT_EQ(Picture(f), svg);
}

// Where two documents first differ, by line; empty when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  const auto [at_a, at_b] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  const auto line_start = [](const std::string& doc, std::string::const_iterator at) {
    const std::size_t offset = static_cast<std::size_t>(at - doc.begin());
    const std::size_t start = offset == 0 ? 0 : doc.rfind('\n', offset - 1);
    return start == std::string::npos ? 0 : start + 1;
  };
  const std::size_t line = static_cast<std::size_t>(std::count(a.begin(), at_a, '\n')) + 1;
  return "line " + std::to_string(line) + ":\n  " + a.substr(line_start(a, at_a), 160) + "\n  " +
         b.substr(line_start(b, at_b), 160);
}

// The names' boxes and texts (entities read), by id ("part-3", "other-1").
struct NameBox {
  std::string Id, Text;
  double X0, Y0, X1, Y1;
};
std::vector<NameBox> NameBoxes(const std::string& svg) {
  std::vector<NameBox> boxes;
  for (const auto& m : Matches(svg,
                               "<g class=\"name\" id=\"([a-z]+-\\d+)\"><rect x=\"([-\\d.]+)\" "
                               "y=\"([-\\d.]+)\" width=\"([\\d.]+)\" height=\"([\\d.]+)\"/>"
                               "<text[^>]*>([^<]*)</text></g>")) {
    std::string text = m.str(6);
    for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
      for (std::size_t at = text.find(entity); at != std::string::npos;
           at = text.find(entity, at + 1))
        text.replace(at, entity.size(), c);
    const double x = std::stod(m.str(2)), y = std::stod(m.str(3));
    boxes.push_back({m.str(1), text, x, y, x + std::stod(m.str(4)), y + std::stod(m.str(5))});
  }
  return boxes;
}

// The board's other parts: each drawn in the mark of its kind, unlike the
// plan's dots and each other, inside the plot (which grows to hold them),
// named once by the same placement as the plan's parts, clear of every
// other name, and counted in the legend by kind.
TEST(PlanPicture, OtherPartsAreMarkedNamedOnceAndCounted) {
  const struct {
    int turned, left_out;
    std::string turned_entry, left_out_entry;
  } cases[] = {
      {0, 0, "", ""},
      {3, 0, "другой поворот платы: 3 детали", ""},
      {0, 12, "", "не для этой машины: 12 деталей"},
      {3, 12, "другой поворот платы: 3 детали", "не для этой машины: 12 деталей"},
      {1, 1, "другой поворот платы: 1 деталь", "не для этой машины: 1 деталь"},
      {21, 5, "другой поворот платы: 21 деталь", "не для этой машины: 5 деталей"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.turned) + " of another turn, " + std::to_string(c.left_out) +
                 " not for this machine");
    const Fixture f = WithOthers(Board(), c.turned, c.left_out);
    const std::string svg = Picture(f);
    std::map<std::string, int> expected;
    for (std::size_t p = 0; p < f.Parts.size(); ++p)
      ++expected[f.Designators[p].empty() ? std::to_string(p + 1) : f.Designators[p]];
    for (std::size_t k = 0; k < f.Others.size(); ++k)
      ++expected[f.Others[k].Designator.empty() ? "\u2116" + std::to_string(k + 1)
                                                : f.Others[k].Designator];
    std::map<std::string, int> named;
    const std::vector<NameBox> boxes = NameBoxes(svg);
    for (const NameBox& box : boxes) ++named[box.Text];
    EXPECT_EQ(named, expected);
    EXPECT_EQ(Matches(svg, "id=\"other-").size(), f.Others.size());
    for (std::size_t a = 0; a < boxes.size(); ++a)
      for (std::size_t b = a + 1; b < boxes.size(); ++b)
        EXPECT_FALSE(std::min(boxes[a].X1, boxes[b].X1) > std::max(boxes[a].X0, boxes[b].X0) &&
                     std::min(boxes[a].Y1, boxes[b].Y1) > std::max(boxes[a].Y0, boxes[b].Y0))
            << boxes[a].Id << " and " << boxes[b].Id;

    // The marks: a dot for each of the plan's parts, a hollow diamond for
    // each of another turn, a cross of two lines for each not for this
    // machine, all inside the plot.
    EXPECT_EQ(Matches(svg, "<circle cx=\"[-\\d.]+\" cy=\"[-\\d.]+\" r=\"3\"").size(),
              f.Parts.size());
    const auto plot = Matches(
        svg, "<rect class=\"plot\" x=\"80\" y=\"80\" width=\"([\\d.]+)\" height=\"([\\d.]+)\"/>");
    ASSERT_EQ(plot.size(), 1u);
    const auto inside = [&](double x, double y) {
      return x > 80 && x < 80 + std::stod(plot[0].str(1)) && y > 80 &&
             y < 80 + std::stod(plot[0].str(2));
    };
    const auto turned =
        Matches(svg, "<g class=\"other-turn\" fill=\"#ffffff\"[^>]*>\n((<polygon [^\n]*\n)*)</g>");
    const auto left_out =
        Matches(svg, "<g class=\"left-out\" stroke=\"#999999\"[^>]*>\n((<line [^\n]*\n)*)</g>");
    ASSERT_EQ(turned.size(), c.turned ? 1u : 0u);
    ASSERT_EQ(left_out.size(), c.left_out ? 1u : 0u);
    if (c.turned) {
      const std::string marks = turned[0].str(1);
      const auto diamonds = Matches(marks, "<polygon points=\"([-\\d.]+),([-\\d.]+) [^\"]*\"/>");
      EXPECT_EQ(diamonds.size(), static_cast<std::size_t>(c.turned));
      for (const auto& d : diamonds)
        EXPECT_TRUE(inside(std::stod(d.str(1)), std::stod(d.str(2)) + 4)) << d.str();
    }
    if (c.left_out) {
      const std::string marks = left_out[0].str(1);
      const auto crosses =
          Matches(marks, "<line x1=\"([-\\d.]+)\" y1=\"([-\\d.]+)\"[^>]*/><line [^>]*/>\n");
      EXPECT_EQ(crosses.size(), static_cast<std::size_t>(c.left_out));
      for (const auto& x : crosses)
        EXPECT_TRUE(inside(std::stod(x.str(1)) + 3, std::stod(x.str(2)) + 3)) << x.str();
    }

    // The legend: the jobs, then the kinds present.
    EXPECT_EQ(Matches(svg, "другой поворот платы").size(), c.turned ? 1u : 0u);
    EXPECT_EQ(Matches(svg, "не для этой машины").size(), c.left_out ? 1u : 0u);
    if (c.turned) {
      EXPECT_NE(svg.find(">" + c.turned_entry + "</text>"), std::string::npos);
    }
    if (c.left_out) {
      EXPECT_NE(svg.find(">" + c.left_out_entry + "</text>"), std::string::npos);
    }
    EXPECT_EQ(Picture(f), svg);
  }
  // The part at X = 240 takes the view's extent there: the X axis's ticks
  // reach it.
  const auto last_tick = [](const std::string& svg) {
    double last = 0;
    for (const auto& m : Matches(svg, "text-anchor=\"middle\">([-\\d.]+)</text>"))
      last = std::max(last, std::stod(m.str(1)));
    return last;
  };
  EXPECT_LT(last_tick(Picture(Board())), 120);
  EXPECT_GE(last_tick(Picture(WithOthers(Board(), 0, 1))), 240);
}

// With no other parts, a small board's whole document, byte for byte.
TEST(PlanPicture, WholeDocumentOfASmallBoard) {
  Fixture f;
  f.BaseHole.X = 10;
  f.BaseHole.Y = 20;
  f.Parts.resize(3);
  f.Parts[0].X = 30, f.Parts[0].Y = 150;
  f.Parts[1].X = 100, f.Parts[1].Y = 50;
  f.Parts[2].X = 101, f.Parts[2].Y = 52;
  f.Plan = PlanBoard(f.BaseHole, f.Parts);
  const std::string svg = RenderPlanPicture(
      {"melkan", "PLATA", &f.BaseHole, &f.Parts, &f.Plan, {"U1", "Д<2>", ""}, {}});
  EXPECT_EQ(FirstDifference(svg, R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="1855.45" height="2572" viewBox="0 0 1855.45 2572">
<title>melkan — план платы</title>
<style type="text/css">
text { font-family: 'DejaVu Sans', sans-serif; font-size: 12px; fill: #000000; }
.plot { fill: #ffffff; stroke: #888888; }
.grid { stroke: #e4e4e4; stroke-width: 1; }
.leader { stroke: #999999; stroke-width: 0.6; }
.dot { stroke: #000000; stroke-width: 0.6; }
.base circle { fill: none; stroke: #c00000; stroke-width: 1.5; }
.base line { stroke: #c00000; stroke-width: 1; }
.name rect { fill: #ffffff; fill-opacity: 0.8; stroke: none; }
.name text { font-family: 'DejaVu Sans Mono', monospace; font-size: 10px; }
</style>
<rect x="0" y="0" width="1855.45" height="2572" fill="#ffffff"/>
<text x="20" y="24" font-size="16px" font-weight="bold">melkan — плата «PLATA» — 3 детали, 1 задание</text>
<text x="20" y="42" font-size="13px">Общая длина пути стола: 320</text>
<text x="20" y="58" font-size="11px">Каждое задание — от базового отверстия через свои детали и обратно; длина пути — сумма по всем перемещениям большего из |ΔX| и |ΔY|.</text>
<rect class="plot" x="80" y="80" width="1745.45" height="2400"/>
<g class="grid">
<line x1="356.92" y1="80" x2="356.92" y2="2480"/>
<line x1="692.59" y1="80" x2="692.59" y2="2480"/>
<line x1="1028.25" y1="80" x2="1028.25" y2="2480"/>
<line x1="1363.92" y1="80" x2="1363.92" y2="2480"/>
<line x1="1699.58" y1="80" x2="1699.58" y2="2480"/>
<line x1="80" y1="2370.91" x2="1825.45" y2="2370.91"/>
<line x1="80" y1="2035.24" x2="1825.45" y2="2035.24"/>
<line x1="80" y1="1699.58" x2="1825.45" y2="1699.58"/>
<line x1="80" y1="1363.92" x2="1825.45" y2="1363.92"/>
<line x1="80" y1="1028.25" x2="1825.45" y2="1028.25"/>
<line x1="80" y1="692.59" x2="1825.45" y2="692.59"/>
<line x1="80" y1="356.92" x2="1825.45" y2="356.92"/>
</g>
<g class="tick">
<text x="356.92" y="2496" text-anchor="middle">20</text>
<text x="692.59" y="2496" text-anchor="middle">40</text>
<text x="1028.25" y="2496" text-anchor="middle">60</text>
<text x="1363.92" y="2496" text-anchor="middle">80</text>
<text x="1699.58" y="2496" text-anchor="middle">100</text>
<text x="74" y="2374.91" text-anchor="end">20</text>
<text x="74" y="2039.24" text-anchor="end">40</text>
<text x="74" y="1703.58" text-anchor="end">60</text>
<text x="74" y="1367.92" text-anchor="end">80</text>
<text x="74" y="1032.25" text-anchor="end">100</text>
<text x="74" y="696.59" text-anchor="end">120</text>
<text x="74" y="360.92" text-anchor="end">140</text>
<text x="1825.45" y="2512" text-anchor="end">X, мм</text>
<text x="74" y="72" text-anchor="end">Y, мм</text>
</g>
<g class="job" id="job-1">
<polyline fill="none" stroke="#1f5fbf" stroke-width="1.6" stroke-dasharray="none" points="189.09,2370.91 524.76,189.09 1716.36,1833.85 1699.58,1867.41 189.09,2370.91"/>
<polygon fill="#1f5fbf" points="357.68,1275.06 359.77,1284.49 352.86,1283.42"/>
<polygon fill="#1f5fbf" points="1123.49,1015.52 1115.38,1010.28 1121.05,1006.18"/>
<polygon fill="#1f5fbf" points="1705.74,1855.1 1706.63,1845.49 1712.89,1848.62"/>
<polygon fill="#1f5fbf" points="939.59,2120.74 947.02,2114.58 949.24,2121.22"/>
</g>
<g class="leader">
</g>
<g class="dot">
<circle cx="524.76" cy="189.09" r="3" fill="#1f5fbf"/>
<circle cx="1699.58" cy="1867.41" r="3" fill="#1f5fbf"/>
<circle cx="1716.36" cy="1833.85" r="3" fill="#1f5fbf"/>
</g>
<g class="base" id="base-hole"><circle cx="189.09" cy="2370.91" r="5"/><line x1="181.09" y1="2370.91" x2="197.09" y2="2370.91"/><line x1="189.09" y1="2362.91" x2="189.09" y2="2378.91"/></g>
<g class="name" id="part-1"><rect x="528.76" y="183.09" width="16.04" height="12"/><text x="530.76" y="192.59">U1</text></g>
<g class="name" id="part-2"><rect x="1703.58" y="1861.41" width="28.08" height="12"/><text x="1705.58" y="1870.91">Д&lt;2&gt;</text></g>
<g class="name" id="part-3"><rect x="1720.36" y="1827.85" width="10.02" height="12"/><text x="1722.36" y="1837.35">3</text></g>
<g class="legend">
<line x1="80" y1="2538" x2="106" y2="2538" stroke="#1f5fbf" stroke-width="3" stroke-dasharray="none"/>
<text x="112" y="2542">Задание 1: 3 детали, длина пути 320</text>
</g>
</svg>
)"),
            "");
}

// ---------------------------------------------------------------------------
// Boards drawn at random, for the layout's searches against the reference.

struct RandomBoard {
  const char* name;
  int count;
  double spread;  // millimetres, the side of the square the parts lie in
  // Of every 100 parts, how many lie on one spot, far outside the field or
  // on a coordinate that is not a number.
  int piled = 0, far = 0, not_a_number = 0;
  bool planned = true;  // with a plan, or only the parts
  double base_x = 10, base_y = 10;
  int others = 0;  // of every 100 parts, how many the plan does not place
};

Fixture Drawn(const RandomBoard& board, unsigned seed) {
  Fixture f;
  std::mt19937 random(seed);
  const auto uniform = [&](double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(random);
  };
  const auto percent = [&](int share) { return static_cast<int>(random() % 100) < share; };
  f.BaseHole.X = board.base_x;
  f.BaseHole.Y = board.base_y;
  const double x0 = uniform(0, std::max(0.0, 250 - board.spread));
  const double y0 = uniform(0, std::max(0.0, 250 - board.spread));
  const std::array<double, 8> far{1e300,
                                  -1e300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  1e9,
                                  -5000,
                                  1251,
                                  -1001};
  for (int p = 0; p < board.count; ++p) {
    Element e;
    // Written to a hundredth, as a position file gives them, so that parts
    // share rows and columns.
    e.X = std::round(uniform(x0, x0 + board.spread) * 100) / 100;
    e.Y = std::round(uniform(y0, y0 + board.spread) * 100) / 100;
    if (percent(board.piled)) e.X = x0, e.Y = y0;
    if (percent(board.far)) (random() % 2 ? e.X : e.Y) = far[random() % far.size()];
    if (percent(board.not_a_number)) {
      const unsigned which = random() % 3;
      if (which != 1) e.X = std::nan("");
      if (which != 0) e.Y = std::nan("");
    }
    const std::array<std::string, 6> names{"",
                                           "U" + std::to_string(p + 1),
                                           "R" + std::to_string(random() % 1000),
                                           "Д" + std::to_string(p),
                                           "CONNECTOR_" + std::to_string(p) + "_WIDE_ONE",
                                           "C<&>" + std::to_string(p % 7)};
    const std::string& name = names[random() % names.size()];
    if (percent(board.others)) {
      f.Others.push_back(
          {e, name, random() % 2 ? OverviewPartKind::OtherTurn : OverviewPartKind::LeftOut});
      continue;
    }
    f.Parts.push_back(e);
    f.Designators.push_back(name);
  }
  if (board.planned) f.Plan = PlanPlainSplit(f.BaseHole, f.Parts);
  return f;
}

// The whole document with the picture's own searches is the one with the
// reference's, on boards of every kind: empty, a few parts, spread and
// crowded ones, piles on one spot, places far beyond the field and places
// that are not numbers.
// The lower bound and the gap follow the total in the heading; nothing else
// of the document changes.
TEST(PlanPicture, HeadingTellsTheBoundAndTheGap) {
  const Fixture f = Board();
  PlanPictureInput input{"brel", "board", &f.BaseHole, &f.Parts, &f.Plan, f.Designators, {}};
  const std::string without = RenderPlanPicture(input);
  input.Gap = ShownGap{f.Plan.Travel, 700, 123};
  const std::string total = "Общая длина пути стола: " + TravelText(f.Plan.Travel);
  std::string expected = without;
  expected.insert(expected.find(total) + total.size(),
                  ", нижняя граница 700: не длиннее кратчайшего более чем на 12.3 %");
  EXPECT_EQ(FirstDifference(RenderPlanPicture(input), expected), "");
}

TEST(PlanPicture, LayoutSearchesFindWhatComparingEveryPairFinds) {
  const double nan = std::nan("");
  const RandomBoard boards[] = {
      {"no parts", 0, 250},
      {"one part", 1, 250},
      {"two parts on one spot", 2, 0},
      {"20 parts over the field", 20, 250},
      {"21 parts close together", 21, 8},
      {"300 parts over the field", 300, 250},
      {"300 parts in 20 mm", 300, 20},
      {"800 parts over the field", 800, 250},
      {"1000 parts in 60 mm", 1000, 60},
      {"400 parts, half of them piled on one spot", 400, 100, 50},
      {"all 300 parts on one spot", 300, 0, 100},
      {"200 parts, a fifth far outside", 200, 250, 0, 20},
      {"200 parts, a fifth not numbers", 200, 250, 0, 0, 20},
      {"500 parts of every kind", 500, 120, 10, 10, 10},
      {"300 parts without a plan", 300, 250, 0, 0, 0, false},
      {"a base hole far away", 100, 250, 0, 0, 0, true, -1e300, 1e300},
      {"a base hole not a number", 100, 250, 0, 0, 0, true, nan, nan},
      {"300 parts, a third of them the board's others", 300, 250, 0, 0, 0, true, 10, 10, 33},
      {"600 parts of every kind, others too", 600, 90, 10, 10, 10, true, 10, 10, 20},
      {"only the board's other parts", 200, 250, 0, 0, 0, true, 10, 10, 100},
  };
  unsigned seed = 1;
  for (const RandomBoard& board : boards) {
    for (int draw = 0; draw < 2; ++draw) {
      SCOPED_TRACE(std::string(board.name) + ", draw " + std::to_string(draw));
      const Fixture f = Drawn(board, seed++);
      const PlanPictureInput input{
          "melkan",      "PLATA", &f.BaseHole, &f.Parts, board.planned ? &f.Plan : nullptr,
          f.Designators, f.Others};
      const std::string svg = RenderPlanPicture(input);
      EXPECT_EQ(FirstDifference(svg, RenderPlanPicture(input, ReferenceSearches)), "");
      EXPECT_EQ(Matches(svg, "<g class=\"name\" id=\"part-").size(), f.Parts.size());
      EXPECT_EQ(Matches(svg, "<g class=\"name\" id=\"other-").size(), f.Others.size());
    }
  }
}

// PlaceLabels among what the route picture puts its labels among too: the
// marks' boxes of every size, fixed texts, legs, a region; labels of every
// width, ring settings of both pictures, places beyond the region and not
// numbers.  Every label goes where the reference puts it, to the bit.
TEST(PlanPicture, PlaceLabelsPutsEveryLabelWhereComparingEveryBoxPutsIt) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    int labels, legs, fixed;
    double spread;
    int odd;  // of every 100 places, how many are far or not numbers
    int rings;
    double first_gap, ring_step, clearance;
    bool odd_sizes = false;  // some labels of negative, huge or no size
  } cases[] = {
      {"a route picture's 21 labels", 21, 21, 12, 600, 0, 6, 3, 12, 1},
      {"200 labels among legs", 200, 150, 12, 400, 0, 6, 3, 12, 1},
      {"600 crowded labels", 600, 0, 0, 150, 0, 4, 4, 10, 0},
      {"300 labels, odd places", 300, 40, 6, 500, 15, 5, 2, 9, 1},
      {"no rings", 30, 5, 2, 300, 0, 0, 3, 12, 1},
      {"labels of odd sizes", 200, 20, 4, 300, 5, 5, 3, 12, 1, true},
  };
  std::mt19937 random(2024);
  const auto uniform = [&](double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(random);
  };
  const std::array<double, 5> odd{std::nan(""), inf, -inf, 1e300, -3e5};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto place = [&] {
      double v = std::round(uniform(0, c.spread) * 4) / 4;
      if (static_cast<int>(random() % 100) < c.odd) v = odd[random() % odd.size()];
      return v;
    };
    LabelSurroundings s;
    s.Region = {2, 40, c.spread - 2, c.spread - 20};
    std::vector<PlacedLabel> labels;
    for (int i = 0; i < c.labels; ++i) {
      PlacedLabel label;
      label.X = place();
      label.Y = place();
      const double half = uniform(0, 12);
      label.Mark = i % 3 ? Box{label.X - half, label.Y - half * 1.5, label.X + half, label.Y + half}
                         : PointBox(label.X, label.Y);
      label.Width = 7.23 * static_cast<double>(1 + random() % 12) + 6;
      label.Height = 16;
      if (c.odd_sizes && random() % 4 == 0) {
        const std::array<double, 5> sizes{-30, -1e300, 1e300, 0, std::nan("")};
        (random() % 2 ? label.Width : label.Height) = sizes[random() % sizes.size()];
      }
      labels.push_back(label);
      s.Marks.push_back(label.Mark);
    }
    for (int k = 0; k < c.legs; ++k) s.Legs.push_back({place(), place(), place(), place()});
    for (int k = 0; k < c.fixed; ++k) {
      const double x = place(), y = place();
      s.Fixed.push_back({x, y, x + 21, y + 14});
    }
    s.LabelClearance = c.clearance;
    s.MarkClearance = 1;
    s.Rings = c.rings;
    s.FirstGap = c.first_gap;
    s.RingStep = c.ring_step;
    std::vector<int> crowd(labels.size());
    for (int& n : crowd) n = static_cast<int>(random() % 5);
    const std::vector<std::size_t> order = CrowdedFirst(crowd, 1);
    std::vector<PlacedLabel> ours = labels, theirs = labels;
    PlaceLabels(ours, order, s);
    reference::PlaceLabels(theirs, order, s);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(std::memcmp(&ours[i].At, &theirs[i].At, sizeof(Box)), 0) << "label " << i;
      EXPECT_EQ(ours[i].Leader, theirs[i].Leader) << "label " << i;
    }
    EXPECT_EQ(CrowdCounts(labels, 30), reference::CrowdCounts(labels, 30));
  }
}

// The words with Latin letters in the text content of a picture (every
// <title> and <text>), once the names from outside are taken out (`names`,
// as the document escapes them), the entities read and the axes' names X
// and Y, which stand alone, passed over.
std::vector<std::string> LatinWords(const std::string& doc, const std::vector<std::string>& names) {
  std::string texts;
  for (const auto& m : Matches(doc, "<(title|text)[^>]*>([^<]*)</(title|text)>"))
    texts += m.str(2) + "\n";
  for (const std::string& name : names) {
    if (name.empty()) continue;
    for (std::size_t at = texts.find(name); at != std::string::npos; at = texts.find(name, at))
      texts.replace(at, name.size(), 1, ' ');
  }
  texts = std::regex_replace(texts, std::regex("&(amp|lt|gt|quot|apos);"), " ");
  texts = std::regex_replace(texts, std::regex("\\b[XY]\\b"), " ");
  std::vector<std::string> words;
  for (const auto& m : Matches(texts, "[^ \n]*[A-Za-z][^ \n]*")) words.push_back(m.str());
  return words;
}

// Both pictures speak Russian: their own texts (titles, headings, captions,
// legends, axes, labels) hold no Latin word; only the program's name, the
// job's or the board's name and the designators may.
TEST(Pictures, OwnTextsHoldNoEnglishWord) {
  const Fixture board = Board();
  Fixture odd = FarPlaces();
  odd.Plan.Jobs.at(0).Travel = std::numeric_limits<double>::infinity();
  std::vector<std::string> designators = board.Designators;
  designators[3] = "R&lt;&amp;&gt;&quot;&apos;3";  // as the document escapes it

  // Route pictures: a typed job on the greedy route, an imported one on the
  // shortest, a job named with the machine's own letters whose places lie
  // far outside, and none at all.
  PlacementJob typed;
  typed.ElementCount = 3;
  for (int i = 1; i <= 3; ++i) typed.Elements[i].X = typed.Elements[i].Y = 40.0 * i;
  PlacementJob imported = typed;
  imported.Designators[1] = "U1", imported.Designators[2] = "R12", imported.Designators[3] = "Д3";
  PlacementJob far = typed;
  far.Elements[2].X = 1e300, far.Elements[3].Y = std::nan("");
  const auto route = [](std::string program, std::string job_name, MarkShape marks,
                        const PlacementJob* job, std::string route_name,
                        std::optional<double> greedy) {
    RoutePictureInput input;
    input.Program = std::move(program);
    input.JobName = std::move(job_name);
    input.Marks = marks;
    input.Job = job;
    input.Order = {0, 1, 2, 3};
    input.RouteName = std::move(route_name);
    input.Travel = 240;
    input.GreedyTravel = greedy;
    return RenderRoutePicture(input);
  };
  const struct {
    const char* name;
    std::string doc;
    std::vector<std::string> names;
  } pictures[] = {
      {"a board's plan", Picture(board),
       [&] {
         std::vector<std::string> names = designators;
         names.insert(names.end(), {"brel", "board \u00AB1\u00BB"});
         return names;
       }()},
      {"a plan with the board's other parts", Picture(WithOthers(board, 3, 12)),
       [&] {
         std::vector<std::string> names = designators;
         names.insert(names.end(),
                      {"brel", "board \u00AB1\u00BB", "T1", "T2", "T3", "X&lt;&amp;&gt;"});
         return names;
       }()},
      {"an odd plan",
       RenderPlanPicture({"vastor", "", &odd.BaseHole, &odd.Parts, &odd.Plan, {}, {}}),
       {"vastor"}},
      {"an empty plan",
       RenderPlanPicture({"melkan", "", nullptr, nullptr, nullptr, {}, {}}),
       {"melkan"}},
      {"a typed job", route("brel", "", MarkShape::Chip, &typed, "greedy", {}), {"brel"}},
      {"an imported job",
       route("vastor", Cp("ИPLATA"), MarkShape::Axial, &imported, "shortest", 300),
       {"vastor", "ИPLATA", "U1", "R12"}},
      {"far places",
       route("melkan", Cp("PLATA"), MarkShape::Chip, &far, "shortest",
             std::numeric_limits<double>::infinity()),
       {"melkan", "PLATA"}},
      {"no job", route("brel", "", MarkShape::Chip, nullptr, "greedy", {}), {"brel"}},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(LatinWords(p.doc, p.names), std::vector<std::string>{});
    EXPECT_TRUE(p.doc.find("длина пути") != std::string::npos ||
                p.doc.find("Длина пути") != std::string::npos);
  }
  // Counts take the word of their number.
  EXPECT_NE(Picture(board).find("47 деталей, 3 задания"), std::string::npos);
  EXPECT_NE(pictures[4].doc.find("brel \u2014 3 элемента"), std::string::npos);
  EXPECT_NE(pictures[5].doc.find("кратчайший путь, длина пути 240 (ближайший сосед: 300)"),
            std::string::npos);
  EXPECT_NE(pictures[6].doc.find("(ближайший сосед: свыше 10\u2079)"), std::string::npos);
  EXPECT_NE(pictures[7].doc.find("brel \u2014 нет элементов"), std::string::npos);
}

// Checked against the W3C DTD of SVG 1.1 by xmllint; also a picture with
// the board's other parts, one of an empty plan and one of places far
// outside the field.
TEST(PlanPicture, IsValidSvg) {
  const char* dtd = "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG11-20110816/svg11.dtd";
  const char* xmllint = "/usr/bin/xmllint";
  if (access(xmllint, X_OK) != 0 || access(dtd, R_OK) != 0)
    GTEST_SKIP() << "xmllint or the SVG 1.1 DTD is not installed";
  testing::ScratchDirectory directory;
  const Fixture f = Board();
  const Fixture odd = FarPlaces();
  const std::vector<std::string> pictures{
      Picture(f), Picture(WithOthers(f, 3, 12)),
      RenderPlanPicture({"vastor", "", &odd.BaseHole, &odd.Parts, &odd.Plan, {}, {}}),
      RenderPlanPicture({"melkan", "", nullptr, nullptr, nullptr, {}, {}})};
  for (const std::string& svg : pictures) {
    std::ofstream("overview.svg") << svg;
    const std::string command =
        std::string(xmllint) + " --noout --dtdvalid " + dtd + " overview.svg";
    EXPECT_EQ(std::system(command.c_str()), 0) << svg.substr(0, 400);
  }
}

}  // namespace
}  // namespace pcb
