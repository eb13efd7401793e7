// The plan of a whole board: the import, the split, each job's answer file,
// control program, route picture, report and set-up sheet, the overview and
// the board's sheet written as one into the plan directory, the summary.
#include "run/plan_run.hpp"

#include <algorithm>
#include <filesystem>

#include "io/console.hpp"
#include "io/directory_replace.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "io/report_bitmap.hpp"
#include "machine/job_file.hpp"
#include "machine/machine_import.hpp"
#include "machine/route_screen.hpp"
#include "model/control_program.hpp"
#include "model/route_order.hpp"
#include "picture/plan_picture.hpp"
#include "plan/board_plan.hpp"
#include "plan/plan_bound.hpp"
#include "plan/plan_bound_gap.hpp"
#include "plan/plan_summary.hpp"
#include "plan/setup_sheet.hpp"
#include "route/greedy_route.hpp"
#include "route/table_travel.hpp"
#include "run/other_turn.hpp"
#include "run/placement_run.hpp"
#include "run/plan_files.hpp"
#include "run/write_failure.hpp"
#include "text/console_limits.hpp"
#include "text/cp866.hpp"
#include "text/shown_text.hpp"
#include "text/wrapped_text.hpp"

namespace pcb {

namespace {

// The parts of a planned job in ascending order: the order of its elements.
std::vector<int> ElementOrder(const BoardJob& planned) {
  std::vector<int> parts = planned.Parts;
  std::sort(parts.begin(), parts.end());
  return parts;
}

// The job of a plan as a run would have it: the parts in the file's order
// (`elements`, ElementOrder), the control program's name numbered for a
// program that has one.
PlacementJob PlannedJob(const Machine& machine, const BoardImport& board,
                        const ImportOptions& options, const std::vector<int>& elements,
                        int number) {
  PlacementJob job = JobOfParts(board, options, machine, elements);
  if (machine.NamedJob()) job.ProgramName += std::to_string(number);
  return job;
}

// The plan's visiting order as the job's route: a part's element number is
// its rank among `elements`.
Route PlannedRoute(const PlacementJob& job, const BoardJob& planned,
                   const std::vector<int>& elements) {
  Route route;
  for (std::size_t m = 0; m < planned.Parts.size(); ++m) {
    const auto at = std::lower_bound(elements.begin(), elements.end(), planned.Parts[m]);
    route.Order[m + 1] = static_cast<std::int16_t>(at - elements.begin() + 1);
  }
  route.PathLength = TableTravel(job, route.Order);
  return route;
}

// The report that the job's run writes: its route screen, drawn in memory.
std::string ReportOf(const Machine& machine, const PlacementJob& job, const Route& route,
                     const ControlProgram& control_program) {
  MemoryScreen screen;
  MemoryConsole console;
  RecordingStarter starter;
  // A screen in memory always opens.
  static_cast<void>(
      DrawRouteScreen(machine, screen, console, starter, job, route, control_program));
  const ReportBytes bytes = EncodeReportBitmap(screen);
  return std::string(bytes.begin(), bytes.end());
}

// The texts of a job's files but its set-up sheet.
struct JobTexts {
  std::string Job, Program, Picture, Report;
};

JobTexts JobFileTexts(const Machine& machine, const PlacementJob& job, const Route& route,
                      ProgramFormat format) {
  ControlProgram control_program;
  RouteOrder order = route.Order;
  machine.BuildControlProgram(job, order, control_program);
  const double greedy_travel = TableTravel(job, PlanGreedyRoute(job).Order);
  return {SavedJob(machine, job), ProgramFileText(control_program, format),
          RunPicture(machine, job, route, true, greedy_travel),
          ReportOf(machine, job, route, control_program)};
}

// A board's plan as the run writes it: the board, its parts with their
// designators, the split into jobs, the plan's NAME and its files.
struct BoardPlanRun {
  BoardImport Board;
  std::vector<Element> Parts;
  std::vector<std::string> Designators;
  std::string Name;
  PlanFileSet Files;
  BoardPlan Plan;
  ShownGap Gap;  // the plan's travel beside its lower bound
};

// The board imported by --import's rules but for the count, and the plan's
// names checked: each job's control program name must come back whole from
// a typed line, and no file of the plan may be another one or an input.
// Its faults when the board cannot be planned.
Expected<void> PrepareBoard(Machine& machine, const RunOptions& options, BoardPlanRun& run) {
  const ImportOptions& import = *options.Import;
  Expected<BoardImport> board = ImportBoard(import, machine);
  if (!board) return board.Faults();
  run.Board = *std::move(board);
  const std::size_t count = run.Board.Board.Parts.size();
  if (count > static_cast<std::size_t>(MaxPlanParts))
    return Fault{"деталей для этой машины " + std::to_string(count) +
                     ", а в один план их берётся не больше " + std::to_string(MaxPlanParts) + " (" +
                     std::to_string(PlanJobCount(MaxPlanParts)) +
                     " заданий): разделите плату на части",
                 Shown(import.PositionsFile, ShownWhole), 0};
  for (const ImportedPart& part : run.Board.Board.Parts) {
    run.Parts.push_back(part.Element);
    run.Designators.push_back(part.Designator);
  }
  const int jobs = PlanJobCount(static_cast<int>(run.Parts.size()));
  run.Name = PlanName(machine, import);
  if (machine.NamedJob() &&
      (import.ProgramName.empty() ||
       import.ProgramName.size() + std::to_string(jobs).size() > MaxInputLine))
    return Failure("--name: для --plan нужно непустое имя, которое с номером задания не длиннее " +
                   std::to_string(MaxInputLine) + " знаков");
  run.Files = PlanFiles(*options.PlanDirectory, run.Name, jobs);
  const std::vector<NamedPath> inputs = RunInputs(options);
  if (Expected<void> apart = CheckFilesApart(run.Files.Outputs(), inputs); !apart) return apart;
  // The plan directory is replaced whole: no input may lie in it.
  return CheckInputsOutside(inputs, {"--plan", *options.PlanDirectory});
}

// What the set-up sheets say of the board.
SheetBoard SheetBoardOf(const Machine& machine, const ImportOptions& import,
                        const BoardPlanRun& run) {
  SheetBoard board;
  board.Name = run.Name;
  board.PositionsFile = std::filesystem::path(import.PositionsFile).filename().string();
  board.Machine = machine.Name();
  board.Side = import.Side;
  board.Rotate = import.Rotate;
  board.BaseHoleX = run.Board.BaseHole.X;
  board.BaseHoleY = run.Board.BaseHole.Y;
  board.OffsetX = import.OffsetX;
  board.OffsetY = import.OffsetY;
  board.Panel = import.Panel;
  board.SkippedCopies = import.SkippedCopies;
  board.Columns = machine.Data().Setup;
  return board;
}

// Job k of the plan as its sheet has it: its parts in visiting order.
SheetJob SheetJobOf(const BoardPlanRun& run, const PlacementJob& job, std::size_t k) {
  SheetJob sheet;
  sheet.Number = static_cast<int>(k + 1);
  sheet.ProgramName = Cp866ToUtf8(job.ProgramName);
  sheet.JobFile = run.Files.Jobs[k].Job.Name;
  for (const int index : run.Plan.Jobs[k].Parts) {
    const ImportedPart& part = run.Board.Board.Parts.at(static_cast<std::size_t>(index));
    sheet.Parts.push_back({part.Designator, part.Value, part.Package, part.Element});
  }
  return sheet;
}

// The overview's input: every part of the board, each job's route, the
// parts of another turn and those left out.
PlanPictureInput OverviewOf(const Machine& machine, const BoardPlanRun& run) {
  PlanPictureInput overview;
  overview.Program = machine.Name();
  overview.BoardName = run.Name;
  overview.BaseHole = &run.Board.BaseHole;
  overview.Parts = &run.Parts;
  overview.Plan = &run.Plan;
  overview.Designators = run.Designators;
  overview.Gap = run.Gap;
  for (const LeftOutPart& part : run.Board.Board.LeftOut) {
    OverviewPart other;
    other.Place.X = part.X;
    other.Place.Y = part.Y;
    other.Designator = part.Designator;
    other.Kind = part.Reason == LeftOutReason::AngleOfAnotherTurn ? OverviewPartKind::OtherTurn
                                                                  : OverviewPartKind::LeftOut;
    overview.OtherParts.push_back(std::move(other));
  }
  return overview;
}

// The plan directory taken for the plan: the place locked, and its old
// content judged (CheckOldContent); or the faults that keep the plan from
// being written there.
Expected<void> TakePlanDirectory(DirectoryReplacement& place, const BoardPlanRun& run,
                                 const std::string& directory, Console& console) {
  const std::string shown = Shown(directory, ShownWhole);
  const Expected<void> opened = place.Open([&] {
    console.WriteLine(Cp("Каталог " + shown + " пишет другой прогон: ждём, пока он закончит."));
    console.Flush();
  });
  if (!opened)
    return Failure("Cannot create plan directory " + shown + ": " + opened.Faults().front().What);
  const Expected<OldContent> old = place.ReadOld();
  if (!old)
    return Failure("Cannot write plan directory " + shown + ": " + old.Faults().front().What);
  return CheckOldContent(*old, run.Files, directory);
}

// Every job's files and the overview, written into a new directory that
// then takes the place of the plan directory as one; or the faults that
// keep it (a file that cannot be written, an old entry that may not be
// replaced), and then nothing is put in place.
Expected<void> WritePlanFiles(const Machine& machine, const RunOptions& options,
                              const BoardPlanRun& run, Console& console, std::ostream& errors) {
  const std::string& directory = *options.PlanDirectory;
  const std::string shown = Shown(directory, ShownWhole);
  const auto in_directory = [&](const Expected<void>& step) -> Expected<void> {
    if (step) return step;
    return Failure("Cannot write plan directory " + shown + ": " + step.Faults().front().What);
  };
  DirectoryReplacement place(directory);
  if (Expected<void> taken = TakePlanDirectory(place, run, directory, console); !taken)
    return taken;
  std::vector<std::string> names;
  for (const PlanFile* file : run.Files.All()) names.push_back(file->Name);
  if (Expected<void> started = in_directory(place.Start(names)); !started) return started;
  // Each file into the new directory, the first that fails ends the plan.
  const auto keep = [&](const PlanFile& file, const std::string& bytes) -> Expected<void> {
    console.Flush();
    const Expected<void> written = place.Write(file.Name, bytes);
    if (written) return written;
    return WriteFailure(file.Kind, file.Path, written.Faults().front());
  };
  SheetBoard sheet_board = SheetBoardOf(machine, *options.Import, run);
  std::vector<SheetJob> sheets;
  for (std::size_t k = 0; k < run.Plan.Jobs.size(); ++k) {
    const BoardJob& planned = run.Plan.Jobs[k];
    const std::vector<int> elements = ElementOrder(planned);
    const PlacementJob job =
        PlannedJob(machine, run.Board, *options.Import, elements, static_cast<int>(k + 1));
    const JobTexts texts =
        JobFileTexts(machine, job, PlannedRoute(job, planned, elements), options.Format);
    sheets.push_back(SheetJobOf(run, job, k));
    const SetupSheet sheet =
        JobSetupSheet(sheet_board, sheets.back(), static_cast<int>(run.Plan.Jobs.size()));
    for (const std::string& warning : sheet.Warnings)
      errors << machine.Name() << ": задание " << k + 1 << ": " << warning << '\n';
    const JobFileSet& files = run.Files.Jobs[k];
    for (const auto& [file, bytes] :
         {std::pair{&files.Job, &texts.Job}, std::pair{&files.Program, &texts.Program},
          std::pair{&files.Picture, &texts.Picture}, std::pair{&files.Report, &texts.Report},
          std::pair{&files.SetupSheet, &sheet.Text}})
      if (Expected<void> kept = keep(*file, *bytes); !kept) return kept;
  }
  if (Expected<void> kept = keep(run.Files.Overview, RenderPlanPicture(OverviewOf(machine, run)));
      !kept)
    return kept;
  sheet_board.Gap = run.Gap;
  if (Expected<void> kept = keep(run.Files.SetupSheet, BoardSetupSheet(sheet_board, sheets)); !kept)
    return kept;
  return in_directory(place.Commit());
}

// The summary: the jobs, the totals against the plain split, how each job
// is run, and the parts of another turn (code page 866).
std::string PlanSummary(const Machine& machine, const RunOptions& options,
                        const BoardPlanRun& run) {
  PlanSummaryInput summary;
  summary.Plan = &run.Plan;
  summary.PlainTravel = PlanPlainSplit(run.Board.BaseHole, run.Parts).Travel;
  summary.Designators = run.Designators;
  summary.Gap = run.Gap;
  summary.Program = options.StartedAs.empty() ? machine.Name() : options.StartedAs;
  summary.SheetFiles.push_back(run.Files.SetupSheet.Path);
  for (const JobFileSet& files : run.Files.Jobs) {
    summary.JobFiles.push_back(files.Job.Path);
    summary.SheetFiles.push_back(files.SetupSheet.Path);
  }
  const ImportOptions& import = *options.Import;
  const std::string skipped =
      import.Panel && !import.SkippedCopies.empty()
          ? Wrapped("Брак: " + SkippedCopiesText(import.SkippedCopies), ConsoleColumns - 1, 4)
          : "";
  return PlanSummaryText(summary) + Cp(skipped) +
         Cp(OtherTurnText(summary.Program, machine, options, run.Board.Board));
}

}  // namespace

int RunBoardPlan(Machine& machine, const RunOptions& options, Console& console,
                 std::ostream& errors, std::ostream* failures) {
  machine.StartUp();
  BoardPlanRun run;
  if (const Expected<void> prepared = PrepareBoard(machine, options, run); !prepared) {
    for (const std::string& line : prepared.Messages()) errors << line << '\n';
    errors << machine.Name() << ": плата не импортирована\n";
    return 2;
  }
  for (const std::string& line : run.Board.PlanNotes) errors << line << '\n';
  run.Plan = PlanBoard(run.Board.BaseHole, run.Parts);
  run.Gap = PlanShownGap(run.Plan.Travel,
                         PlanLowerBound(run.Board.BaseHole, run.Parts, run.Plan,
                                        PlanBoundWork(static_cast<int>(run.Parts.size()))));
  if (const Expected<void> written = WritePlanFiles(machine, options, run, console, errors);
      !written) {
    for (const Fault& fault : written.Faults()) NameFailure(console, failures, fault);
    console.WriteLine(Cp("План не записан: каталог " + Shown(*options.PlanDirectory, ShownWhole) +
                         " оставлен как был."));
    console.Flush();
    return 1;
  }
  console.WriteUnbroken(PlanSummary(machine, options, run));
  console.Flush();
  return 0;
}

}  // namespace pcb
