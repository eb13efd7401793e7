// Files the programs leave behind: written beside the old one under a
// temporary name and renamed over it only once complete.
#pragma once

#include <string>
#include <string_view>

namespace pcb {

// Writes `bytes` to the file at `path` (a name in the current directory or
// a path), replacing an old file only once the new one is complete and on
// the disk.  Returns an empty text on success, otherwise the reason; on
// failure the old file is untouched and no temporary file is left.
std::string ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace pcb
