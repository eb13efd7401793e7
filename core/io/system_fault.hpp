// The system's reason for a failure as the one fault type carries it: the
// words of strerror for an errno value, without a place.
#pragma once

#include <cstring>

#include "text/expected.hpp"

namespace pcb {

// The system's reason for the errno value `error` ("No such file or
// directory").
inline Fault SystemFault(int error) { return Failure(std::strerror(error)); }

}  // namespace pcb
