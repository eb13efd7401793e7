// Which file a name stands for, and the check that a run's outputs are
// different files.
#include "io/output_paths.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "io/path_walk.hpp"
#include "text/shown_text.hpp"

namespace pcb {

namespace {

// A file as the check compares it.
struct FileIdentity {
  std::string Canonical;  // the absolute path, links and dots resolved
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
};

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.Exists && b.Exists) return a.Device == b.Device && a.Inode == b.Inode;
  return a.Canonical == b.Canonical;
}

std::string CanonicalPath(const std::string& path) {
  std::error_code error;
  // Links are resolved before "..": "link/../x" is beside the link's target.
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  return (error ? absolute.lexically_normal() : canonical).string();
}

// The file that `path` stands for; nothing for a device or a pipe, and for
// a name that cannot be written at all (writing it fails on its own).
std::optional<FileIdentity> Identify(const std::string& path, bool output) {
  std::string file = path;
  if (output) {
    const WriteTarget target = FindWriteTarget(path);
    if (target.Error != 0 || target.Through) return std::nullopt;
    file = target.Path;
  }
  FileIdentity identity;
  struct stat status {};
  if (stat(file.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    identity.Exists = true;
    identity.Device = status.st_dev;
    identity.Inode = status.st_ino;
  }
  identity.Canonical = CanonicalPath(file);
  return identity;
}

Fault SameFileFault(const NamedPath& first, const NamedPath& second) {
  return Failure("«" + Shown(first.Path, ShownWhole) + "» (" + first.What + ") и «" +
                 Shown(second.Path, ShownWhole) + "» (" + second.What + ") — один и тот же файл");
}

}  // namespace

Expected<void> CheckFilesApart(const std::vector<NamedPath>& outputs,
                               const std::vector<NamedPath>& inputs) {
  std::vector<std::pair<const NamedPath*, FileIdentity>> seen;
  for (const NamedPath& input : inputs)
    if (auto identity = Identify(input.Path, false)) seen.emplace_back(&input, *identity);
  const std::size_t input_count = seen.size();
  for (const NamedPath& output : outputs) {
    const std::optional<FileIdentity> identity = Identify(output.Path, true);
    if (!identity) continue;
    for (std::size_t i = 0; i < seen.size(); ++i)
      if (SameFile(seen[i].second, *identity))
        return i < input_count ? SameFileFault(output, *seen[i].first)
                               : SameFileFault(*seen[i].first, output);
    seen.emplace_back(&output, *identity);
  }
  return {};
}

Expected<void> CheckInputsOutside(const std::vector<NamedPath>& inputs,
                                  const NamedPath& directory) {
  std::error_code error;
  const std::filesystem::path place = std::filesystem::canonical(directory.Path, error);
  if (error) return {};
  for (const NamedPath& input : inputs) {
    const std::filesystem::path file = std::filesystem::canonical(input.Path, error);
    if (error) continue;
    const auto [in, rest] = std::mismatch(place.begin(), place.end(), file.begin(), file.end());
    if (in == place.end() && rest != file.end())
      return Failure("«" + Shown(input.Path, ShownWhole) + "» (" + input.What +
                     ") лежит в каталоге «" + Shown(directory.Path, ShownWhole) + "» (" +
                     directory.What + "), который план заменяет целиком");
  }
  return {};
}

std::vector<NamedPath> RunOutputs(const RunOptions& options, const std::string& report_file) {
  std::vector<NamedPath> outputs;
  if (options.SaveJobFile) outputs.push_back({"--save-job", *options.SaveJobFile});
  if (options.ProgramFile) outputs.push_back({"--program", *options.ProgramFile});
  if (options.PictureFile) outputs.push_back({"--picture", *options.PictureFile});
  outputs.push_back({"отчёт", report_file});
  return outputs;
}

std::vector<NamedPath> RunInputs(const RunOptions& options) {
  std::vector<NamedPath> inputs;
  if (options.Import) {
    inputs.push_back({"--import", options.Import->PositionsFile});
    inputs.push_back({"--parts", options.Import->PartsFile});
  }
  if (options.JobFile) inputs.push_back({"--job", *options.JobFile});
  return inputs;
}

}  // namespace pcb
