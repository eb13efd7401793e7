// The natural order of designators and names: runs of digits compared as
// the numbers they write, so that U2 comes before U10 and U8.2 before U8.10.
#pragma once

#include <string_view>

namespace pcb {

// Whether `a` comes before `b`: the texts taken as runs of digits and runs
// of other bytes; two runs of digits compare by their values (then the one
// with fewer leading zeros first), other runs byte by byte, and a text that
// is the beginning of the other first.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace pcb
