// The route picture as SVG: field, marks, the path with its arrows, labels
// placed clear of each other and of the marks, and the caption.
#include "picture/route_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "picture/label_placement.hpp"
#include "picture/svg.hpp"
#include "text/columns.hpp"
#include "text/cp866.hpp"
#include "text/shown_text.hpp"

namespace pcb {

namespace {

// The picture's frame, in SVG user units (pixels).
constexpr double Width = 760;
constexpr double Height = 800;
constexpr double Scale = 2.4;        // pixels per unit of the field
constexpr double FieldLeft = 90;     // x of field coordinate 0
constexpr double FieldBottom = 724;  // y of field coordinate 0
constexpr double FieldSize = 250;
// Places up to `Hold` beyond the field are drawn where they are; places
// farther out are held there and marked as lying outside.  The band around
// the field leaves room for such marks.
constexpr double Hold = 6;
constexpr double Band = 15;
constexpr double CaptionBottom = 82;  // labels stay below the caption

// Labels: DejaVu Sans Mono at 12 pixels (the label style below) advances
// 0.602 em per character.
constexpr double LabelAdvance = 7.23;
constexpr double LabelPad = 3;
constexpr double LabelHeight = 16;
constexpr double LabelBaseline = 12;

// The arrow halfway along every move of the route.
constexpr ArrowShape RouteArrow{.Least = 16, .Tip = 6, .Back = 5, .Half = 4};

// The longest job name the caption shows in full.
constexpr std::size_t CaptionNameLength = 40;

// A field coordinate held near the field; `side` tells which way it
// lies beyond it (-1, 0 or 1).  Not a number counts as below the field.
double Held(double v, int& side) {
  side = 0;
  if (std::isnan(v) || v < -Hold) {
    side = -1;
    return -Hold;
  }
  if (v > FieldSize + Hold) {
    side = 1;
    return FieldSize + Hold;
  }
  return v;
}

double Limited(double v, double most) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, most); }

struct Place {
  double X = 0, Y = 0;       // picture coordinates
  int SideX = 0, SideY = 0;  // field directions in which the place lies beyond
  bool Outside() const { return SideX != 0 || SideY != 0; }
};

Place PlaceOf(const Element& e) {
  Place p;
  p.X = FieldLeft + Scale * Held(e.X, p.SideX);
  p.Y = FieldBottom - Scale * Held(e.Y, p.SideY);
  return p;
}

// One mark's drawing, and the box it covers.
struct Mark {
  std::string Svg;
  Box Covers;
};

void AddRect(Mark& m, double x, double y, double w, double h, std::string_view cls) {
  SvgDocument d;
  d << "<rect class=\"" << cls << "\" x=\"" << x << "\" y=\"" << y << "\" width=\"" << w
    << "\" height=\"" << h << "\"/>";
  m.Svg += d.Text();
  m.Covers.Add(x, y);
  m.Covers.Add(x + w, y + h);
}

void AddLine(Mark& m, double x1, double y1, double x2, double y2) {
  SvgDocument d;
  d << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2 << "\"/>";
  m.Svg += d.Text();
  m.Covers.Add(x1, y1);
  m.Covers.Add(x2, y2);
}

void AddDot(Mark& m, double x, double y, double r, std::string_view cls) {
  SvgDocument d;
  d << "<circle class=\"" << cls << "\" cx=\"" << x << "\" cy=\"" << y << "\" r=\"" << r << "\"/>";
  m.Svg += d.Text();
  m.Covers.Add(x - r, y - r);
  m.Covers.Add(x + r, y + r);
}

// An IC 7 units wide and 11 high, its key dot upper left when it lies key up
// (orientation 0) and lower right for any other orientation.
Mark ChipMark(const Element& e, const Place& p) {
  Mark m{{}, PointBox(p.X, p.Y)};
  AddRect(m, p.X - 3.5 * Scale, p.Y - 5.5 * Scale, 7 * Scale, 11 * Scale, "body");
  if (e.KeyOrientation == 0)
    AddDot(m, p.X - 1.75 * Scale, p.Y - 3.5 * Scale, 1.1 * Scale, "key");
  else
    AddDot(m, p.X + 1.75 * Scale, p.Y + 3.5 * Scale, 1.1 * Scale, "key");
  return m;
}

