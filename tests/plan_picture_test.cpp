// The overview picture of a board's plan: valid SVG 1.1, every part named
// once, each job's route from the base hole and back, the legend; and its
// layout's searches against the plain ones that compare every pair.
#include "plan_picture.hpp"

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

#include "cp866.hpp"
#include "label_placement.hpp"
#include "nearest_spacing.hpp"
#include "route_picture.hpp"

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
  std::nth_element(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(nearest.size() / 2),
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

}  // namespace reference

constexpr PlanLayoutSearches ReferenceSearches{reference::MedianNearest, reference::CrowdCounts,
                                               reference::PlaceLabels};

std::vector<std::smatch> Matches(const std::string& doc, const std::string& pattern) {
  std::vector<std::smatch> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back(*it);
  return found;
}

struct Fixture {
  Element BaseHole;
  std::vector<Element> Parts;
  std::vector<std::string> Designators;
  BoardPlan Plan;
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
    f.Designators.push_back(p == 7 ? "" : p == 3 ? "R<&>\"'3" : std::string("U").append(std::to_string(p + 1)));
  }
  f.Plan = PlanBoard(f.BaseHole, f.Parts);
  return f;
}

std::string Picture(const Fixture& f) {
  return RenderPlanPicture({"brel", "board \u00AB1\u00BB", &f.BaseHole, &f.Parts, &f.Plan, f.Designators});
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
  const auto names = Matches(svg, "<g class=\"name\" id=\"part-(\\d+)\"><rect x=\"([-\\d.]+)\" y=\"([-\\d.]+)\" "
                                  "width=\"([\\d.]+)\" height=\"([\\d.]+)\"/>");
  ASSERT_EQ(names.size(), f.Parts.size());
  // No two names cover each other.
  for (std::size_t a = 0; a < names.size(); ++a)
    for (std::size_t b = a + 1; b < names.size(); ++b) {
      const auto edge = [&](std::size_t i, int k) { return std::stod(names[i][static_cast<std::size_t>(k)]); };
      const bool apart = edge(a, 2) + edge(a, 4) <= edge(b, 2) || edge(b, 2) + edge(b, 4) <= edge(a, 2) ||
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
  const auto routes = Matches(svg, "<g class=\"job\" id=\"job-(\\d+)\">\n<polyline [^>]*stroke=\"(#[0-9a-f]{6})\"[^>]* points=\"([^\"]*)\"");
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
                               std::to_string(f.Plan.Jobs[k].Parts.size()) + " деталей, длина пути ";
    EXPECT_EQ(Matches(svg, legend).size(), 1u) << legend;
  }
  std::sort(colours.begin(), colours.end());
  EXPECT_EQ(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_NE(svg.find("brel \u2014 плата \u00ABboard \u00AB1\u00BB\u00BB \u2014 47 деталей, 3 задания"),
            std::string::npos);
  EXPECT_EQ(Picture(f), svg);
}

// ---------------------------------------------------------------------------
// Boards drawn at random, for the layout's searches against the reference.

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

struct RandomBoard {
  const char* name;
  int count;
  double spread;  // millimetres, the side of the square the parts lie in
  // Of every 100 parts, how many lie on one spot, far outside the field or
  // on a coordinate that is not a number.
  int piled = 0, far = 0, not_a_number = 0;
  bool planned = true;  // with a plan, or only the parts
  double base_x = 10, base_y = 10;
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
  const std::array<double, 8> far{1e300, -1e300, std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), 1e9, -5000, 1251, -1001};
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
    f.Parts.push_back(e);
    const std::array<std::string, 6> names{
        "", "U" + std::to_string(p + 1), "R" + std::to_string(random() % 1000), "Д" + std::to_string(p),
        "CONNECTOR_" + std::to_string(p) + "_WIDE_ONE", "C<&>" + std::to_string(p % 7)};
    f.Designators.push_back(names[random() % names.size()]);
  }
  if (board.planned) f.Plan = PlanPlainSplit(f.BaseHole, f.Parts);
  return f;
}

