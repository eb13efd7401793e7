// The route picture: the path in route order, the labels clear of each
// other, the caption's Russian texts, far places held at the edge and marked.
#include "picture/route_picture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "model/job_builder.hpp"
#include "model/route_order.hpp"
#include "route/greedy_route.hpp"
#include "route/table_travel.hpp"
#include "text/cp866.hpp"

namespace pcb {
namespace {

// ---------------------------------------------------------------------------
// A small reader of the document: well-formedness, elements and attributes.

// Every tag closed in order, one root, text with no bare "<" and every "&"
// an entity, no control characters.
::testing::AssertionResult WellFormed(const std::string& doc) {
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  if (doc.rfind(declaration, 0) != 0) return ::testing::AssertionFailure() << "no XML declaration";
  std::vector<std::string> open;
  int roots = 0;
  std::size_t i = declaration.size();
  while (i < doc.size()) {
    // As a signed char the bytes of the Russian texts would be negative and pass for control
    // characters, so the byte is made unsigned first.
    const auto c = static_cast<unsigned char>(doc[i]);
    if (c < 0x20 && c != '\n') return ::testing::AssertionFailure() << "control character at " << i;
    if (doc[i] == '&') {
      static const std::regex entity("&(amp|lt|gt|quot|apos);");
      // match_continuous ties the match to this very "&"; without it an entity anywhere later in
      // the document would excuse a bare one.
      if (!std::regex_search(doc.begin() + static_cast<long>(i), doc.end(), entity,
                             std::regex_constants::match_continuous))
        return ::testing::AssertionFailure() << "bare & at " << i;
    }
    if (doc[i] != '<') {
      ++i;
      continue;
    }
    const std::size_t end = doc.find('>', i);
    if (end == std::string::npos) return ::testing::AssertionFailure() << "unclosed tag at " << i;
    const std::string tag = doc.substr(i + 1, end - i - 1);
    if (tag.find('<') != std::string::npos)
      return ::testing::AssertionFailure() << "\"<\" inside a tag at " << i;
    // m[1] is the name without the slash, so a closing tag can be compared directly with the top
    // of the open stack. Only lower-case names are taken.
    static const std::regex name("^/?([a-z]+)");
    std::smatch m;
    if (!std::regex_search(tag, m, name))
      return ::testing::AssertionFailure() << "bad tag <" << tag << ">";
    if (tag[0] == '/') {
      if (open.empty() || open.back() != m[1])
        return ::testing::AssertionFailure() << "</" << m[1] << "> closes nothing";
      open.pop_back();
    } else {
      // An element that starts while none is open is a root; it is counted before the push, so a
      // self-closing root counts too. A tag ending in "/" has no closing tag to wait for and is
      // not pushed.
      if (open.empty()) ++roots;
      if (tag.back() != '/') open.push_back(m[1]);
    }
    i = end + 1;
  }
  if (!open.empty()) return ::testing::AssertionFailure() << "<" << open.back() << "> left open";
  if (roots != 1) return ::testing::AssertionFailure() << roots << " root elements";
  return ::testing::AssertionSuccess();
}

// Returns the first capture group of each match in document order, so a pattern needs a group even
// when only the count matters. The regex has a name because the iterator refers to it and does not
// copy it.
std::vector<std::string> All(const std::string& doc, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), re); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[1]);
  return found;
}

// Equality is exact. That suits places on whole pixels, such as (20, 20), drawn at 90 + 48 = 138
// and 724 - 48 = 676; elsewhere the document's two decimals call for a tolerance.
struct Point {
  double X, Y;
  bool operator==(const Point&) const = default;
};

std::vector<Point> RoutePoints(const std::string& doc) {
  const auto points = All(doc, "<polyline class=\"route\" points=\"([^\"]*)\"");
  EXPECT_EQ(points.size(), 1u);
  std::vector<Point> path;
  const std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
  for (auto it = std::sregex_iterator(points.at(0).begin(), points.at(0).end(), pair);
       it != std::sregex_iterator(); ++it)
    path.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  return path;
}

