// A path followed part by part as the kernel follows it, with the kernel's
// rule for links in shared sticky directories applied to every link on it.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

#include "io/descriptor.hpp"
#include "text/expected.hpp"

namespace pcb {

// The file that writing to a path writes.  The path is followed part by
// part as the kernel follows it, and every symbolic link in it (a directory
// on the way or the last part) to its target, link by link, except a link
// in a sticky directory that anybody may write to (like /tmp), which is
// followed only when it belongs to the user or to the directory's owner (a
// link planted there could name another user's file): such a path cannot
// be written (EACCES, "Permission denied"), as with the kernel's protected
// links.  A link of the process file system (/proc/self/fd/1, and so
// /dev/stdout) names an open file: as the last part it is written through
// as it is, and when it is one of the process's own descriptors, through
// that descriptor, after what has been written to it.
struct WriteTarget {
  std::string Path;      // the file, every link on the way resolved
  bool Exists = false;   // an existing file (of any kind)
  bool Through = false;  // not a regular file: a device, a pipe, an open file
  int Descriptor = -1;   // the process's own descriptor that Path names
  int Error = 0;         // an errno value when the path cannot be written
};
WriteTarget FindWriteTarget(const std::string& path);

// Whether files may be written into the directory `path` (the plan
// directory of --plan): the path followed part by part by the rule of
// FindWriteTarget.  They may when it names a directory, and also when a
// part of it is missing (the parts that exist are directories, reached
// without a refused link): the missing ones may then be created there.
// Otherwise the fault is the system's reason: "Permission denied" (a
// refused link on the way, or a directory that may not be searched), "Not
// a directory" (a part of it is a file), "Too many levels of symbolic
// links".  Whether the directory may be written to is the concern of each
// write.
Expected<void> CheckDirectoryPath(const std::string& path);

// Where a path leads, followed part by part.
struct PathWalk {
  Descriptor Directory;       // the directory that holds the last part (O_PATH)
  std::string DirectoryPath;  // its path as followed: "" (the current one) or ending in "/"
  std::string Name;           // the last part
  bool Exists = false;        // the last part is there: Entry holds it
  struct stat Entry {};       // the last part itself, a link not followed
  bool OpenFileLink = false;  // the last part is a link of the process file system
  int Error = 0;              // an errno value: the path leads nowhere
  // For each directory part of DirectoryPath, where it starts in the text,
  // or npos when ".." cannot take it back there.
  std::vector<std::size_t> Steps;
};

// Follows `path` from the current directory (or "/") part by part, each
// link in it by the sticky-directory rule of FindWriteTarget, up to its last
// part, which is left in the walk as it is found: missing, a file, a
// directory, a device, or a link of the process file system.
PathWalk WalkPath(const std::string& path);

// What writing to the end of the walk writes.
WriteTarget TargetOf(const PathWalk& walk);

}  // namespace pcb