// An axial element between its two holes: a jumper is one lead from hole to
// hole, a resistor a body d wide and 2d long with a lead from each hole.
// Rotation 0 lays it along the Y axis, any other along the X axis.
Mark AxialMark(const Element& e, const Place& p) {
  Mark m{{}, PointBox(p.X, p.Y)};
  const double h = Limited(e.HoleSpacing / 2, 25) * Scale;
  const double d = Limited(e.BodyDiameter, 50) * Scale;
  const bool along_y = e.Rotation == 0;
  // (a, b): along the element and across it, in picture coordinates.
  auto at = [&](double a, double b) {
    return along_y ? std::array<double, 2>{p.X + b, p.Y - a}
                   : std::array<double, 2>{p.X + a, p.Y + b};
  };
  auto lead = [&](double from, double to) {
    const auto s = at(from, 0), t = at(to, 0);
    AddLine(m, s[0], s[1], t[0], t[1]);
  };
  if (e.ElementKind == 1) {
    lead(-h, h);
  } else {
    const auto corner = at(along_y ? d : -d, -d / 2);
    AddRect(m, corner[0], corner[1], along_y ? d : 2 * d, along_y ? 2 * d : d, "body");
    lead(-h, -d);
    lead(h, d);
  }
  for (const double end : {-h, h}) {
    const auto hole = at(end, 0);
    AddDot(m, hole[0], hole[1], 1.5, "hole");
  }
  return m;
}

Mark BaseHoleMark(const Place& p) {
  Mark m{{}, PointBox(p.X, p.Y)};
  AddDot(m, p.X, p.Y, 5, "base");
  AddLine(m, p.X - 8, p.Y, p.X + 8, p.Y);
  AddLine(m, p.X, p.Y - 8, p.X, p.Y + 8);
  return m;
}

// The sign of a place beyond the drawn band: a red arrow beside the mark,
// pointing the way the place lies.
void AddOutsideSign(Mark& m, const Place& p) {
  if (!p.Outside()) return;
  const double ux0 = p.SideX, uy0 = -p.SideY;
  const double norm = std::sqrt(ux0 * ux0 + uy0 * uy0);
  const double ux = ux0 / norm, uy = uy0 / norm;
  const double nx = -uy, ny = ux;
  const double cx = (p.SideX ? (p.SideX > 0 ? m.Covers.X1 : m.Covers.X0) : p.X);
  const double cy = (p.SideY ? (p.SideY > 0 ? m.Covers.Y0 : m.Covers.Y1) : p.Y);
  const double bx = cx + 3 * ux, by = cy + 3 * uy;
  const std::array<double, 6> pts{bx + 10 * ux, by + 10 * uy, bx + 6 * nx,
                                  by + 6 * ny,  bx - 6 * nx,  by - 6 * ny};
  SvgDocument d;
  d << "<polygon class=\"outside\" points=\"" << pts[0] << "," << pts[1] << " " << pts[2] << ","
    << pts[3] << " " << pts[4] << "," << pts[5] << "\"/>";
  m.Svg += d.Text();
  for (std::size_t i = 0; i < 6; i += 2) m.Covers.Add(pts[i], pts[i + 1]);
}

std::string ElementsText(int count) {
  if (count <= 0) return "нет элементов";
  return CountText(static_cast<std::size_t>(count), "элемент", "элемента", "элементов");
}

// The route's name as the console names it: the greedy walk is the nearest
// neighbour's; a name the picture does not know is shown as given.
std::string RouteNameText(const std::string& route) {
  if (route == "greedy") return "ближайший сосед";
  if (route == "shortest") return "кратчайший путь";
  return SvgText(route);
}