// Where a field place lies in the picture: 2.4 pixels a unit, the field's
// origin at (90, 724), the Y axis upwards.
Point PictureOf(double x, double y) { return {90 + 2.4 * x, 724 - 2.4 * y}; }

// ---------------------------------------------------------------------------
// Jobs.

Element At(double x, double y, double key = 0) {
  Element e;
  e.X = x;
  e.Y = y;
  e.KeyOrientation = key;
  return e;
}

using testing::JobOf;

// Twenty elements spread over the field without a pattern, some of them
// close together.
PlacementJob TwentyElements() {
  std::vector<Element> elements;
  for (int i = 1; i <= 20; ++i) {
    // Element 1 lies at (97 + 3.5, 61 + 8) = (100.5, 69). The remainders keep X within 3.5..243.5
    // and Y within 8..240, inside the field, and a failure can be repeated, as nothing is random.
    Element e = At((i * 97) % 241 + 3.5, (i * 61) % 233 + 8, i % 2);
    e.HoleSpacing = 10.5 + (i * 7) % 30;
    e.ElementKind = i % 3 == 0 ? 1 : 0;
    e.BodyDiameter = e.ElementKind == 1 ? 0 : 2 + i % 4;
    e.Rotation = i % 2;
    elements.push_back(e);
  }
  // The vector counts from 0 and the job from 1, so this is element 6, set down at (12.5, 85)
  // beside element 5 at (6.5, 80). Their marks are then only 14.4 by 12 pixels apart, which leaves
  // the labels little room.
  elements[5] = At(elements[4].X + 6, elements[4].Y + 5);  // a near pair
  return JobOf(At(12, 9), elements);
}

double GreedyTravel(const PlacementJob& job, const RouteOrder& order) {
  double travel = 0;
  Element from = job.BaseHole();
  // One step more than there are elements: the last goes back to Elements[0], the base hole. A
  // move costs the larger of its two axis distances, so from (10, 20) to (100, 50) and back is 90
  // + 90 = 180, the travel given in the caption test.
  for (int k = 1; k <= job.Count() + 1; ++k) {
    const Element& to = job.Elements[k <= job.Count() ? order[k] : 0];
    travel += std::max(std::fabs(to.X - from.X), std::fabs(to.Y - from.Y));
    from = to;
  }
  return travel;
}

RoutePictureInput Greedy(std::string program, MarkShape marks, const PlacementJob& job) {
  RoutePictureInput input;
  input.Program = std::move(program);
  input.Marks = marks;
  // The input keeps only a pointer, so the job has to outlive it; the callers pass named jobs. The
  // order is filled in before the travel, which is worked out from it.
  input.Job = &job;
  input.Order = PlanGreedyRoute(job).Order;
  input.RouteName = "greedy";
  input.Travel = GreedyTravel(job, input.Order);
  return input;
}

// ---------------------------------------------------------------------------

