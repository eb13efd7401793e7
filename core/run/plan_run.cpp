// The plan of a whole board: the import, the split, each job's answer file,
// control program, route picture and report, the overview and the summary.
#include "plan_run.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "board_plan.hpp"
#include "console.hpp"
#include "console_limits.hpp"
#include "control_program.hpp"
#include "cp866.hpp"
#include "csv.hpp"
#include "file_replace.hpp"
#include "graphics_screen.hpp"
#include "greedy_route.hpp"
#include "job_file.hpp"
#include "machine_import.hpp"
#include "placement_run.hpp"
#include "plan_picture.hpp"
#include "plan_summary.hpp"
#include "program_starter.hpp"
#include "report_bitmap.hpp"
#include "route_order.hpp"
#include "route_screen.hpp"
#include "shown_text.hpp"
#include "table_travel.hpp"

namespace pcb {

namespace {

constexpr const char* JobSuffixes[] = {".job", ".prg", ".svg", ".bmp"};
constexpr const char* JobFileKinds[] = {"job", "control program", "picture", "report"};

std::string InDirectory(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The job of a plan as a run would have it: the parts in the file's order,
// the control program's name numbered for a program that has one.
PlacementJob PlannedJob(const Machine& machine, const BoardOutcome& board,
                        const ImportOptions& options, const BoardJob& planned, int number) {
  std::vector<int> parts = planned.Parts;
  std::sort(parts.begin(), parts.end());
  PlacementJob job = JobOfParts(board, options, machine, parts);
  if (machine.NamedJob()) job.ProgramName += std::to_string(number);
  return job;
}

// The plan's visiting order as the job's route: the elements are the parts
// in ascending order, so a part's element number is its rank among them.
Route PlannedRoute(const PlacementJob& job, const BoardJob& planned) {
  std::vector<int> parts = planned.Parts;
  std::sort(parts.begin(), parts.end());
  Route route;
  for (std::size_t m = 0; m < planned.Parts.size(); ++m) {
    const auto at = std::lower_bound(parts.begin(), parts.end(), planned.Parts[m]);
    route.Order[m + 1] = static_cast<std::int16_t>(at - parts.begin() + 1);
  }
  route.PathLength = TableTravel(job, route.Order);
  return route;
}

// The report that the job's run writes: its route screen, drawn in memory.
std::string ReportOf(const Machine& machine, const PlacementJob& job,
                     const Route& route, const ControlProgram& control_program) {
  MemoryScreen screen;
  MemoryConsole console;
  RecordingStarter starter;
  DrawRouteScreen(machine, screen, console, starter, job, route, control_program);
  const ReportBytes bytes = EncodeReportBitmap(screen);
  return std::string(bytes.begin(), bytes.end());
}

// The four files of one job, in the order of PlanFiles.
std::vector<std::string> JobFileTexts(const Machine& machine, const PlacementJob& job,
                                      const Route& route, ProgramFormat format) {
  ControlProgram control_program;
  RouteOrder order = route.Order;
  machine.BuildControlProgram(job, order, control_program);
  const double greedy_travel = TableTravel(job, PlanGreedyRoute(job).Order);
  return {SavedJob(machine, job), ProgramFileText(control_program, format),
          RunPicture(machine, job, route, true, greedy_travel),
          ReportOf(machine, job, route, control_program)};
}

// "деталь", "детали", "деталей" for a count.
std::string PartsWord(std::size_t n) {
  const std::size_t last = n % 10, tens = n % 100;
  if (last == 1 && tens != 11) return "деталь";
  if (last >= 2 && last <= 4 && (tens < 12 || tens > 14)) return "детали";
  return "деталей";
}

// The parts that need the board turned: not in this plan, so the operator
// is told how many there are and which turn takes them (UTF-8), the
// designators wrapped within the console's width.
std::string TurnedPartsText(const ImportedBoard& board) {
  std::map<std::vector<int>, std::vector<std::string>> by_turns;
  std::size_t count = 0;
  for (const LeftOutPart& part : board.LeftOut)
    if (part.Reason == LeftOutReason::AngleOfAnotherTurn) {
      by_turns[part.Turns].push_back(Shown(part.Designator));
      ++count;
    }
  if (count == 0) return {};
  std::string text = "Не в плане, нужен другой поворот платы: " + std::to_string(count) +
                     " " + PartsWord(count) + "\n";
  for (const auto& [turns, designators] : by_turns) {
    std::string line = "    ";
    line += TurnsText(turns);
    line += ":";
    for (const std::string& designator : designators) {
      if (Cp(line).size() + 1 + Cp(designator).size() > ConsoleColumns - 1) {
        text += line + "\n";
        line = "       ";
      }
      line += " " + designator;
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace

std::vector<NamedPath> PlanFiles(const std::string& directory,
                                 const std::string& name, int jobs) {
  std::vector<NamedPath> files;
  for (int k = 1; k <= jobs; ++k)
    for (const char* suffix : JobSuffixes)
      files.push_back({"--plan", InDirectory(directory, name + "-" + std::to_string(k) + suffix)});
  files.push_back({"--plan", InDirectory(directory, name + "-plan.svg")});
  return files;
}

std::string PlanName(const Machine& machine,
                     const ImportOptions& options) {
  if (!machine.NamedJob())
    return std::filesystem::path(options.PositionsFile).stem().string();
  std::string name = Cp866ToUtf8(options.ProgramName);
  for (char& c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return name;
}

int RunBoardPlan(Machine& machine, const RunOptions& options,
                 Console& console, std::ostream& errors,
                 std::ostream* failures) {
  const ImportOptions& import = *options.Import;
  const std::string& directory = *options.PlanDirectory;
  const auto refuse = [&](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) errors << line << '\n';
    errors << machine.Name() << ": плата не импортирована\n";
    return 2;
  };

  // The board, checked as a job's parts are but for their count.
  machine.StartUp();
  const BoardOutcome board = ImportBoard(import, machine);
  if (!board.Board) return refuse(board.Errors);
  std::vector<Element> parts;
  std::vector<std::string> designators;
  for (const ImportedPart& part : board.Board->Parts) {
    parts.push_back(part.Element);
    designators.push_back(part.Designator);
  }
  const int jobs = PlanJobCount(static_cast<int>(parts.size()));

  // The names: each job's control program name must come back whole from a
  // typed line, and no file of the plan may be another one or an input.
  const std::string name = PlanName(machine, import);
  if (machine.NamedJob() &&
      (import.ProgramName.empty() ||
       import.ProgramName.size() + std::to_string(jobs).size() > MaxInputLine))
    return refuse({"--name: для --plan нужно непустое имя, которое с номером задания "
                   "не длиннее " + std::to_string(MaxInputLine) + " знаков"});
  const std::vector<NamedPath> files = PlanFiles(directory, name, jobs);
  if (const std::string clash = SameFileFault(files, RunInputs(options)); !clash.empty())
    return refuse({clash});
  for (const std::string& line : board.Notes) errors << line << '\n';

  const BoardPlan plan = PlanBoard(board.BaseHole, parts);
  bool kept = true;
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    NameFailure(console, failures,
                "Cannot create plan directory " + directory + ": " + error.message());
    kept = false;
  } else {
    const auto keep = [&](const char* what, const std::string& path, const std::string& bytes) {
      console.Flush();
      const std::string failure = ReplaceFile(path, bytes);
      if (failure.empty()) return;
      NameWriteFailure(console, failures, what, path, failure);
      kept = false;
    };
    for (int k = 1; k <= jobs; ++k) {
      const BoardJob& planned = plan.Jobs[static_cast<std::size_t>(k - 1)];
      const PlacementJob job = PlannedJob(machine, board, import, planned, k);
      const std::vector<std::string> texts =
          JobFileTexts(machine, job, PlannedRoute(job, planned), options.Format);
      for (std::size_t f = 0; f < texts.size(); ++f)
        keep(JobFileKinds[f], files[static_cast<std::size_t>(k - 1) * 4 + f].Path, texts[f]);
    }
    PlanPictureInput overview;
    overview.Program = machine.Name();
    overview.BoardName = name;
    overview.BaseHole = &board.BaseHole;
    overview.Parts = &parts;
    overview.Plan = &plan;
    overview.Designators = designators;
    keep("plan picture", files.back().Path, RenderPlanPicture(overview));
  }

  // The summary: the jobs, the totals against the plain split, the parts of
  // another turn, and how each job is run.
  PlanSummaryInput summary;
  summary.Plan = &plan;
  summary.PlainTravel = PlanPlainSplit(board.BaseHole, parts).Travel;
  summary.Designators = designators;
  summary.Program = machine.Name();
  for (int k = 0; k < jobs; ++k)
    summary.JobFiles.push_back(files[static_cast<std::size_t>(k) * 4].Path);
  console.Write(PlanSummaryText(summary));
  console.Write(Cp(TurnedPartsText(*board.Board)));
  console.Flush();
  return kept ? 0 : 1;
}

}  // namespace pcb
