// The parts table: which parts of the board one machine places, chosen by
// designator, package and/or value, the attributes it places them with, and
// where the element's place lies from the part's position.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "import/import_rules.hpp"
#include "model/job.hpp"
#include "text/expected.hpp"

namespace pcb {

struct PartsRow {
  // What the row matches, each exactly; an empty field matches any part.
  std::vector<std::string> Designators;  // sorted, each once
  std::string Package;
  std::string Value;
  Element Attributes;  // the program's attributes; X, Y, orientation 0
  // Where the element's place lies from the part's position, in millimetres
  // in the part's own frame at 0 degrees (X right, Y up).
  double PlaceX = 0;
  double PlaceY = 0;
  // The angle (degrees counter-clockwise, a multiple of 90 in [0, 360)) by
  // which the footprint's own zero differs from the machines' zero (a DIP
  // standing with pin 1 top left, an axial part along X): added to the
  // part's angle as the machine sees it before the machine's rule.
  double AngleOffset = 0;
  int Line = 0;
};

// A part of the board as a row matches it.
struct PartKey {
  std::string_view Designator;
  std::string_view Package;
  std::string_view Value;
};

struct PartsTable {
  std::vector<PartsRow> Rows;
  // Whether any row matches by package or by value.
  bool UsesPackage = false;
  bool UsesValue = false;

  // The rows that match a part, in the order of the table.
  std::vector<const PartsRow*> Matching(const PartKey& part) const;
  // For a part that no row matches: a row that would match it if package
  // and value were compared without regard to letter case, blanks, "-" and
  // "_"; null when none.
  const PartsRow* NearlyMatching(const PartKey& part) const;

  // The rows by what they match: the fields the row has (a bit each for
  // designator, package, value) and their texts, "" for those it has not.
  // A row of several designators is there once for each.
  using Key = std::tuple<int, std::string, std::string, std::string>;
  std::map<Key, std::vector<std::size_t>> Exact;
  std::map<Key, std::vector<std::size_t>> Near;  // package and value compared loosely
};

// A CSV table with a header line, its fields separated by commas, semicolons
// (a decimal comma then read as a point) or tabs.  Its columns: Ref
// (Reference, Designator), Package (Footprint) and/or Val (Value), the
// match fields; PlaceX, PlaceY and AngleOffset (a multiple of 90 degrees),
// optional; and one column for each of the
// rules' attributes, named as they are; no other column.  A Ref cell holds
// one or more designators separated by commas and/or blanks, and ranges
// "R1-R4" as a bill of materials writes them.  Every value must be accepted
// by its attribute's rule; a cell of an attribute that is not asked for the
// part must be empty.  No row may leave every match field empty, and no two
// rows may match by the same fields.  What could be read, every fault of
// the file added to `faults` ("FILE:LINE: what", UTF-8, at most MaxFaults
// and one that counts the rest), `file_name` naming it; a row with a fault
// is not in Rows.
PartsTable ParsePartsTable(std::string_view file_name, std::string_view text,
                           const ImportRules& rules, std::vector<Fault>& faults);

}  // namespace pcb