TEST(RoutePicture, TwentyElementsPathAndLabelsFollowTheRoute) {
  for (const MarkShape marks : {MarkShape::Chip, MarkShape::Axial}) {
    SCOPED_TRACE(marks == MarkShape::Chip ? "chips" : "axial elements");
    const PlacementJob job = TwentyElements();
    const RoutePictureInput input = Greedy("brel", marks, job);
    const std::string doc = RenderRoutePicture(input);
    ASSERT_TRUE(WellFormed(doc));

    // The path: base hole, the elements in route order, base hole.
    std::vector<Point> expected{PictureOf(12, 9)};
    for (int k = 1; k <= 20; ++k)
      expected.push_back(PictureOf(job.Elements[input.Order[k]].X, job.Elements[input.Order[k]].Y));
    expected.push_back(PictureOf(12, 9));
    const std::vector<Point> path = RoutePoints(doc);
    // Fatal, because the loop below indexes both lists by one counter. The 0.005 it allows is half
    // a step of the two decimals written.
    ASSERT_EQ(path.size(), expected.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
      EXPECT_NEAR(path[i].X, expected[i].X, 0.005) << i;
      EXPECT_NEAR(path[i].Y, expected[i].Y, 0.005) << i;
    }

    // One label per element, its route position and its number.
    const auto ids = All(doc, "<g class=\"label\" id=\"label-([0-9a-z]+)\">");
    // A set, so the check does not depend on the order of the labels in the document. A set would
    // hide a repeated label, hence the counts of the ids below: 21 labels and 21 different ids,
    // for twenty elements and the base hole.
    std::set<std::string> texts;
    for (const auto& text : All(doc, "<g class=\"label\"[^\n]*<text[^>]*>([^<]*)</text>"))
      texts.insert(text);
    std::set<std::string> wanted{"базовое отверстие"};
    for (int k = 1; k <= 20; ++k)
      wanted.insert(std::to_string(k) + " (" + std::to_string(input.Order[k]) + ")");
    EXPECT_EQ(ids.size(), 21u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 21u);
    EXPECT_EQ(texts, wanted);
    // No two label boxes overlap (the shell test checks them against the
    // marks and the rendered texts as well).
    std::vector<std::array<double, 4>> boxes;
    const std::regex rect(
        "<g class=\"label\"[^>]*><rect x=\"([0-9.]+)\" y=\"([0-9.]+)\" "
        "width=\"([0-9.]+)\" height=\"([0-9.]+)\"");
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), rect); it != std::sregex_iterator();
         ++it)
      boxes.push_back({std::stod((*it)[1]), std::stod((*it)[2]),
                       std::stod((*it)[1]) + std::stod((*it)[3]),
                       std::stod((*it)[2]) + std::stod((*it)[4])});
    // Each box is kept as left, top, right, bottom. The count is checked first, since with no
    // boxes found the overlap loop would pass without testing anything. Boxes that only touch do
    // not count as overlapping.
    ASSERT_EQ(boxes.size(), 21u);
    for (std::size_t a = 0; a < boxes.size(); ++a)
      for (std::size_t b = a + 1; b < boxes.size(); ++b)
        EXPECT_FALSE(std::min(boxes[a][2], boxes[b][2]) > std::max(boxes[a][0], boxes[b][0]) &&
                     std::min(boxes[a][3], boxes[b][3]) > std::max(boxes[a][1], boxes[b][1]))
            << "labels " << a << " and " << b;
    // An arrow on every move, none of them too short to show one.
    EXPECT_EQ(All(doc, "(<polygon points=)").size(), 21u);
    // A second rendering of the same input has to be identical, so the picture may not depend on
    // anything left over from the first.
    EXPECT_EQ(RenderRoutePicture(input), doc);
  }
}

// An imported job's labels name each element's designator, its width
// counted in characters; a long one is cut, markup in it escaped.  The
// caption says so.
TEST(RoutePicture, LabelsOfAnImportedJobNameTheDesignators) {
  // The greedy route from (10, 20) goes to element 2 first, at 90 against 130 and 190, then to
  // element 1, at 100 against 150, then to element 3. Hence the positions 2, 1, 3 in the expected
  // labels, which stand in element order after the base hole.
  PlacementJob job = JobOf(At(10, 20), {At(30, 150), At(100, 50), At(200, 200)});
  job.Designators[1] = "U1";
  job.Designators[2] = "Д<&>2";
  job.Designators[3] = "R12345678901234567890";
  const RoutePictureInput input = Greedy("brel", MarkShape::Chip, job);
  const std::string doc = RenderRoutePicture(input);
  ASSERT_TRUE(WellFormed(doc));
  std::vector<std::string> texts = All(doc, "<g class=\"label\"[^\n]*<text[^>]*>([^<]*)</text>");
  EXPECT_EQ(texts, (std::vector<std::string>{"базовое отверстие", "2 (U1)", "1 (Д&lt;&amp;&gt;2)",
                                             "3 (R123456789012345\u2026)"}));
  // "1 (Д<&>2)": nine characters, 7.23 pixels each, and a 3-pixel margin on
  // either side.
  const auto widths = All(doc, "<g class=\"label\" id=\"label-2\"><rect [^>]*width=\"([0-9.]+)\"");
  ASSERT_EQ(widths.size(), 1u);
  // The Cyrillic letter takes two bytes and the escaped markup many more characters, so a width
  // taken from bytes or from the escaped text would come out larger than the 71.07 expected.
  EXPECT_NEAR(std::stod(widths[0]), 9 * 7.23 + 6, 0.01);
  EXPECT_NE(doc.find("Подписи: номер в пути (обозначение); стрелки"), std::string::npos);
  // A typed job keeps the element numbers.
  const PlacementJob typed = JobOf(At(10, 20), {At(30, 150)});
  EXPECT_NE(RenderRoutePicture(Greedy("brel", MarkShape::Chip, typed))
                .find("Подписи: номер в пути (номер элемента); стрелки"),
            std::string::npos);
}

