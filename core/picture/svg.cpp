// The SVG writer's numbers and escapes, and the geometry of the boxes that
// the pictures' marks and labels cover.
#include "picture/svg.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "text/shown_text.hpp"

namespace pcb {

std::string SvgNumber(double v) {
  if (!std::isfinite(v)) v = 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

std::string SvgText(std::string_view utf8) {
  std::string out;
  for (const char c : Harmless(utf8)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void Box::Add(double x, double y) {
  X0 = std::min(X0, x);
  Y0 = std::min(Y0, y);
  X1 = std::max(X1, x);
  Y1 = std::max(Y1, y);
}

bool Box::Plain() const {
  return std::isfinite(X0) && std::isfinite(Y0) && std::isfinite(X1) && std::isfinite(Y1) &&
         X0 <= X1 && Y0 <= Y1;
}

double Overlap(const Box& a, const Box& b) {
  const double w = std::min(a.X1, b.X1) - std::max(a.X0, b.X0);
  const double h = std::min(a.Y1, b.Y1) - std::max(a.Y0, b.Y0);
  return w > 0 && h > 0 ? w * h : 0;
}

bool Crosses(double x1, double y1, double x2, double y2, const Box& box) {
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const std::array<double, 4> p{-dx, dx, -dy, dy};
  const std::array<double, 4> q{x1 - box.X0, box.X1 - x1, y1 - box.Y0, box.Y1 - y1};
  for (std::size_t i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

void WriteArrow(SvgDocument& d, const Segment& leg, const ArrowShape& shape,
                std::string_view attributes) {
  const double dx = leg.X2 - leg.X1, dy = leg.Y2 - leg.Y1;
  const double length = std::hypot(dx, dy);
  if (!(length >= shape.Least)) return;
  const double ux = dx / length, uy = dy / length;
  const double mx = leg.X1 + dx / 2, my = leg.Y1 + dy / 2;
  const double bx = mx - shape.Back * ux, by = my - shape.Back * uy;
  d << "<polygon" << attributes << " points=\"" << mx + shape.Tip * ux << "," << my + shape.Tip * uy
    << " " << bx - shape.Half * uy << "," << by + shape.Half * ux << " " << bx + shape.Half * uy
    << "," << by - shape.Half * ux << "\"/>\n";
}

std::string TravelText(double v) {
  if (!(v >= 0 && v < 1e9)) return "свыше 10⁹";
  return SvgNumber(v);
}

std::string CountText(std::size_t n, std::string_view one, std::string_view few,
                      std::string_view many) {
  return std::to_string(n) + " " + std::string(CountWord(n, one, few, many));
}

}  // namespace pcb
