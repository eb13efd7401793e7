// Files the programs leave behind: a regular file written beside the old one
// under a temporary name and renamed over it only once complete, a device or
// a pipe written straight through, and a failure named where it is seen.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace pcb {

class Console;

// The file that writing to a path writes.  A symbolic link at the end of the
// path is followed to its target, link by link, except a link in a sticky
// directory that anybody may write to, which is followed only when it
// belongs to the user or to the directory's owner (a link planted there
// could name another user's file).  A link of the process file system
// (/proc/self/fd/1, and so /dev/stdout) names an open file: it is written
// through as it is, and when it is one of the process's own descriptors,
// through that descriptor, after what has been written to it.
struct WriteTarget {
  std::string Path;
  bool Exists = false;   // an existing file (of any kind)
  bool Through = false;  // not a regular file: a device, a pipe, an open file
  int Descriptor = -1;   // the process's own descriptor that Path names
  int Error = 0;         // an errno value when the path cannot be written
};
WriteTarget FindWriteTarget(const std::string& path);

// Writes `bytes` to the file at `path` (a name in the current directory or
// a path).  A regular file (new, or an existing one that the user may write)
// is written to a temporary file in the same directory and renamed over the
// old one only once complete and on the disk; the new file keeps the old
// one's permission bits, and its owner and group where the process may give
// them.  Anything else that is not a directory is written straight through.
// Returns an empty text on success, otherwise the system's reason; on
// failure the old file is untouched and no temporary file is left.  An
// interrupt, termination or hang-up signal while the file is being written
// removes the temporary file and then ends the process as the signal asks
// (a signal that the process ignores stays ignored).
//
// `hold`, for tests: called with the temporary file's path once the bytes
// are in it, before the rename.
std::string ReplaceFile(
    const std::string& path, std::string_view bytes,
    const std::function<void(const std::string& temporary)>& hold = {});

// Names a file that could not be written on the console, on a line of its
// own: "Cannot write WHAT file PATH: REASON" (`path` and `reason` UTF-8).
// The same line goes to `also` (UTF-8) unless it is null: standard error
// when the console's output does not reach the operator's eyes there.
void NameWriteFailure(Console& console, std::ostream* also,
                      std::string_view what, const std::string& path,
                      const std::string& reason);
// The same for any line (UTF-8) that says what could not be written.
void NameFailure(Console& console, std::ostream* also, const std::string& line);

}  // namespace pcb