// The band around the field, where places beyond it are drawn, and the
// axes' tick values.
constexpr double BandTop = FieldBottom - Scale * (FieldSize + Band);
constexpr double BandBottom = FieldBottom + Scale * Band;
constexpr double BandLeft = FieldLeft - Scale * Band;
constexpr double BandRight = FieldLeft + Scale * (FieldSize + Band);
constexpr std::array<int, 6> Ticks{0, 50, 100, 150, 200, 250};

// The longest designator a label shows in full.
constexpr std::size_t LabelDesignatorLength = 16;

// Everything of the picture where it goes: the places (entry 0 the base
// hole), their marks, the path through them and the labels.
struct Layout {
  int Count = 0;
  std::vector<Place> Places;
  std::vector<Mark> Marks;
  std::vector<std::size_t> Stops;  // base hole, the route's elements, base hole
  std::vector<Segment> Legs;
  // The labels: the base hole's, then element 1..N's, with their ids and
  // texts (UTF-8).
  std::vector<PlacedLabel> Labels;
  std::vector<std::string> LabelIds;
  std::vector<std::string> LabelTexts;
  bool Designated = false;  // the labels name designators, not numbers
};

void LayOutMarks(const RoutePictureInput& input, const PlacementJob& job, Layout& layout) {
  const int count = layout.Count;
  layout.Places.resize(static_cast<std::size_t>(count) + 1);
  layout.Places[0] = PlaceOf(job.BaseHole());
  for (int i = 1; i <= count; ++i)
    layout.Places[static_cast<std::size_t>(i)] = PlaceOf(job.Elements[static_cast<std::size_t>(i)]);
  layout.Marks.push_back(BaseHoleMark(layout.Places[0]));
  for (int i = 1; i <= count; ++i) {
    const Element& e = job.Elements[static_cast<std::size_t>(i)];
    const Place& p = layout.Places[static_cast<std::size_t>(i)];
    layout.Marks.push_back(input.Marks == MarkShape::Chip ? ChipMark(e, p) : AxialMark(e, p));
  }
  for (std::size_t i = 0; i < layout.Marks.size(); ++i)
    AddOutsideSign(layout.Marks[i], layout.Places[i]);
}

// The path: base hole, the route positions 1..N, base hole.  A position
// that names no element of the job is left out of it.  Returns each
// element's positions in the route.
std::vector<std::vector<int>> LayOutPath(const RoutePictureInput& input, Layout& layout) {
  const int count = layout.Count;
  layout.Stops = {0};
  std::vector<std::vector<int>> positions(static_cast<std::size_t>(count) + 1);
  for (int k = 1; k <= count; ++k) {
    const int e = input.Order[static_cast<std::size_t>(k)];
    if (e < 1 || e > count) continue;
    layout.Stops.push_back(static_cast<std::size_t>(e));
    positions[static_cast<std::size_t>(e)].push_back(k);
  }
  layout.Stops.push_back(0);
  for (std::size_t s = 1; s < layout.Stops.size(); ++s) {
    const Place& a = layout.Places[layout.Stops[s - 1]];
    const Place& b = layout.Places[layout.Stops[s]];
    layout.Legs.push_back({a.X, a.Y, b.X, b.Y});
  }
  return positions;
}

// The element's name in its label: its designator when the job has them,
// cut when long, otherwise its number.
std::string LabelName(const PlacementJob& job, int element, bool designated) {
  const std::string& designator = job.Designators[static_cast<std::size_t>(element)];
  if (!designated || designator.empty()) return std::to_string(element);
  return Shown(designator, LabelDesignatorLength);
}

// A label of that text for the mark of place `index`.
void AddLabel(Layout& layout, std::size_t index, std::string id, std::string text) {
  PlacedLabel label;
  label.X = layout.Places[index].X;
  label.Y = layout.Places[index].Y;
  label.Mark = layout.Marks[index].Covers;
  label.Width = LabelAdvance * static_cast<double>(Columns(text)) + 2 * LabelPad;
  label.Height = LabelHeight;
  layout.Labels.push_back(label);
  layout.LabelIds.push_back(std::move(id));
  layout.LabelTexts.push_back(std::move(text));
}

