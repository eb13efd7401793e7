// The overview picture of a board's plan as SVG: the board's extent with
// axes, the jobs' routes in their colours, the parts' names and a legend.
#include "picture/plan_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "picture/label_placement.hpp"
#include "picture/nearest_spacing.hpp"
#include "picture/svg.hpp"
#include "text/columns.hpp"

namespace pcb {

namespace {

// The frame, in SVG user units (pixels): at least this wide, the board in
// a plot of at least PlotWidth x PlotHeight where it fits, larger where its
// parts lie closer than Spacing pixels apart at that scale, up to LargestPlot
// either way.
constexpr double LeastWidth = 1000;
constexpr double PlotLeft = 80;
constexpr double PlotRight = 30;
constexpr double PlotTop = 80;
constexpr double PlotWidth = 890;
constexpr double PlotHeight = 800;
constexpr double LargestPlot = 2400;
constexpr double Spacing = 36;
constexpr double MostScale = 30;  // pixels per millimetre at the most
// Places are drawn held this far beyond the field at the most.
constexpr double Beyond = 1000;
constexpr double FieldSize = 250;

// Names: DejaVu Sans Mono at 10 pixels advances 6.02 pixels a column.
constexpr double NameAdvance = 6.02;
constexpr double NamePad = 2;
constexpr double NameHeight = 12;
constexpr double NameBaseline = 9.5;
constexpr double DotRadius = 3;
// The other parts' marks: a hollow diamond of another turn's part, a small
// grey cross of a part not for this machine, each this far from its place
// to its side.
constexpr double DiamondHalf = 4;
constexpr double CrossHalf = 3;
// The names with the most others this near go first.
constexpr double CrowdReach = 30;

// The legend: columns of jobs under the board, as many as the picture's
// width holds (a job's line, "Задание 12: 20 деталей, длина пути 1234.56",
// takes some 290 pixels).
constexpr double LegendPitch = 18;
constexpr double LegendColumnWidth = 340;

constexpr std::array<const char*, 10> Colours{"#1f5fbf", "#e07b00", "#2a9d3c", "#8e44ad",
                                              "#8c564b", "#d6489a", "#12a3a3", "#9a9a12",
                                              "#b22222", "#4a6a8a"};
constexpr std::array<const char*, 3> Dashes{"none", "7 4", "2 3"};

// The arrow halfway along every leg of a job's route.
constexpr ArrowShape JobArrow{.Least = 24, .Tip = 5, .Back = 4, .Half = 3.5};

double Held(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -Beyond, FieldSize + Beyond);
}

// Field millimetres to picture pixels: the extent of the board (all its
// places and the base hole) with a margin, scaled alike in both directions.
class View {
 public:
  View(const Element& base_hole, const std::vector<Element>& places,
       const PlanLayoutSearches& searches) {
    x0_ = x1_ = Held(base_hole.X);
    y0_ = y1_ = Held(base_hole.Y);
    for (const Element& e : places) {
      x0_ = std::min(x0_, Held(e.X)), x1_ = std::max(x1_, Held(e.X));
      y0_ = std::min(y0_, Held(e.Y)), y1_ = std::max(y1_, Held(e.Y));
    }
    const double margin = std::max(3.0, 0.05 * std::max(x1_ - x0_, y1_ - y0_));
    x0_ -= margin, x1_ += margin, y0_ -= margin, y1_ += margin;
    const double fits = std::min(PlotWidth / (x1_ - x0_), PlotHeight / (y1_ - y0_));
    std::vector<PointXY> held;
    for (const Element& e : places) held.push_back({Held(e.X), Held(e.Y)});
    const double spread = Spacing / searches.Spacing(held);
    const double largest = LargestPlot / std::max(x1_ - x0_, y1_ - y0_);
    scale_ = std::min(MostScale, std::max(fits, std::min(spread, largest)));
  }
  double X(double mm) const { return PlotLeft + (Held(mm) - x0_) * scale_; }
  double Y(double mm) const { return PlotTop + (y1_ - Held(mm)) * scale_; }
  double Right() const { return X(x1_); }
  double Width() const { return std::max(LeastWidth, Right() + PlotRight); }
  double Bottom() const { return Y(y0_); }
  double MinX() const { return x0_; }
  double MaxX() const { return x1_; }
  double MinY() const { return y0_; }
  double MaxY() const { return y1_; }

