// The bytes of a file read from outside as text: read whole up to a limit,
// UTF-16 turned into UTF-8, a byte order mark dropped, binary data refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/expected.hpp"

namespace pcb {

// A file's bytes; or, when it cannot be read or is larger than `limit`,
// its fault ("FILE: what").
Expected<std::string> ReadCappedFile(const std::string& path, std::size_t limit);

// A file's text in UTF-8 (without a byte order mark; lines as in the
// file), or why it is not text: a fault at a line of the text (0 for the
// whole of it) without a file, which the caller names.
//
// UTF-16 (little or big endian) is recognised by its byte order mark, or
// without one by a first character of the ASCII range, and converted; any
// other text is kept as it is, bytes that are not UTF-8 included (they are
// judged where they are used).  A text holding a NUL character, or whose
// start is mostly control characters, is not text.
Expected<std::string> DecodeText(std::string_view bytes);

}  // namespace pcb