// The whole document with the picture's own searches is the one with the
// reference's, on boards of every kind: empty, a few parts, spread and
// crowded ones, piles on one spot, places far beyond the field and places
// that are not numbers.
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
  };
  unsigned seed = 1;
  for (const RandomBoard& board : boards) {
    for (int draw = 0; draw < 2; ++draw) {
      SCOPED_TRACE(std::string(board.name) + ", draw " + std::to_string(draw));
      const Fixture f = Drawn(board, seed++);
      const PlanPictureInput input{"melkan", "PLATA", &f.BaseHole, &f.Parts,
                                   board.planned ? &f.Plan : nullptr, f.Designators};
      const std::string svg = RenderPlanPicture(input);
      EXPECT_EQ(FirstDifference(svg, RenderPlanPicture(input, ReferenceSearches)), "");
      EXPECT_EQ(Matches(svg, "<g class=\"name\" id=\"part-").size(), f.Parts.size());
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
  } cases[] = {
      {"a route picture's 21 labels", 21, 21, 12, 600, 0, 6, 3, 12, 1},
      {"200 labels among legs", 200, 150, 12, 400, 0, 6, 3, 12, 1},
      {"600 crowded labels", 600, 0, 0, 150, 0, 4, 4, 10, 0},
      {"300 labels, odd places", 300, 40, 6, 500, 15, 5, 2, 9, 1},
      {"no rings", 30, 5, 2, 300, 0, 0, 3, 12, 1},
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
  for (const auto& m : Matches(doc, "<(title|text)[^>]*>([^<]*)</(title|text)>")) texts += m.str(2) + "\n";
  for (const std::string& name : names) {
    if (name.empty()) continue;
    for (std::size_t at = texts.find(name); at != std::string::npos; at = texts.find(name, at))
      texts.replace(at, name.size(), " ");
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
  Fixture odd;
  for (const double x : {-1e300, 1e300, std::nan(""), 40.0}) {
    Element e;
    e.X = x;
    e.Y = 20;
    odd.Parts.push_back(e);
  }
  odd.Plan = PlanBoard(odd.BaseHole, odd.Parts);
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
                        const PlacementJob* job, std::string route_name, std::optional<double> greedy) {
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
      {"a board's plan", Picture(board), [&] {
         std::vector<std::string> names = designators;
         names.insert(names.end(), {"brel", "board \u00AB1\u00BB"});
         return names;
       }()},
      {"an odd plan", RenderPlanPicture({"vastor", "", &odd.BaseHole, &odd.Parts, &odd.Plan, {}}), {"vastor"}},
      {"an empty plan", RenderPlanPicture({"melkan", "", nullptr, nullptr, nullptr, {}}), {"melkan"}},
      {"a typed job", route("brel", "", MarkShape::Chip, &typed, "greedy", {}), {"brel"}},
      {"an imported job", route("vastor", Cp("ИPLATA"), MarkShape::Axial, &imported, "shortest", 300),
       {"vastor", "ИPLATA", "U1", "R12"}},
      {"far places", route("melkan", Cp("PLATA"), MarkShape::Chip, &far, "shortest",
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
  EXPECT_NE(pictures[3].doc.find("brel \u2014 3 элемента"), std::string::npos);
  EXPECT_NE(pictures[4].doc.find("кратчайший путь, длина пути 240 (ближайший сосед: 300)"),
            std::string::npos);
  EXPECT_NE(pictures[5].doc.find("(ближайший сосед: свыше 10\u2079)"), std::string::npos);
  EXPECT_NE(pictures[6].doc.find("brel \u2014 нет элементов"), std::string::npos);
}

// Checked against the W3C DTD of SVG 1.1 by xmllint; also a picture of an
// empty plan and one of places far outside the field.
TEST(PlanPicture, IsValidSvg) {
  const char* dtd = "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG11-20110816/svg11.dtd";
  if (std::system("command -v xmllint >/dev/null") != 0 || access(dtd, R_OK) != 0)
    GTEST_SKIP() << "xmllint or the SVG 1.1 DTD is not installed";
  const Fixture f = Board();
  Fixture odd;
  for (const double x : {-1e300, 1e300, std::nan(""), 40.0}) {
    Element e;
    e.X = x;
    e.Y = 20;
    odd.Parts.push_back(e);
  }
  odd.Plan = PlanBoard(odd.BaseHole, odd.Parts);
  const std::vector<std::string> pictures{
      Picture(f), RenderPlanPicture({"vastor", "", &odd.BaseHole, &odd.Parts, &odd.Plan, {}}),
      RenderPlanPicture({"melkan", "", nullptr, nullptr, nullptr, {}})};
  for (const std::string& svg : pictures) {
    char path[] = "/tmp/plan_picture_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << svg;
    const std::string command = std::string("xmllint --noout --dtdvalid ") + dtd + " " + path;
    EXPECT_EQ(std::system(command.c_str()), 0) << svg.substr(0, 400);
    std::remove(path);
  }
}

}  // namespace
}  // namespace pcb
