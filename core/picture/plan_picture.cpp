// The overview picture of a board's plan as SVG: the board's extent with
// axes, the jobs' routes in their colours, the parts' names and a legend.
#include "plan_picture.hpp"

#include "utf8.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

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

// Names: DejaVu Sans Mono at 10 pixels advances 6.02 pixels a character.
constexpr double NameAdvance = 6.02;
constexpr double NamePad = 2;
constexpr double NameHeight = 12;
constexpr double NameBaseline = 9.5;
constexpr double DotRadius = 3;

// The legend: columns of jobs under the board.
constexpr int LegendColumns = 3;
constexpr double LegendPitch = 18;
constexpr double LegendColumnWidth = 296;

constexpr std::array<const char*, 10> Colours{
    "#1f5fbf", "#e07b00", "#2a9d3c", "#8e44ad", "#8c564b",
    "#d6489a", "#12a3a3", "#9a9a12", "#b22222", "#4a6a8a"};
constexpr std::array<const char*, 3> Dashes{"none", "7 4", "2 3"};

// Numbers of the document: two decimals at the most, no trailing zeros.
std::string Number(double v) {
  if (!std::isfinite(v)) v = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string out = text;
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

std::string TravelText(double v) { return v >= 0 && v < 1e9 ? Number(v) : "beyond 1e9"; }

// Text for the document: the five markup characters as entities, control
// characters (which XML does not allow) as "?".
std::string Markup(std::string_view utf8) {
  static constexpr std::array<std::pair<char, const char*>, 5> entities{
      {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"}}};
  std::string out;
  for (const char c : utf8) {
    const auto found = std::find_if(entities.begin(), entities.end(),
                                    [c](const auto& e) { return e.first == c; });
    if (found != entities.end())
      out += found->second;
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      out += '?';
    else
      out += c;
  }
  return out;
}

// The number of characters of UTF-8 text (its bytes less continuation bytes).
double Characters(const std::string& utf8) {
  return static_cast<double>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

double Held(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -Beyond, FieldSize + Beyond);
}

struct Rect {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  double Area() const { return (X1 - X0) * (Y1 - Y0); }
};

double Shared(const Rect& a, const Rect& b) {
  const double w = std::min(a.X1, b.X1) - std::max(a.X0, b.X0);
  const double h = std::min(a.Y1, b.Y1) - std::max(a.Y0, b.Y0);
  return w > 0 && h > 0 ? w * h : 0;
}

// The median distance from a part to the nearest other part that does not
// share its place (infinite when there is none).
double MedianNearest(const std::vector<Element>& parts) {
  std::vector<double> nearest;
  for (const Element& a : parts) {
    double least = std::numeric_limits<double>::infinity();
    for (const Element& b : parts) {
      const double d = std::max(std::fabs(Held(a.X) - Held(b.X)), std::fabs(Held(a.Y) - Held(b.Y)));
      if (d > 0) least = std::min(least, d);
    }
    nearest.push_back(least);
  }
  if (nearest.empty()) return std::numeric_limits<double>::infinity();
  std::nth_element(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(nearest.size() / 2),
                   nearest.end());
  return nearest[nearest.size() / 2];
}

// Field millimetres to picture pixels: the extent of the board (parts and
// base hole) with a margin, scaled alike in both directions.
class View {
 public:
  View(const Element& base_hole, const std::vector<Element>& parts) {
    x0_ = x1_ = Held(base_hole.X);
    y0_ = y1_ = Held(base_hole.Y);
    for (const Element& e : parts) {
      x0_ = std::min(x0_, Held(e.X)), x1_ = std::max(x1_, Held(e.X));
      y0_ = std::min(y0_, Held(e.Y)), y1_ = std::max(y1_, Held(e.Y));
    }
    const double margin = std::max(3.0, 0.05 * std::max(x1_ - x0_, y1_ - y0_));
    x0_ -= margin, x1_ += margin, y0_ -= margin, y1_ += margin;
    const double fits = std::min(PlotWidth / (x1_ - x0_), PlotHeight / (y1_ - y0_));
    const double spread = Spacing / MedianNearest(parts);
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

struct Name {
  std::string Text;  // UTF-8
  double X = 0, Y = 0;  // the part's dot
  Rect At;
  bool Leader = false;
};

// Puts each name at the candidate place round its dot that covers least of
// the names put before, of the dots and of what lies outside the plot, and
// among those the closest.  The names in the most crowded places go first.
void PlaceNames(std::vector<Name>& names, const Rect& plot) {
  std::vector<Rect> dots;
  for (const Name& n : names)
    dots.push_back({n.X - DotRadius - 1, n.Y - DotRadius - 1, n.X + DotRadius + 1, n.Y + DotRadius + 1});
  std::vector<int> crowd(names.size(), 0);
  for (std::size_t i = 0; i < names.size(); ++i)
    for (const Name& other : names)
      if (std::fabs(other.X - names[i].X) < 30 && std::fabs(other.Y - names[i].Y) < 30) ++crowd[i];
  std::vector<std::size_t> order(names.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return crowd[a] > crowd[b]; });
  std::vector<Rect> placed;
  for (const std::size_t i : order) {
    Name& name = names[i];
    const double w = NameAdvance * Characters(name.Text) + 2 * NamePad, h = NameHeight;
    double best = 0;
    bool found = false;
    for (int ring = 0; ring < 4; ++ring) {
      const double g = DotRadius + 1 + 10 * ring, k = 0.7 * g;
      const std::array<std::array<double, 2>, 8> corners{{
          {name.X + g, name.Y - h / 2},          {name.X - g - w, name.Y - h / 2},
          {name.X - w / 2, name.Y - g - h},      {name.X - w / 2, name.Y + g},
          {name.X + k, name.Y - k - h},          {name.X + k, name.Y + k},
          {name.X - k - w, name.Y - k - h},      {name.X - k - w, name.Y + k},
      }};
      for (std::size_t c = 0; c < corners.size(); ++c) {
        const Rect box{corners[c][0], corners[c][1], corners[c][0] + w, corners[c][1] + h};
        double hard = box.Area() - Shared(box, plot);
        for (const Rect& other : placed) hard += Shared(box, other);
        for (const Rect& dot : dots) hard += Shared(box, dot);
        const double cost = 1000 * hard + 6.0 * ring + 0.5 * static_cast<double>(c);
        if (!found || cost < best) {
          found = true;
          best = cost;
          name.At = box;
          name.Leader = ring > 0;
        }
      }
    }
    placed.push_back(name.At);
  }
}

std::string CountText(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

class Svg {
 public:
  Svg& operator<<(std::string_view text) {
    text_ += text;
    return *this;
  }
  Svg& operator<<(double v) {
    text_ += Number(v);
    return *this;
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

void Axes(Svg& svg, const View& view) {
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
        << "\" text-anchor=\"middle\">" << Number(t) << "</text>\n";
  for (double t = std::ceil(view.MinY() / step) * step; t <= view.MaxY(); t += step)
    svg << "<text x=\"" << PlotLeft - 6 << "\" y=\"" << view.Y(t) + 4
        << "\" text-anchor=\"end\">" << Number(t) << "</text>\n";
  svg << "<text x=\"" << view.Right() << "\" y=\"" << view.Bottom() + 32
      << "\" text-anchor=\"end\">X, mm</text>\n";
  svg << "<text x=\"" << PlotLeft - 6 << "\" y=\"" << PlotTop - 8
      << "\" text-anchor=\"end\">Y, mm</text>\n</g>\n";
}

// A job's route: base hole, its parts, base hole, with an arrow halfway
// along every leg long enough to hold one.
void JobRoute(Svg& svg, const View& view, const Element& base, const std::vector<Element>& parts,
              const BoardJob& job, std::size_t k) {
  std::vector<std::array<double, 2>> stops{{view.X(base.X), view.Y(base.Y)}};
  for (const int part : job.Parts) {
    if (part < 0 || static_cast<std::size_t>(part) >= parts.size()) continue;
    const Element& e = parts[static_cast<std::size_t>(part)];
    stops.push_back({view.X(e.X), view.Y(e.Y)});
  }
  stops.push_back(stops.front());
  const char* colour = Colours[k % Colours.size()];
  svg << "<g class=\"job\" id=\"job-" << std::to_string(k + 1) << "\">\n<polyline fill=\"none\" stroke=\""
      << colour << "\" stroke-width=\"1.6\" stroke-dasharray=\"" << Dashes[k / Colours.size() % Dashes.size()]
      << "\" points=\"";
  for (std::size_t s = 0; s < stops.size(); ++s) svg << (s ? " " : "") << stops[s][0] << "," << stops[s][1];
  svg << "\"/>\n";
  for (std::size_t s = 1; s < stops.size(); ++s) {
    const double dx = stops[s][0] - stops[s - 1][0], dy = stops[s][1] - stops[s - 1][1];
    const double length = std::hypot(dx, dy);
    if (!(length >= 24)) continue;
    const double ux = dx / length, uy = dy / length;
    const double mx = stops[s - 1][0] + dx / 2, my = stops[s - 1][1] + dy / 2;
    svg << "<polygon fill=\"" << colour << "\" points=\"" << mx + 5 * ux << "," << my + 5 * uy << " "
        << mx - 4 * ux - 3.5 * uy << "," << my - 4 * uy + 3.5 * ux << " " << mx - 4 * ux + 3.5 * uy
        << "," << my - 4 * uy - 3.5 * ux << "\"/>\n";
  }
  svg << "</g>\n";
}

void Legend(Svg& svg, const BoardPlan& plan, double top) {
  svg << "<g class=\"legend\">\n";
  for (std::size_t k = 0; k < plan.Jobs.size(); ++k) {
    const double x = PlotLeft + LegendColumnWidth * static_cast<double>(k % LegendColumns);
    const double y = top + LegendPitch * static_cast<double>(k / LegendColumns);
    svg << "<line x1=\"" << x << "\" y1=\"" << y - 4 << "\" x2=\"" << x + 26 << "\" y2=\"" << y - 4
        << "\" stroke=\"" << Colours[k % Colours.size()] << "\" stroke-width=\"3\" stroke-dasharray=\""
        << Dashes[k / Colours.size() % Dashes.size()] << "\"/>\n";
    svg << "<text x=\"" << x + 32 << "\" y=\"" << y << "\">Job " << std::to_string(k + 1) << ": "
        << CountText(plan.Jobs[k].Parts.size(), "part", "parts") << ", travel "
        << TravelText(plan.Jobs[k].Travel) << "</text>\n";
  }
  svg << "</g>\n";
}

}  // namespace

std::string RenderPlanPicture(const PlanPictureInput& input) {
  static const Element no_base;
  static const std::vector<Element> no_parts;
  static const BoardPlan no_plan;
  const Element& base = input.BaseHole ? *input.BaseHole : no_base;
  const std::vector<Element>& parts = input.Parts ? *input.Parts : no_parts;
  const BoardPlan& plan = input.Plan ? *input.Plan : no_plan;
  const View view(base, parts);

  // Each part's name beside its dot, in the colour of its job.
  std::vector<Name> names;
  std::vector<std::size_t> job_of(parts.size(), plan.Jobs.size());
  for (std::size_t k = 0; k < plan.Jobs.size(); ++k)
    for (const int part : plan.Jobs[k].Parts)
      if (part >= 0 && static_cast<std::size_t>(part) < parts.size())
        job_of[static_cast<std::size_t>(part)] = k;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    std::string text = p < input.Designators.size() ? input.Designators[p] : "";
    if (text.empty()) text = std::to_string(p + 1);
    names.push_back({text, view.X(parts[p].X), view.Y(parts[p].Y), {}, false});
  }
  const Rect plot{PlotLeft, PlotTop, view.Right(), view.Bottom()};
  PlaceNames(names, plot);

  const double legend_top = view.Bottom() + 62;
  const double rows = std::ceil(static_cast<double>(plan.Jobs.size()) / LegendColumns);
  const double height = legend_top + LegendPitch * rows + 12;

  Svg svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << view.Width()
      << "\" height=\"" << height << "\" viewBox=\"0 0 " << view.Width() << " " << height << "\">\n"
      << "<title>" << Markup(input.Program) << " board plan</title>\n"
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
      << "<rect x=\"0\" y=\"0\" width=\"" << view.Width() << "\" height=\"" << height
      << "\" fill=\"#ffffff\"/>\n";

  std::string heading = Markup(input.Program);
  if (!input.BoardName.empty()) heading += " \u2014 board \u201C" + Markup(input.BoardName) + "\u201D";
  heading += " \u2014 " + CountText(parts.size(), "part", "parts") + " in " +
             CountText(plan.Jobs.size(), "job", "jobs");
  svg << "<text x=\"20\" y=\"24\" font-size=\"16px\" font-weight=\"bold\">" << heading << "</text>\n"
      << "<text x=\"20\" y=\"44\" font-size=\"13px\">Total table travel " << TravelText(plan.Travel)
      << "; each job from the base hole through its parts and back, the larger of |dx| and |dy| "
         "per move.</text>\n";

  svg << "<rect class=\"plot\" x=\"" << PlotLeft << "\" y=\"" << PlotTop << "\" width=\""
      << view.Right() - PlotLeft << "\" height=\"" << view.Bottom() - PlotTop << "\"/>\n";
  Axes(svg, view);
  for (std::size_t k = 0; k < plan.Jobs.size(); ++k) JobRoute(svg, view, base, parts, plan.Jobs[k], k);

  svg << "<g class=\"leader\">\n";
  for (const Name& name : names) {
    if (!name.Leader) continue;
    svg << "<line x1=\"" << name.X << "\" y1=\"" << name.Y << "\" x2=\""
        << std::clamp(name.X, name.At.X0, name.At.X1) << "\" y2=\""
        << std::clamp(name.Y, name.At.Y0, name.At.Y1) << "\"/>\n";
  }
  svg << "</g>\n<g class=\"dot\">\n";
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const char* colour = job_of[p] < plan.Jobs.size() ? Colours[job_of[p] % Colours.size()] : "#ffffff";
    svg << "<circle cx=\"" << names[p].X << "\" cy=\"" << names[p].Y << "\" r=\"" << DotRadius
        << "\" fill=\"" << colour << "\"/>\n";
  }
  const double bx = view.X(base.X), by = view.Y(base.Y);
  svg << "</g>\n<g class=\"base\" id=\"base-hole\"><circle cx=\"" << bx << "\" cy=\"" << by
      << "\" r=\"5\"/><line x1=\"" << bx - 8 << "\" y1=\"" << by << "\" x2=\"" << bx + 8 << "\" y2=\""
      << by << "\"/><line x1=\"" << bx << "\" y1=\"" << by - 8 << "\" x2=\"" << bx << "\" y2=\""
      << by + 8 << "\"/></g>\n";
  for (std::size_t p = 0; p < names.size(); ++p) {
    const Name& name = names[p];
    svg << "<g class=\"name\" id=\"part-" << std::to_string(p + 1) << "\"><rect x=\"" << name.At.X0
        << "\" y=\"" << name.At.Y0 << "\" width=\"" << name.At.X1 - name.At.X0 << "\" height=\""
        << name.At.Y1 - name.At.Y0 << "\"/><text x=\"" << name.At.X0 + NamePad << "\" y=\""
        << name.At.Y0 + NameBaseline << "\">" << Markup(name.Text) << "</text></g>\n";
  }
  Legend(svg, plan, legend_top);
  svg << "</svg>\n";
  return svg.Take();
}

}  // namespace pcb
