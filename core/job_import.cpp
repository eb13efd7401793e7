// The job from the board's design: the positions of the chosen side that
// the parts table names, moved by the offset into the field, with the
// table's attributes and the orientation from the rotation.
#include "job_import.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "csv.hpp"
#include "parts_table.hpp"
#include "position_file.hpp"

namespace pcb {

namespace {

// The field coordinate of a position: a zero offset leaves the number as it
// was read, as a typed answer is.
double Field(double position, double offset) {
  return offset == 0 ? position : position + offset;
}

std::string SideName(BoardSide side) {
  return side == BoardSide::Top ? "top" : "bottom";
}

}  // namespace

ImportRules PlacementProgram::Import() const { return {}; }

bool OrientKey(double degrees, Element& element) {
  if (degrees != 0 && degrees != 180) return false;
  element.KeyOrientation = degrees == 0 ? 0 : 1;
  return true;
}

std::optional<std::string> ReadCappedFile(const std::string& path,
                                          std::size_t limit,
                                          std::string& error) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = path + ": файл не открывается: " + std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    if (got > limit - text.size()) {
      error = path + ": файл больше " + std::to_string(limit >> 20) +
              " МиБ, такой не читается";
      return std::nullopt;
    }
    text.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get())) {
    error = path + ": файл не читается: " + std::strerror(errno);
    return std::nullopt;
  }
  return text;
}

ImportOutcome ImportJob(const ImportOptions& options,
                        const PlacementProgram& program) {
  ImportOutcome outcome;
  std::string error;
  const std::optional<std::string> positions =
      ReadCappedFile(options.PositionsFile, MaxTableFileBytes, error);
  if (!positions) outcome.Errors.push_back(error);
  const std::optional<std::string> parts =
      ReadCappedFile(options.PartsFile, MaxTableFileBytes, error);
  if (!parts) outcome.Errors.push_back(error);
  if (!outcome.Errors.empty()) return outcome;
  return ImportJobFromTexts(options, *positions, *parts, program);
}

ImportOutcome ImportJobFromTexts(const ImportOptions& options,
                                 std::string_view positions_text,
                                 std::string_view parts_text,
                                 const PlacementProgram& program) {
  ImportOutcome outcome;
  const ImportRules rules = program.Import();
  if (!rules.Orient) {
    outcome.Errors.push_back(program.Name() +
                             ": задание из файлов этой программе не читается");
    return outcome;
  }
  if (program.NamedJob()) {
    if (options.ProgramName.size() > 255)
      outcome.Errors.push_back("--name: имя программы длиннее 255 знаков");
    if (!AcceptTableCircle(options.TableCircle))
      outcome.Errors.push_back("--table-circle: " +
                               ShortestForm(options.TableCircle) +
                               " не годится (допустимо 0 < v ≤ 4)");
  }

  const PositionFile positions =
      ParsePositions(options.PositionsFile, positions_text);
  const PartsTable table =
      ParsePartsTable(options.PartsFile, parts_text, rules);
  outcome.Errors.insert(outcome.Errors.end(), positions.Errors.begin(),
                        positions.Errors.end());
  outcome.Errors.insert(outcome.Errors.end(), table.Errors.begin(),
                        table.Errors.end());
  FaultList faults(options.PositionsFile);
  if (table.MatchesPackage && !positions.HasPackage)
    faults.Add(0, "нет столбца Package, по которому " + options.PartsFile +
                      " выбирает детали");
  if (table.MatchesValue && !positions.HasValue)
    faults.Add(0, "нет столбца Val, по которому " + options.PartsFile +
                      " выбирает детали");
  // A fault in either file leaves rows out, so the count tells nothing.
  const bool counted = outcome.Errors.empty() && faults.Empty();

  PlacementJob job;
  job.BaseHole().X = options.BaseHoleX;
  job.BaseHole().Y = options.BaseHoleY;
  if (program.NamedJob()) {
    job.ProgramName = options.ProgramName;
    job.TableCircle = options.TableCircle;
  }
  int count = 0;
  std::map<std::string, int> seen;  // designator -> line
  for (const PositionRow& row : positions.Rows) {
    if (row.Side != options.Side) continue;
    const std::string ref = Shown(row.Designator) + ": ";
    const PartsRow* part = table.Find(row.Package, row.Value);
    if (!part) {
      outcome.LeftOut.push_back(options.PositionsFile + ":" +
                                std::to_string(row.Line) + ": " + ref +
                                "нет в таблице деталей, пропущена");
      continue;
    }
    const auto [earlier, first_time] = seen.emplace(row.Designator, row.Line);
    if (!first_time) {
      faults.Add(row.Line, ref + "это обозначение уже было в строке " +
                               std::to_string(earlier->second));
      continue;
    }
    ++count;
    if (count == MaxElements + 1)
      faults.Add(row.Line, ref + "деталь " + std::to_string(count) +
                               " для этой машины: в задании их не больше " +
                               std::to_string(MaxElements));
    Element element = part->Attributes;
    element.X = Field(row.X, options.OffsetX);
    element.Y = Field(row.Y, options.OffsetY);
    bool good = true;
    for (const auto& [axis, v] : {std::pair{"X", element.X}, std::pair{"Y", element.Y}}) {
      if (!InField(v)) {
        faults.Add(row.Line, ref + axis + " = " + ShortestForm(v) +
                                 " лежит вне поля 0..250");
        good = false;
      }
    }
    double angle = std::fmod(row.Rotation, 360.0);
    if (angle < 0) angle += 360;
    if (!rules.Orient(angle, element)) {
      faults.Add(row.Line, ref + "угол " + ShortestForm(row.Rotation) +
                               " не годится (допустимо " +
                               std::string(rules.Angles) + ")");
      good = false;
    }
    if (good && count <= MaxElements)
      job.Elements[static_cast<std::size_t>(count)] = element;
  }
  if (counted && count == 0 && faults.Empty())
    faults.Add(0, "ни одной детали для этой машины на стороне " +
                      SideName(options.Side));
  const std::vector<std::string> job_faults = faults.Take();
  outcome.Errors.insert(outcome.Errors.end(), job_faults.begin(),
                        job_faults.end());
  if (!outcome.Errors.empty()) return outcome;
  job.ElementCount = static_cast<std::int16_t>(count);
  outcome.Job = job;
  return outcome;
}

}  // namespace pcb