TEST(RoutePicture, CaptionNamesProgramJobCountRouteAndTravel) {
  const PlacementJob one = JobOf(At(10, 20), {At(100, 50)});
  const PlacementJob none = JobOf(At(10, 20), {});
  // The expected texts are the escaped ones of the document. An empty job name leaves its part of
  // the heading out, the control character \x01 is shown as "?", and 41 letters become 40 and an
  // ellipsis. The nearest-neighbour travel follows in brackets only where the case gives one.
  const struct {
    const char* name;
    std::string program, job_name, route;
    const PlacementJob* job;
    double travel;
    std::optional<double> greedy;
    std::string heading, route_line;
  } cases[] = {
      {"brel has no job name",
       "brel",
       "",
       "greedy",
       &one,
       180,
       {},
       "brel — 1 элемент",
       "Путь стола: ближайший сосед, длина пути 180"},
      {"the name converted and escaped, shortest with greedy", "vastor",
       Cp("Плата <A&B> \"1\" 'x'") + "\x01", "shortest", &one, 1234.567, 1300.25,
       "vastor — задание «Плата &lt;A&amp;B&gt; &quot;1&quot; &apos;x&apos;?» — 1 элемент",
       "Путь стола: кратчайший путь, длина пути 1234.57 (ближайший сосед: 1300.25)"},
      {"a long name cut to 40 characters",
       "melkan",
       std::string(41, 'N'),
       "greedy",
       &none,
       0,
       {},
       "melkan — задание «" + std::string(40, 'N') + "…» — нет элементов",
       "Путь стола: ближайший сосед, длина пути 0"},
      {"travel beyond reading", "brel", "", "shortest", &one,
       std::numeric_limits<double>::infinity(), 1e12, "brel — 1 элемент",
       "Путь стола: кратчайший путь, длина пути свыше 10⁹ (ближайший сосед: свыше 10⁹)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RoutePictureInput input;
    input.Program = c.program;
    input.JobName = c.job_name;
    input.Job = c.job;
    input.RouteName = c.route;
    input.Order[1] = 1;
    // Travel is given by the case rather than worked out from the job, so infinity and 1234.567
    // can be tried on the same one-element job.
    input.Travel = c.travel;
    input.GreedyTravel = c.greedy;
    const std::string doc = RenderRoutePicture(input);
    EXPECT_TRUE(WellFormed(doc));
    // The two caption lines are found by their style, bold and 13px, so a change of style in the
    // renderer has to be followed here.
    EXPECT_EQ(All(doc, "font-weight=\"bold\">([^<]*)<"), std::vector<std::string>{c.heading});
    EXPECT_EQ(All(doc, "font-size=\"13px\">([^<]*)<"), std::vector<std::string>{c.route_line});
  }
}

TEST(RoutePicture, FarPlacesAreHeldAtTheEdgeAndMarked) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    Element base;
    std::vector<Element> elements;
    // How many places are held at the edge, the base hole included. The first case puts places
    // exactly 6 beyond the field, at -6 and 256, and none of them counts.
    int outside;
  } cases[] = {
      {"up to 6 beyond the field drawn where they are",
       At(-6, 256),
       {At(0, 0), At(250, 250), At(256, -6)},
       0},
      {"a far base hole", At(1e300, -1e300), {At(10, 10)}, 1},
      {"far and odd elements",
       At(10, 10),
       {At(-40000, 100), At(100, 40000), At(inf, -inf), At(nan, 5), At(5, nan), At(1e308, 1e308)},
       6},
  };
  for (const MarkShape marks : {MarkShape::Chip, MarkShape::Axial}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      PlacementJob job = JobOf(c.base, c.elements);
      for (int i = 1; i <= job.Count(); ++i) {  // odd sizes, too
        job.Elements[i].HoleSpacing = i % 2 ? 1e300 : nan;
        job.Elements[i].BodyDiameter = i % 2 ? -inf : 1e200;
      }
      RoutePictureInput input = Greedy("vastor", marks, job);
      // NaN replaces the travel that Greedy worked out, so the caption too has to cope with a
      // value that is not a number.
      input.Travel = nan;
      const std::string doc = RenderRoutePicture(input);
      ASSERT_TRUE(WellFormed(doc));
      // Every number in the document is a plain one within the picture's
      // neighbourhood.
      for (const auto& number : All(doc, "\"(-?[0-9][0-9.]*)[ ,\"]")) {
        const double v = std::stod(number);
        EXPECT_TRUE(v >= -200 && v <= 1000) << number;
      }
      EXPECT_EQ(All(doc, "(<polygon class=\"outside\")").size(),
                static_cast<std::size_t>(c.outside));
      EXPECT_EQ(All(doc, "(за нарисованным полем)").size(), c.outside ? 1u : 0u);
      // Held at most 6 beyond the field (the document has two decimals).
      for (const Point& p : RoutePoints(doc)) {
        // In pixels the limits are 90 - 14.4 = 75.6 to 90 + 614.4 = 704.4 for X, and 109.6 to
        // 738.4 for Y. Y grows downwards in the picture, so the field's 256 gives the smaller Y.
        EXPECT_TRUE(p.X > PictureOf(-6, 0).X - 0.01 && p.X < PictureOf(256, 0).X + 0.01) << p.X;
        EXPECT_TRUE(p.Y > PictureOf(0, 256).Y - 0.01 && p.Y < PictureOf(0, -6).Y + 0.01) << p.Y;
      }
    }
  }
}

