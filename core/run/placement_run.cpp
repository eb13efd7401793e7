// The run from start-up to exit: the dialogue or an imported job, the
// correction loop, the route, the listing, the files, the screen, the report.
#include "run/placement_run.hpp"

#include "io/console.hpp"
#include "io/file_replace.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "machine/correction_loop.hpp"
#include "machine/job_file.hpp"
#include "machine/route_screen.hpp"
#include "model/control_program.hpp"
#include "model/route_order.hpp"
#include "picture/route_picture.hpp"
#include "route/greedy_route.hpp"
#include "route/shortest_route.hpp"
#include "route/table_travel.hpp"
#include "run/report_save.hpp"
#include "run/route_listing.hpp"
#include "run/write_failure.hpp"
#include "text/cp866.hpp"

namespace pcb {

std::string RunPicture(const Machine& machine, const PlacementJob& job, const Route& route,
                       bool shortest, double greedy_travel) {
  RoutePictureInput picture;
  picture.Program = machine.Name();
  if (machine.NamedJob()) picture.JobName = job.ProgramName;
  picture.Marks = machine.PictureMarks();
  picture.Job = &job;
  picture.Order = route.Order;
  picture.RouteName = shortest ? "shortest" : "greedy";
  picture.Travel = shortest ? route.PathLength : greedy_travel;
  if (shortest) picture.GreedyTravel = greedy_travel;
  return RenderRoutePicture(picture);
}

namespace {

// Keeps one of the files the options ask for, or gives the fault that
// names it with the reason.
Expected<void> KeepFile(Console& console, std::string_view what, const std::string& path,
                        std::string_view bytes) {
  // What the console holds comes first where the file is the console's
  // own output (/dev/stdout).
  console.Flush();
  const Expected<void> written = ReplaceFile(path, bytes);
  if (written) return written;
  return WriteFailure(what, path, written.Faults().front());
}

}  // namespace

int RunPlacement(Machine& machine, Console& console, GraphicsScreen& screen,
                 ProgramStarter& starter, const RunOptions& options, const RunSources& sources) {
  machine.StartUp();
  console.Flush();
  starter.Start(OutsideProgram);
  console.ClearScreen();

  PlacementJob job;
  ConsoleDialog dialog(console, sources.Answers);
  try {
    AskFinalJob(machine, dialog, job, sources.Imported);
  } catch (const InputEnded&) {
    // The answers of a job file end only at a fault of the file, which the
    // command names.
    if (sources.Answers != nullptr) throw;
    if (console.Column() != 0) console.EndLine();
    console.WriteLine(Cp("Ввод закончился, задание введено не полностью."));
    console.Flush();
    return 1;
  }

  // The files of the options are written as soon as what they hold is
  // final; one that fails is named and leaves the run going, and the run
  // ends with 1.
  bool kept = true;
  const auto keep = [&](const Expected<void>& file) {
    if (file) return;
    NameFailure(console, sources.Failures, file.Faults().front());
    kept = false;
  };
  if (options.SaveJobFile)
    keep(KeepFile(console, "job", *options.SaveJobFile, SavedJob(machine, job)));

  // The shortest route's length is its travel from the base hole and back;
  // the greedy walk's, as ever, its length from the field's origin.
  const bool shortest = options.Route == RouteChoice::Shortest;
  const Route greedy = PlanGreedyRoute(job);
  Route route = shortest ? PlanShortestRoute(job) : greedy;
  PrintRouteOrder(route, job.Count(), console);
  ControlProgram control_program;
  machine.BuildControlProgram(job, route.Order, control_program);
  PrintControlProgram(control_program, route.PathLength, console);
  const double greedy_travel = TableTravel(job, greedy.Order);
  if (shortest) console.WriteLine(RouteComparisonLine(greedy_travel, route.PathLength));
  if (options.ProgramFile)
    keep(KeepFile(console, "control program", *options.ProgramFile,
                  ProgramFileText(control_program, options.Format)));
  if (options.PictureFile)
    keep(KeepFile(console, "picture", *options.PictureFile,
                  RunPicture(machine, job, route, shortest, greedy_travel)));
  PauseAfterListing(console);

  const int failed = kept ? 0 : 1;
  if (const Expected<void> drawn =
          DrawRouteScreen(machine, screen, console, starter, job, route, control_program);
      !drawn) {
    console.WriteLine(Cp("Graphics error:" + drawn.Faults().front().What));
    console.Flush();
    return failed;
  }
  const int status = SaveReportBitmap(screen, console, machine.ReportFileName(),
                                      machine.CompletionMessage(), sources.Failures);
  return status != 0 ? status : failed;
}

}  // namespace pcb