 private:
  double x0_, x1_, y0_, y1_, scale_;
};

// A tick step of 1, 2 or 5 times a power of ten: some eight ticks a side.
double TickStep(double span) {
  const double raw = span / 8;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

std::string PartsText(std::size_t n) { return CountText(n, "деталь", "детали", "деталей"); }

// The legend's columns in a picture of that width.
std::size_t LegendColumns(double width) {
  const double fit = std::floor((width - PlotLeft - PlotRight) / LegendColumnWidth);
  return fit >= 2 ? static_cast<std::size_t>(std::min(fit, 100.0)) : 1;
}

void Axes(SvgDocument& svg, const View& view) {
  const double step = TickStep(std::max(view.MaxX() - view.MinX(), view.MaxY() - view.MinY()));
  svg << "<g class=\"grid\">\n";
  for (double t = std::ceil(view.MinX() / step) * step; t <= view.MaxX(); t += step)
    svg << "<line x1=\"" << view.X(t) << "\" y1=\"" << PlotTop << "\" x2=\"" << view.X(t)
        << "\" y2=\"" << view.Bottom() << "\"/>\n";
  for (double t = std::ceil(view.MinY() / step) * step; t <= view.MaxY(); t += step)
    svg << "<line x1=\"" << PlotLeft << "\" y1=\"" << view.Y(t) << "\" x2=\"" << view.Right()
        << "\" y2=\"" << view.Y(t) << "\"/>\n";
  svg << "</g>\n<g class=\"tick\">\n";
  for (double t = std::ceil(view.MinX() / step) * step; t <= view.MaxX(); t += step)
    svg << "<text x=\"" << view.X(t) << "\" y=\"" << view.Bottom() + 16
        << "\" text-anchor=\"middle\">" << SvgNumber(t) << "</text>\n";
  for (double t = std::ceil(view.MinY() / step) * step; t <= view.MaxY(); t += step)
    svg << "<text x=\"" << PlotLeft - 6 << "\" y=\"" << view.Y(t) + 4 << "\" text-anchor=\"end\">"
        << SvgNumber(t) << "</text>\n";
  svg << "<text x=\"" << view.Right() << "\" y=\"" << view.Bottom() + 32
      << "\" text-anchor=\"end\">X, мм</text>\n";
  svg << "<text x=\"" << PlotLeft - 6 << "\" y=\"" << PlotTop - 8
      << "\" text-anchor=\"end\">Y, мм</text>\n</g>\n";
}

// A job's route: base hole, its parts, base hole, with an arrow halfway
// along every leg long enough to hold one.
void JobRoute(SvgDocument& svg, const View& view, const Element& base,
              const std::vector<Element>& parts, const BoardJob& job, std::size_t k) {
  std::vector<std::array<double, 2>> stops{{view.X(base.X), view.Y(base.Y)}};
  for (const int part : job.Parts) {
    if (part < 0 || static_cast<std::size_t>(part) >= parts.size()) continue;
    const Element& e = parts[static_cast<std::size_t>(part)];
    stops.push_back({view.X(e.X), view.Y(e.Y)});
  }
  stops.push_back(stops.front());
  const char* colour = Colours[k % Colours.size()];
  svg << "<g class=\"job\" id=\"job-" << std::to_string(k + 1)
      << "\">\n<polyline fill=\"none\" stroke=\"" << colour
      << "\" stroke-width=\"1.6\" stroke-dasharray=\"" << Dashes[k / Colours.size() % Dashes.size()]
      << "\" points=\"";
  for (std::size_t s = 0; s < stops.size(); ++s)
    svg << (s ? " " : "") << stops[s][0] << "," << stops[s][1];
  svg << "\"/>\n";
  const std::string fill = " fill=\"" + std::string(colour) + "\"";
  for (std::size_t s = 1; s < stops.size(); ++s)
    WriteArrow(svg, {stops[s - 1][0], stops[s - 1][1], stops[s][0], stops[s][1]}, JobArrow, fill);
  svg << "</g>\n";
}

void DiamondMark(SvgDocument& svg, double x, double y) {
  svg << "<polygon points=\"" << x << "," << y - DiamondHalf << " " << x + DiamondHalf << "," << y
      << " " << x << "," << y + DiamondHalf << " " << x - DiamondHalf << "," << y << "\"/>\n";
}

void CrossMark(SvgDocument& svg, double x, double y) {
  svg << "<line x1=\"" << x - CrossHalf << "\" y1=\"" << y - CrossHalf << "\" x2=\""
      << x + CrossHalf << "\" y2=\"" << y + CrossHalf << "\"/><line x1=\"" << x - CrossHalf
      << "\" y1=\"" << y + CrossHalf << "\" x2=\"" << x + CrossHalf << "\" y2=\"" << y - CrossHalf
      << "\"/>\n";
}

// How each kind of other part is drawn: its marks' group (class and
// presentation attributes), its mark and how far that reaches from the
// place, and its legend's words.
struct OtherLook {
  const char* Class;
  const char* Attributes;
  void (*Mark)(SvgDocument& svg, double x, double y);
  double Half;
  const char* Legend;
};
constexpr std::array<OtherLook, 2> OtherLooks{{
    {"other-turn", " fill=\"#ffffff\" stroke=\"#555555\" stroke-width=\"1.2\"", DiamondMark,
     DiamondHalf, "другой поворот платы"},
    {"left-out", " stroke=\"#999999\" stroke-width=\"1.2\"", CrossMark, CrossHalf,
     "не для этой машины"},
}};

// The kind's look in OtherLooks: another turn's, else that of a part not
// for this machine.
std::size_t KindIndex(OverviewPartKind kind) { return kind == OverviewPartKind::OtherTurn ? 0 : 1; }

// The other parts of each kind, in the order of OtherLooks.
std::array<std::size_t, 2> KindCounts(const std::vector<OverviewPart>& others) {
  std::array<std::size_t, 2> counts{};
  for (const OverviewPart& part : others) ++counts[KindIndex(part.Kind)];
  return counts;
}

// The legend's entries: each job's, then one for each kind of other part
// present.
std::size_t LegendEntries(const BoardPlan& plan, const std::vector<OverviewPart>& others) {
  std::size_t entries = plan.Jobs.size();
  for (const std::size_t count : KindCounts(others)) entries += count > 0 ? 1 : 0;
  return entries;
}

// The legend: a line of each job's colour with its part count and travel,
// then each kind of other part present with its mark and count; across the
// columns, then down.
void Legend(SvgDocument& svg, const BoardPlan& plan, const std::vector<OverviewPart>& others,
            double top, std::size_t columns) {
  svg << "<g class=\"legend\">\n";
  std::size_t entry = 0;
  const auto next = [&] {
    const std::array<double, 2> at{
        PlotLeft + LegendColumnWidth * static_cast<double>(entry % columns),
        top + LegendPitch * static_cast<double>(entry / columns)};
    ++entry;
    return at;
  };
  for (std::size_t k = 0; k < plan.Jobs.size(); ++k) {
    const auto [x, y] = next();
    svg << "<line x1=\"" << x << "\" y1=\"" << y - 4 << "\" x2=\"" << x + 26 << "\" y2=\"" << y - 4
        << "\" stroke=\"" << Colours[k % Colours.size()]
        << "\" stroke-width=\"3\" stroke-dasharray=\"" << Dashes[k / Colours.size() % Dashes.size()]
        << "\"/>\n";
    svg << "<text x=\"" << x + 32 << "\" y=\"" << y << "\">Задание " << std::to_string(k + 1)
        << ": " << PartsText(plan.Jobs[k].Parts.size()) << ", длина пути "
        << TravelText(plan.Jobs[k].Travel) << "</text>\n";
  }
  const std::array<std::size_t, 2> counts = KindCounts(others);
  for (std::size_t kind = 0; kind < OtherLooks.size(); ++kind) {
    if (counts[kind] == 0) continue;
    const OtherLook& look = OtherLooks[kind];
    const auto [x, y] = next();
    svg << "<g" << look.Attributes << ">";
    look.Mark(svg, x + 13, y - 4);
    svg << "</g>\n<text x=\"" << x + 32 << "\" y=\"" << y << "\">" << look.Legend << ": "
        << PartsText(counts[kind]) << "</text>\n";
  }
  svg << "</g>\n";
}

// The names of the plan's parts and then of the other parts: each beside
// its mark, placed clear of the other names, of the marks and of the plot's
// edge, the most crowded first.
struct Names {
  std::vector<PlacedLabel> Labels;  // the plan's parts by index, then the others
  std::vector<std::string> Texts;   // UTF-8
  std::size_t Planned = 0;          // the labels of the plan's parts
};

// A name of that text for the mark at (x, y) that reaches `half` to each
// side of it.
void AddName(Names& names, LabelSurroundings& surroundings, double x, double y, double half,
             std::string text) {
  PlacedLabel name;
  name.X = x;
  name.Y = y;
  name.Mark = PointBox(x, y).Grown(half - DotRadius);
  name.Width = NameAdvance * static_cast<double>(Columns(text)) + 2 * NamePad;
  name.Height = NameHeight;
  names.Labels.push_back(name);
  names.Texts.push_back(std::move(text));
  surroundings.Marks.push_back(PointBox(x, y).Grown(half));
}

Names PlaceNames(const PlanPictureInput& input, const std::vector<Element>& parts, const View& view,
                 const PlanLayoutSearches& searches) {
  Names names;
  LabelSurroundings surroundings;
  surroundings.Region = {PlotLeft, PlotTop, view.Right(), view.Bottom()};
  for (std::size_t p = 0; p < parts.size(); ++p) {
    std::string text = p < input.Designators.size() ? input.Designators[p] : "";
    if (text.empty()) text = std::to_string(p + 1);
    AddName(names, surroundings, view.X(parts[p].X), view.Y(parts[p].Y), DotRadius,
            std::move(text));
  }
  names.Planned = names.Labels.size();
  for (std::size_t k = 0; k < input.OtherParts.size(); ++k) {
    const OverviewPart& other = input.OtherParts[k];
    std::string text = other.Designator;
    if (text.empty()) text = "\u2116" + std::to_string(k + 1);
    AddName(names, surroundings, view.X(other.Place.X), view.Y(other.Place.Y),
            OtherLooks[KindIndex(other.Kind)].Half, std::move(text));
  }
  const std::vector<int> crowd = searches.Crowds(names.Labels, CrowdReach);
  surroundings.MarkClearance = 1;
  surroundings.Rings = 4;
  surroundings.FirstGap = DotRadius + 1;
  surroundings.RingStep = 10;
  searches.Place(names.Labels, CrowdedFirst(crowd), surroundings);
  return names;
}

// The document's head: its size, title and styles, on a white ground.
void WriteHead(SvgDocument& svg, const PlanPictureInput& input, double width, double height) {
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << width
      << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
      << "<title>" << SvgText(input.Program) << " \u2014 план платы</title>\n"
      << "<style type=\"text/css\">\n"
         "text { font-family: 'DejaVu Sans', sans-serif; font-size: 12px; fill: #000000; }\n"
         ".plot { fill: #ffffff; stroke: #888888; }\n"
         ".grid { stroke: #e4e4e4; stroke-width: 1; }\n"
         ".leader { stroke: #999999; stroke-width: 0.6; }\n"
         ".dot { stroke: #000000; stroke-width: 0.6; }\n"
         ".base circle { fill: none; stroke: #c00000; stroke-width: 1.5; }\n"
         ".base line { stroke: #c00000; stroke-width: 1; }\n"
         ".name rect { fill: #ffffff; fill-opacity: 0.8; stroke: none; }\n"
         ".name text { font-family: 'DejaVu Sans Mono', monospace; font-size: 10px; }\n"
         "</style>\n"
      << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height
      << "\" fill=\"#ffffff\"/>\n";
}

// After the total travel: the bound and the gap, where the input has them.
std::string GapSentence(const PlanPictureInput& input) {
  if (!input.Gap) return {};
  return ", нижняя граница " + TravelText(input.Gap->Bound) + ": " + GapWords(*input.Gap);
}

// The heading: the program, the board, the counts and the total travel
// with its bound, and what the travel is.
void WriteHeading(SvgDocument& svg, const PlanPictureInput& input, std::size_t parts,
                  const BoardPlan& plan) {
  std::string heading = SvgText(input.Program);
  if (!input.BoardName.empty())
    heading += " \u2014 плата \u00AB" + SvgText(input.BoardName) + "\u00BB";
  heading += " \u2014 " + PartsText(parts) + ", " +
             CountText(plan.Jobs.size(), "задание", "задания", "заданий");
  svg << "<text x=\"20\" y=\"24\" font-size=\"16px\" font-weight=\"bold\">" << heading
      << "</text>\n"
      << "<text x=\"20\" y=\"42\" font-size=\"13px\">Общая длина пути стола: "
      << TravelText(plan.Travel) << GapSentence(input) << "</text>\n"
      << "<text x=\"20\" y=\"58\" font-size=\"11px\">Каждое задание \u2014 от базового отверстия "
         "через "
         "свои детали и обратно; длина пути \u2014 сумма по всем перемещениям большего из "
         "|\u0394X| и |\u0394Y|.</text>\n";
}

// The other parts' marks, a group of each kind present.
void WriteOtherMarks(SvgDocument& svg, const Names& names,
                     const std::vector<OverviewPart>& others) {
  for (std::size_t kind = 0; kind < OtherLooks.size(); ++kind) {
    const OtherLook& look = OtherLooks[kind];
    bool open = false;
    for (std::size_t k = 0; k < others.size(); ++k) {
      if (KindIndex(others[k].Kind) != kind) continue;
      if (!open) svg << "<g class=\"" << look.Class << "\"" << look.Attributes << ">\n";
      open = true;
      look.Mark(svg, names.Labels[names.Planned + k].X, names.Labels[names.Planned + k].Y);
    }
    if (open) svg << "</g>\n";
  }
}

// The leaders to the names put away from their marks, each part's dot in
// its job's colour, the other parts' marks, the base hole's mark, the names.
void WriteParts(SvgDocument& svg, const Names& names, const PlanPictureInput& input,
                const BoardPlan& plan, const View& view, const Element& base) {
  std::vector<std::size_t> job_of(names.Planned, plan.Jobs.size());
  for (std::size_t k = 0; k < plan.Jobs.size(); ++k)
    for (const int part : plan.Jobs[k].Parts)
      if (part >= 0 && static_cast<std::size_t>(part) < job_of.size())
        job_of[static_cast<std::size_t>(part)] = k;
  svg << "<g class=\"leader\">\n";
  for (const PlacedLabel& name : names.Labels) WriteLeader(svg, name);
  svg << "</g>\n<g class=\"dot\">\n";
  for (std::size_t p = 0; p < names.Planned; ++p) {
    const char* colour =
        job_of[p] < plan.Jobs.size() ? Colours[job_of[p] % Colours.size()] : "#ffffff";
    svg << "<circle cx=\"" << names.Labels[p].X << "\" cy=\"" << names.Labels[p].Y << "\" r=\""
        << DotRadius << "\" fill=\"" << colour << "\"/>\n";
  }
  svg << "</g>\n";
  WriteOtherMarks(svg, names, input.OtherParts);
  const double bx = view.X(base.X), by = view.Y(base.Y);
  svg << "<g class=\"base\" id=\"base-hole\"><circle cx=\"" << bx << "\" cy=\"" << by
      << "\" r=\"5\"/><line x1=\"" << bx - 8 << "\" y1=\"" << by << "\" x2=\"" << bx + 8
      << "\" y2=\"" << by << "\"/><line x1=\"" << bx << "\" y1=\"" << by - 8 << "\" x2=\"" << bx
      << "\" y2=\"" << by + 8 << "\"/></g>\n";
  for (std::size_t i = 0; i < names.Labels.size(); ++i) {
    const bool planned = i < names.Planned;
    const std::size_t number = (planned ? i : i - names.Planned) + 1;
    WriteLabel(svg, "name", (planned ? "part-" : "other-") + std::to_string(number),
               names.Labels[i], NamePad, NameBaseline, names.Texts[i]);
  }
}

}  // namespace

std::string RenderPlanPicture(const PlanPictureInput& input) {
  return RenderPlanPicture(input, PlanLayoutSearches{});
}

std::string RenderPlanPicture(const PlanPictureInput& input, const PlanLayoutSearches& searches) {
  static const Element no_base;
  static const std::vector<Element> no_parts;
  static const BoardPlan no_plan;
  const Element& base = input.BaseHole ? *input.BaseHole : no_base;
  const std::vector<Element>& parts = input.Parts ? *input.Parts : no_parts;
  const BoardPlan& plan = input.Plan ? *input.Plan : no_plan;
  std::vector<Element> places = parts;
  for (const OverviewPart& other : input.OtherParts) places.push_back(other.Place);
  const View view(base, places, searches);
  const Names names = PlaceNames(input, parts, view, searches);

  const double legend_top = view.Bottom() + 62;
  const std::size_t columns = LegendColumns(view.Width());
  const double rows = std::ceil(static_cast<double>(LegendEntries(plan, input.OtherParts)) /
                                static_cast<double>(columns));
  const double height = legend_top + LegendPitch * rows + 12;

  SvgDocument svg;
  WriteHead(svg, input, view.Width(), height);
  WriteHeading(svg, input, parts.size(), plan);
  svg << "<rect class=\"plot\" x=\"" << PlotLeft << "\" y=\"" << PlotTop << "\" width=\""
      << view.Right() - PlotLeft << "\" height=\"" << view.Bottom() - PlotTop << "\"/>\n";
  Axes(svg, view);
  for (std::size_t k = 0; k < plan.Jobs.size(); ++k)
    JobRoute(svg, view, base, parts, plan.Jobs[k], k);
  WriteParts(svg, names, input, plan, view, base);
  Legend(svg, plan, input.OtherParts, legend_top, columns);
  svg << "</svg>\n";
  return svg.Take();
}

}  // namespace pcb
