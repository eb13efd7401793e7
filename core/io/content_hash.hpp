// The hash by which a file is known to be the one that was written: SHA-256
// of its bytes, as 64 lowercase hexadecimal digits.
#pragma once

#include <string>
#include <string_view>

#include "text/expected.hpp"

namespace pcb {

inline constexpr std::size_t ContentHashDigits = 64;

// The hash of `bytes`.
std::string ContentHash(std::string_view bytes);

// The hash of what the open file `fd` holds from where it stands to its
// end; the system's reason when it cannot be read.
Expected<std::string> ContentHashOfFile(int fd);

}  // namespace pcb
