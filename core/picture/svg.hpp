// The one SVG writer of the pictures: the document built piece by piece,
// its numbers, its escaped text, the boxes that the drawings cover, and the
// texts that every picture's caption shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pcb {

// A number of the document: at most two decimals, no trailing zeros, never
// "-0"; a value that is not finite as 0.
std::string SvgNumber(double v);

// Text content or attribute value: the five markup characters as entities,
// the text harmless (Harmless: control characters and noncharacters, which
// XML does not allow, and bytes that are not UTF-8 as "?").
std::string SvgText(std::string_view utf8);

// A document, text and numbers appended in turn.
class SvgDocument {
 public:
  SvgDocument& operator<<(std::string_view text) {
    text_ += text;
    return *this;
  }
  SvgDocument& operator<<(double v) {
    text_ += SvgNumber(v);
    return *this;
  }
  const std::string& Text() const { return text_; }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// A rectangle of the picture, corners (X0, Y0) and (X1, Y1), X0 <= X1 and
// Y0 <= Y1.
struct Box {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;

  void Add(double x, double y);  // grown to hold the point
  Box Grown(double by) const { return {X0 - by, Y0 - by, X1 + by, Y1 + by}; }
  double Area() const { return (X1 - X0) * (Y1 - Y0); }
  // Its sides finite numbers, none turned inside out.
  bool Plain() const;
};
inline Box PointBox(double x, double y) { return {x, y, x, y}; }

// A straight line of the picture from (X1, Y1) to (X2, Y2): a leg of a route.
struct Segment {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The area that two boxes share, 0 when they do not meet.
double Overlap(const Box& a, const Box& b);

// Whether the segment from (x1, y1) to (x2, y2) passes through the box.
bool Crosses(double x1, double y1, double x2, double y2, const Box& box);

// An arrow halfway along a leg, pointing its way: its tip `Tip` ahead of the
// middle, its back `Back` behind it and `Half` to either side.  A leg shorter
// than `Least` has none.
struct ArrowShape {
  double Least = 0, Tip = 0, Back = 0, Half = 0;
};
// The arrow of the leg as a polygon with `attributes` (` fill="…"` or none).
void WriteArrow(SvgDocument& d, const Segment& leg, const ArrowShape& shape,
                std::string_view attributes = {});

// A table travel for a caption or a legend: none is negative, and one too
// large to read is not written out ("свыше 10⁹").
std::string TravelText(double v);

// A count with its Russian word (CountWord): "1 деталь", "3 детали",
// "5 деталей".
std::string CountText(std::size_t n, std::string_view one, std::string_view few,
                      std::string_view many);

}  // namespace pcb