TEST(RoutePicture, RouteOrderNamingNoElementIsLeftOutOfThePath) {
  const PlacementJob job = JobOf(At(0, 0), {At(10, 10), At(20, 20), At(30, 30)});
  RoutePictureInput input;
  input.Program = "brel";
  input.Job = &job;
  input.RouteName = "greedy";
  // Order[0] is not a stop. Positions 1 and 2 both name element 2, and position 3 names 99, which
  // a job of three lacks. The path skips 99 but keeps both visits; element 2 is labelled "1,2",
  // and elements 1 and 3, which no position names, get a dash.
  input.Order = {0, 2, 2, 99};
  const std::string doc = RenderRoutePicture(input);
  EXPECT_TRUE(WellFormed(doc));
  EXPECT_EQ(RoutePoints(doc), (std::vector<Point>{PictureOf(0, 0), PictureOf(20, 20),
                                                  PictureOf(20, 20), PictureOf(0, 0)}));
  EXPECT_EQ(All(doc, "<text x=\"[0-9.]+\" y=\"[0-9.]+\">([^<]*)</text></g>"),
            (std::vector<std::string>{"базовое отверстие", "- (1)", "1,2 (2)", "- (3)"}));

  input.Job = nullptr;  // no job at all: an empty field
  EXPECT_TRUE(WellFormed(RenderRoutePicture(input)));
}

}  // namespace
}  // namespace pcb