// The order of the labels: the base hole's first, the rest those with the
// most marks near theirs first.
std::vector<std::size_t> LabelOrder(const Layout& layout) {
  std::vector<int> crowd(layout.Labels.size(), 0);
  for (std::size_t i = 0; i < layout.Labels.size(); ++i)
    for (const Mark& m : layout.Marks)
      if (Overlap(layout.Labels[i].Mark.Grown(40), m.Covers) > 0) ++crowd[i];
  return CrowdedFirst(crowd, 1);
}

// Labels: the base hole's, then each element's route positions with the
// element's number or designator; put clear of the marks, the path and the
// axes' tick values.
void LayOutLabels(const PlacementJob& job, const std::vector<std::vector<int>>& positions,
                  Layout& layout) {
  const int count = layout.Count;
  for (int i = 1; i <= count; ++i)
    layout.Designated |= !job.Designators[static_cast<std::size_t>(i)].empty();
  AddLabel(layout, 0, "label-base", "базовое отверстие");
  for (int i = 1; i <= count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    std::string text;
    for (const int k : positions[index]) {
      if (!text.empty()) text += ',';
      text += std::to_string(k);
    }
    if (text.empty()) text.assign(1, '-');
    text += " (";
    text += LabelName(job, i, layout.Designated);
    text += ')';
    AddLabel(layout, index, "label-" + std::to_string(i), text);
  }
  LabelSurroundings surroundings;
  surroundings.Region = {2, CaptionBottom, Width - 2, Height - 20};
  for (const Mark& m : layout.Marks) surroundings.Marks.push_back(m.Covers);
  for (const int t : Ticks) {
    const double x = FieldLeft + Scale * t, y = FieldBottom - Scale * t;
    const double w = 7.0 * static_cast<double>(std::to_string(t).size());
    surroundings.Fixed.push_back({x - w / 2, BandBottom + 4, x + w / 2, BandBottom + 18});
    surroundings.Fixed.push_back({BandLeft - 6 - w, y - 8, BandLeft - 6, y + 6});
  }
  surroundings.Legs = layout.Legs;
  surroundings.LabelClearance = 1;
  surroundings.MarkClearance = 1;
  surroundings.Rings = 6;
  surroundings.FirstGap = 3;
  surroundings.RingStep = 12;
  PlaceLabels(layout.Labels, LabelOrder(layout), surroundings);
}

Layout LayOut(const RoutePictureInput& input, const PlacementJob& job) {
  Layout layout;
  layout.Count = job.Count();
  LayOutMarks(input, job, layout);
  const auto positions = LayOutPath(input, layout);
  LayOutLabels(job, positions, layout);
  return layout;
}

void WriteHead(SvgDocument& d, const RoutePictureInput& input) {
  d << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << Width
    << "\" height=\"" << Height << "\" viewBox=\"0 0 " << Width << " " << Height << "\">\n";
  d << "<title>" << SvgText(input.Program) << " \u2014 путь стола</title>\n";
  d << "<style type=\"text/css\">\n"
       "text { font-family: 'DejaVu Sans', sans-serif; fill: #000000; }\n"
       ".band { fill: #eeeeee; stroke: #bbbbbb; stroke-dasharray: 4 3; }\n"
       ".field { fill: #ffffff; stroke: none; }\n"
       ".grid { stroke: #dddddd; stroke-width: 1; }\n"
       ".axis { stroke: #000000; stroke-width: 1.5; }\n"
       ".tick { font-size: 12px; }\n"
       ".route { fill: none; stroke: #1f5fbf; stroke-width: 1.5; }\n"
       ".arrow { fill: #1f5fbf; stroke: none; }\n"
       ".leader { stroke: #888888; stroke-width: 0.8; }\n"
       ".mark rect.body { fill: #ffffff; stroke: #000000; stroke-width: 1.5; }\n"
       ".mark line { stroke: #000000; stroke-width: 1.5; }\n"
       ".key, .hole { fill: #000000; }\n"
       ".base circle { fill: none; stroke: #c00000; stroke-width: 1.5; }\n"
       ".base line { stroke: #c00000; stroke-width: 1; }\n"
       ".outside { fill: #c00000; stroke: none; }\n"
       ".label rect { fill: #ffffff; fill-opacity: 0.85; stroke: #888888; "
       "stroke-width: 0.6; }\n"
       ".label text { font-family: 'DejaVu Sans Mono', monospace; "
       "font-size: 12px; }\n"
       ".caption { font-size: 11px; fill: #333333; }\n"
       "</style>\n";
  d << "<rect x=\"0\" y=\"0\" width=\"" << Width << "\" height=\"" << Height
    << "\" fill=\"#ffffff\"/>\n";
}

