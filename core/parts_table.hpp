// The parts table: which parts of the board one machine places, matched by
// package and/or value, and the attributes it places them with.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "job.hpp"
#include "job_import.hpp"

namespace pcb {

struct PartsRow {
  std::string Package;  // the texts to match, exactly
  std::string Value;
  Element Attributes;   // the program's attributes; X, Y, orientation 0
  int Line = 0;
};

struct PartsTable {
  // Which columns a part is matched by: Package, Val or both.
  bool MatchesPackage = false;
  bool MatchesValue = false;
  std::vector<PartsRow> Rows;
  std::vector<std::string> Errors;  // "FILE:LINE: what", UTF-8
  // The rows by what they match: (package, value), "" for a column the
  // table does not have.
  std::map<std::pair<std::string, std::string>, std::size_t> Index;

  // The row for a part, or null when the table does not name it.
  const PartsRow* Find(std::string_view package, std::string_view value) const;
};

// A CSV table with a header line: the column Package and/or Val, and one
// column for each of the rules' attributes, named as they are; no other
// column.  Every value must be accepted by its attribute's rule; a cell of an
// attribute that is not asked for the part must be empty.  No two rows may
// name the same part.
PartsTable ParsePartsTable(std::string_view file_name, std::string_view text,
                           const ImportRules& rules);

}  // namespace pcb
