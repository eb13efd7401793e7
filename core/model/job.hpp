// The job of a run: the base hole and at most 20 elements with every answer
// as typed, and the rules by which the dialogue accepts an answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pcb {

inline constexpr int MaxElements = 20;

// The longest designator of an imported element, in characters: a line of
// the saved job ("30.48   # микросхема 20 (U3): X") holds it with the
// longest answer and question within the 126 characters of a typed line.
inline constexpr std::size_t MaxDesignatorCharacters = 40;

// One entry of the element table.  Every answer is kept as typed; which
// fields a machine uses is its own business.
struct Element {
  double X = 0;
  double Y = 0;
  double IcCode = 0;
  double KeyOrientation = 0;
  double LeadDiameter = 0;
  double HoleSpacing = 0;
  double ElementKind = 0;
  double BodyDiameter = 0;
  double InsertMethod = 0;
  double Rotation = 0;
  double FirstPocket = 0;
  double LastPocket = 0;
  double PresenceCheck = 0;
};

struct PlacementJob {
  std::int16_t ElementCount = 0;
  std::string ProgramName;  // code page 866
  double TableCircle = 0;
  // Entry 0 is the base hole, entries 1..ElementCount the elements.
  std::array<Element, MaxElements + 1> Elements{};
  // The designator of each entry of a job read from the board's design
  // ("U3", UTF-8); empty for a typed job.  Shown where the operator looks
  // for a part, never in the parameter table or the control program.
  std::array<std::string, MaxElements + 1> Designators{};

  // The elements in use, 1..Count(): the count held within 0..MaxElements.
  int Count() const {
    return ElementCount < 0 ? 0 : (ElementCount > MaxElements ? MaxElements : ElementCount);
  }
  Element& BaseHole() { return Elements[0]; }
  const Element& BaseHole() const { return Elements[0]; }
};

// Accepted answers.
inline bool ZeroOrOne(double v) { return v == 0 || v == 1; }
inline bool InField(double v) { return v >= 0 && v <= 250; }
inline bool AcceptTableCircle(double v) { return v > 0 && v <= 4; }

}  // namespace pcb
