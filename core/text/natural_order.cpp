// Texts compared run by run, a run of digits by the number it writes.
#include "text/natural_order.hpp"

#include <algorithm>

namespace pcb {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the run that starts at `at`: digits or other bytes.
std::size_t RunEnd(std::string_view text, std::size_t at) {
  const bool digits = IsDigit(text[at]);
  while (at < text.size() && IsDigit(text[at]) == digits) ++at;
  return at;
}

// -1, 0 or 1 as the numbers written by two runs of digits compare, their
// leading zeros aside.
int CompareNumbers(std::string_view a, std::string_view b) {
  const std::string_view x = a.substr(std::min(a.find_first_not_of('0'), a.size()));
  const std::string_view y = b.substr(std::min(b.find_first_not_of('0'), b.size()));
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  const int order = x.compare(y);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const std::size_t a_end = RunEnd(a, i), b_end = RunEnd(b, j);
    const std::string_view x = a.substr(i, a_end - i), y = b.substr(j, b_end - j);
    if (IsDigit(x.front()) && IsDigit(y.front())) {
      if (const int order = CompareNumbers(x, y); order != 0) return order < 0;
      // The same number: fewer leading zeros first.
      if (x.size() != y.size()) return x.size() < y.size();
    } else if (x != y) {
      return x < y;
    }
    i = a_end;
    j = b_end;
  }
  return a.size() - i < b.size() - j;
}

}  // namespace pcb
