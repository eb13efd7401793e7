// Jobs built for tests: the base hole and the elements as given, the count
// their number, every other field 0.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/job.hpp"

namespace pcb::testing {

using Places = std::vector<std::pair<double, double>>;

// An element at (x, y), every other field 0.
inline Element At(double x, double y) {
  Element e;
  e.X = x;
  e.Y = y;
  return e;
}

// The job of these elements, 1..N in the order given, with that base hole
// and control program name (code page 866).
inline PlacementJob JobOf(const Element& base, const std::vector<Element>& elements,
                          const std::string& name = {}) {
  PlacementJob job;
  job.ProgramName = name;
  job.BaseHole() = base;
  job.ElementCount = static_cast<std::int16_t>(elements.size());
  for (std::size_t i = 0; i < elements.size() && i < MaxElements; ++i)
    job.Elements[i + 1] = elements[i];
  return job;
}

// The same for elements given by their places alone.
inline PlacementJob JobOf(std::pair<double, double> base, const Places& places) {
  std::vector<Element> elements;
  for (const auto& [x, y] : places) elements.push_back(At(x, y));
  return JobOf(At(base.first, base.second), elements);
}

}  // namespace pcb::testing
