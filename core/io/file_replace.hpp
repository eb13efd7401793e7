// A file written so that nothing is lost: a regular file written beside the
// old one under a temporary name and renamed over it only once complete, a
// device or a pipe written straight through.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "text/expected.hpp"

namespace pcb {

// Writes `bytes` to the file at `path` (a name in the current directory or
// a path), followed as FindWriteTarget (io/path_walk.hpp) says; the
// directory found is held open for the whole write, so that the file is
// written there even when a part of the path is changed meanwhile.  A
// regular file (new, or an existing one that the user may write) is written
// to a temporary file in the same directory (named as TemporaryPrefix says)
// and renamed over the old one only once complete and on the disk; the new
// file keeps the old one's permission bits, and its owner and group where
// the process may give them.  Anything else that is not a directory is
// written straight through.  On failure its fault is the system's reason,
// the old file is untouched and no temporary file is left.  While the file is being written the
// signals are as WriteSignalGuard says: an interrupt removes the temporary file and ends the
// process as the signal asks, and a write past the file-size limit fails ("File too large").
//
// `hold`, for tests: called with the temporary file's path once the bytes
// are in it, before the rename.
Expected<void> ReplaceFile(const std::string& path, std::string_view bytes,
                           const std::function<void(const std::string& temporary)>& hold = {});

// Writes all of `bytes` to the open file `fd`, a write cut short by a
// signal taken up again; the system's reason when the file takes no more.
Expected<void> WriteAll(int fd, std::string_view bytes);

}  // namespace pcb