// The field, the band around it where places beyond the field are drawn,
// the grid, the axes and their ticks.
void WriteField(SvgDocument& d) {
  d << "<rect class=\"band\" x=\"" << BandLeft << "\" y=\"" << BandTop << "\" width=\""
    << BandRight - BandLeft << "\" height=\"" << BandBottom - BandTop << "\"/>\n";
  d << "<rect class=\"field\" x=\"" << FieldLeft << "\" y=\"" << FieldBottom - Scale * FieldSize
    << "\" width=\"" << Scale * FieldSize << "\" height=\"" << Scale * FieldSize << "\"/>\n";
  d << "<g class=\"grid\">\n";
  for (const int t : Ticks) {
    if (t == 0) continue;
    const double x = FieldLeft + Scale * t, y = FieldBottom - Scale * t;
    d << "<line x1=\"" << x << "\" y1=\"" << FieldBottom << "\" x2=\"" << x << "\" y2=\""
      << FieldBottom - Scale * FieldSize << "\"/>\n";
    d << "<line x1=\"" << FieldLeft << "\" y1=\"" << y << "\" x2=\""
      << FieldLeft + Scale * FieldSize << "\" y2=\"" << y << "\"/>\n";
  }
  d << "</g>\n<g class=\"axis\">\n";
  d << "<line x1=\"" << FieldLeft << "\" y1=\"" << FieldBottom << "\" x2=\""
    << FieldLeft + Scale * FieldSize << "\" y2=\"" << FieldBottom << "\"/>\n";
  d << "<line x1=\"" << FieldLeft << "\" y1=\"" << FieldBottom << "\" x2=\"" << FieldLeft
    << "\" y2=\"" << FieldBottom - Scale * FieldSize << "\"/>\n";
  for (const int t : Ticks) {
    const double x = FieldLeft + Scale * t, y = FieldBottom - Scale * t;
    d << "<line x1=\"" << x << "\" y1=\"" << FieldBottom << "\" x2=\"" << x << "\" y2=\""
      << FieldBottom + 5 << "\"/>\n";
    d << "<line x1=\"" << FieldLeft - 5 << "\" y1=\"" << y << "\" x2=\"" << FieldLeft << "\" y2=\""
      << y << "\"/>\n";
  }
  d << "</g>\n<g class=\"tick\">\n";
  for (const int t : Ticks) {
    const double x = FieldLeft + Scale * t, y = FieldBottom - Scale * t;
    d << "<text x=\"" << x << "\" y=\"" << BandBottom + 16 << "\" text-anchor=\"middle\">"
      << std::to_string(t) << "</text>\n";
    d << "<text x=\"" << BandLeft - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">"
      << std::to_string(t) << "</text>\n";
  }
  d << "<text x=\"" << BandRight + 6 << "\" y=\"" << BandBottom + 16 << "\">X</text>\n";
  d << "<text x=\"" << BandLeft - 6 << "\" y=\"" << BandTop - 2
    << "\" text-anchor=\"end\">Y</text>\n";
  d << "</g>\n";
}

