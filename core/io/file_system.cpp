// The disk behind the run's interface of files, over the safe functions of
// io, and its twin in memory with the disk's faults.
#include "io/file_system.hpp"

#include <cerrno>
#include <filesystem>

#include "io/file_replace.hpp"
#include "io/system_fault.hpp"
#include "text/text_file.hpp"

namespace pcb {

Expected<std::string> DiskFileSystem::ReadFile(const std::string& path, std::size_t limit) {
  return ReadCappedFile(path, limit);
}

Expected<void> DiskFileSystem::ReplaceFile(const std::string& path, std::string_view bytes) {
  return pcb::ReplaceFile(path, bytes);
}

Expected<void> DiskFileSystem::CheckFilesApart(const std::vector<NamedPath>& outputs,
                                               const std::vector<NamedPath>& inputs) {
  return pcb::CheckFilesApart(outputs, inputs);
}

FileSystem& DiskFiles() {
  static DiskFileSystem disk;
  return disk;
}

namespace {

// The path as the twin keys it: "." and ".." resolved, no trailing "/"
// (but for "/" itself); "" for the current directory.
std::string Normal(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  if (normal == ".") return "";
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// The directory that holds a normal path: "" (the current one) or a path.
std::string ParentOf(const std::string& normal) {
  const std::size_t slash = normal.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : normal.substr(0, slash);
}

}  // namespace

void MemoryFileSystem::AddDirectory(const std::string& path) {
  for (std::string directory = Normal(path); !directory.empty() && directory != "/";
       directory = ParentOf(directory))
    directories_.insert(directory);
}

void MemoryFileSystem::AddFile(const std::string& path, std::string bytes) {
  const std::string file = Normal(path);
  AddDirectory(ParentOf(file));
  files_[file] = std::move(bytes);
}

int MemoryFileSystem::ParentError(const std::string& path) const {
  const std::string parent = ParentOf(path);
  if (parent.empty() || parent == "/" || directories_.contains(parent)) return 0;
  // A file on the way, or nothing.
  for (std::string up = parent; !up.empty() && up != "/"; up = ParentOf(up))
    if (files_.contains(up)) return ENOTDIR;
  return ENOENT;
}

Expected<std::string> MemoryFileSystem::ReadFile(const std::string& path, std::size_t limit) {
  const std::string file = Normal(path);
  if (directories_.contains(file) || file.empty() || file == "/") return NotReadFault(path, EISDIR);
  if (const int error = ParentError(file); error != 0) return NotOpenedFault(path, error);
  const auto found = files_.find(file);
  if (found == files_.end()) return NotOpenedFault(path, ENOENT);
  if (found->second.size() > limit) return TooLargeFault(path, limit);
  return found->second;
}

Expected<void> MemoryFileSystem::ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::string file = Normal(path);
  if (directories_.contains(file) || file.empty() || file == "/") return SystemFault(EISDIR);
  if (const int error = ParentError(file); error != 0) return SystemFault(error);
  files_[file] = std::string(bytes);
  return {};
}

Expected<void> MemoryFileSystem::CheckFilesApart(const std::vector<NamedPath>& outputs,
                                                 const std::vector<NamedPath>& inputs) {
  return pcb::CheckFilesApart(
      outputs, inputs, [this](const std::string& path, bool output) -> std::optional<FileIdentity> {
        const std::string file = Normal(path);
        if (output && (directories_.contains(file) || ParentError(file) != 0)) return std::nullopt;
        return FileIdentity{file};
      });
}

}  // namespace pcb
