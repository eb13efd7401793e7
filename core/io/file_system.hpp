// The files that a run reads and writes, behind one small interface: the
// disk, by the safe functions of io, or an in-memory twin for tests.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "io/output_paths.hpp"
#include "text/expected.hpp"

namespace pcb {

// Reads a file, replaces a file, tells whether the files of a run are apart.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The bytes of the file at `path`, at most `limit` of them; or the fault
  // that names the file, as ReadCappedFile (text/text_file.hpp) gives it.
  virtual Expected<std::string> ReadFile(const std::string& path, std::size_t limit) = 0;

  // Writes `bytes` as the file at `path`, replacing an old one only once
  // the new one is complete; on failure the old file is untouched and the
  // fault is the system's reason ("Is a directory").
  virtual Expected<void> ReplaceFile(const std::string& path, std::string_view bytes) = 0;

  // What is there: that no two of `outputs` name the same file and none of
  // them one of `inputs`, as CheckFilesApart (io/output_paths.hpp) says.
  virtual Expected<void> CheckFilesApart(const std::vector<NamedPath>& outputs,
                                         const std::vector<NamedPath>& inputs) = 0;
};

// The disk: ReadCappedFile, ReplaceFile (io/file_replace.hpp) and
// CheckFilesApart, with every rule of theirs.
class DiskFileSystem final : public FileSystem {
 public:
  Expected<std::string> ReadFile(const std::string& path, std::size_t limit) override;
  Expected<void> ReplaceFile(const std::string& path, std::string_view bytes) override;
  Expected<void> CheckFilesApart(const std::vector<NamedPath>& outputs,
                                 const std::vector<NamedPath>& inputs) override;
};

// The disk, one for the whole process (it holds nothing).
FileSystem& DiskFiles();

// Files and directories in memory.  A path is taken as written, "." and
// ".." parts and doubled slashes resolved ("./a//b" is "a/b"); a relative
// one lies in the current directory, which is always there, and so does
// "/".  There are no links, devices, modes or limits: what needs them is a
// test of the disk.
class MemoryFileSystem final : public FileSystem {
 public:
  // Puts a file there, and the directories on its path.
  void AddFile(const std::string& path, std::string bytes);
  // Puts a directory there, and those on its path.
  void AddDirectory(const std::string& path);

  // What is there: each file's bytes by its path, and the directories.
  const std::map<std::string, std::string>& Files() const { return files_; }
  const std::set<std::string>& Directories() const { return directories_; }

  // A file that is not there, or a directory, cannot be read
  // (ReadCappedFile's faults for ENOENT and EISDIR); one larger than
  // `limit` is refused.
  Expected<std::string> ReadFile(const std::string& path, std::size_t limit) override;
  // A directory cannot be replaced (EISDIR), nor a file written into a
  // directory that is not there (ENOENT) or is a file (ENOTDIR).
  Expected<void> ReplaceFile(const std::string& path, std::string_view bytes) override;
  // The files compared by their paths; a name that cannot be written is
  // left out, as on the disk.
  Expected<void> CheckFilesApart(const std::vector<NamedPath>& outputs,
                                 const std::vector<NamedPath>& inputs) override;

 private:
  // The error of writing into the directory that holds `path`, 0 when
  // there is one.
  int ParentError(const std::string& path) const;

  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
};

}  // namespace pcb