// The path in route order, with an arrow halfway along every move.
void WritePath(SvgDocument& d, const Layout& layout) {
  d << "<polyline class=\"route\" points=\"";
  for (std::size_t s = 0; s < layout.Stops.size(); ++s)
    d << (s ? " " : "") << layout.Places[layout.Stops[s]].X << ","
      << layout.Places[layout.Stops[s]].Y;
  d << "\"/>\n<g class=\"arrow\">\n";
  for (const Segment& leg : layout.Legs) WriteArrow(d, leg, RouteArrow);
  d << "</g>\n";
}

// The leaders to the labels put away from their marks, the marks, the
// labels.
void WriteMarksAndLabels(SvgDocument& d, const Layout& layout) {
  d << "<g class=\"leader\">\n";
  for (const PlacedLabel& label : layout.Labels) WriteLeader(d, label);
  d << "</g>\n";
  d << "<g class=\"base\" id=\"mark-base\">" << layout.Marks[0].Svg << "</g>\n";
  for (int i = 1; i <= layout.Count; ++i)
    d << "<g class=\"mark\" id=\"mark-" << std::to_string(i) << "\">"
      << layout.Marks[static_cast<std::size_t>(i)].Svg << "</g>\n";
  for (std::size_t i = 0; i < layout.Labels.size(); ++i)
    WriteLabel(d, "label", layout.LabelIds[i], layout.Labels[i], LabelPad, LabelBaseline,
               layout.LabelTexts[i]);
}

void WriteCaption(SvgDocument& d, const RoutePictureInput& input, const Layout& layout) {
  std::string heading = SvgText(input.Program);
  if (!input.JobName.empty()) {
    std::string name = Cp866ToUtf8(std::string_view(input.JobName).substr(0, CaptionNameLength));
    if (input.JobName.size() > CaptionNameLength) name += "\u2026";
    heading += " \u2014 задание \u00AB" + SvgText(name) + "\u00BB";
  }
  heading += " \u2014 " + ElementsText(layout.Count);
  std::string route =
      "Путь стола: " + RouteNameText(input.RouteName) + ", длина пути " + TravelText(input.Travel);
  if (input.GreedyTravel) route += " (ближайший сосед: " + TravelText(*input.GreedyTravel) + ")";
  d << "<text x=\"20\" y=\"22\" font-size=\"16px\" font-weight=\"bold\">" << heading << "</text>\n";
  d << "<text x=\"20\" y=\"42\" font-size=\"13px\">" << route << "</text>\n";
  d << "<text class=\"caption\" x=\"20\" y=\"59\">Длина пути: от базового "
       "отверстия через все элементы и обратно, по каждому перемещению "
       "большее из |\u0394X| и |\u0394Y|.</text>\n";
  d << "<text class=\"caption\" x=\"20\" y=\"73\">Подписи: номер в пути ("
    << (layout.Designated ? "обозначение" : "номер элемента")
    << "); стрелки: направление движения стола.</text>\n";
  const bool any_outside = std::any_of(layout.Places.begin(), layout.Places.end(),
                                       [](const Place& p) { return p.Outside(); });
  if (any_outside)
    d << "<text class=\"caption\" x=\"20\" y=\"" << Height - 6
      << "\">Красный треугольник: место лежит за нарисованным полем, в той "
         "стороне.</text>\n";
}

}  // namespace

std::string RenderRoutePicture(const RoutePictureInput& input) {
  static const PlacementJob no_job;
  const PlacementJob& job = input.Job ? *input.Job : no_job;
  const Layout layout = LayOut(input, job);
  SvgDocument d;
  WriteHead(d, input);
  WriteField(d);
  WritePath(d, layout);
  WriteMarksAndLabels(d, layout);
  WriteCaption(d, input, layout);
  d << "</svg>\n";
  return d.Text();
}

}  // namespace pcb
