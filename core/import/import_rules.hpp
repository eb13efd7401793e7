// How each program reads its elements from the board's design: the
// attributes its parts table gives, the orientation from a part's angle,
// and what its machine's control program can hold.
#pragma once

#include <string_view>
#include <vector>

#include "model/job.hpp"

namespace pcb {

// One attribute of an element that the parts table gives, in a column of
// the attribute's name.
struct ImportAttribute {
  std::string_view Name;      // the column, e.g. "IcCode"
  double Element::*Field;     // where the value goes
  bool (*Accept)(double);     // the acceptance rule of a parts table
  std::string_view Accepted;  // the accepted values, for messages (UTF-8)
  // When set and false for the element as read so far, the dialogue does
  // not ask for the attribute: its cell must be empty and the field is 0.
  bool (*AskedFor)(const Element&) = nullptr;
};

// Where the base hole of an imported job must lie: always within the field
// (the base line's fields hold no more), and for some machines also
// left of and below every element.
enum class BaseHoleRule {
  InField,
  // The return line moves the table only to the left and down.
  LeftOfAndBelowTheElements,
};

// How a program reads its elements from the board's design.
struct ImportRules {
  std::vector<ImportAttribute> Attributes;  // in the dialogue's order
  // Sets the element's orientation from a rotation in degrees within
  // [0, 360); false when the machine cannot place a part at that angle.
  bool (*Orient)(double degrees, Element& element) = nullptr;
  std::string_view Angles;  // the angles it can, for messages: "0, 180"
  // The places and the base hole are taken in whole millimetres, halves
  // away from zero: a table that moves by relative steps rounds each step
  // on its own, and whole steps add up to the places exactly.
  bool WholeMillimetres = false;
  // The decimals of a millimetre in which the control program writes a
  // place: one exactly halfway between two such numbers is taken as the one
  // away from zero (see SettledPlace).
  int PlaceDecimals = 2;
  BaseHoleRule BaseHole = BaseHoleRule::InField;
  // The table circle must be a whole number: its field holds one digit.
  bool WholeTableCircle = false;
};

// A place or base hole of an import as the job takes it, worked out in
// exact decimal (at the nanometre, the CAD tools' resolution) rather than as
// the binary sum of decimal inputs falls: in whole millimetres where the
// rules say so, otherwise as it is but for a place exactly halfway between
// two numbers of the rules' decimals, which becomes the one away from zero
// (64.865 is 64.87, where the binary 64.86499… would be written 6486).  A
// place not held to the nanometre (more decimals than a CAD tool writes)
// is rounded as it is held.  Never -0.
double SettledPlace(double millimetres, const ImportRules& rules);

// The key of an IC: up (0) at 0 degrees, down (1) at 180.
bool OrientKey(double degrees, Element& element);
inline constexpr std::string_view KeyAngles = "0, 180";

}  // namespace pcb
