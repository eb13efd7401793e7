// Writes the route picture of a job on standard output: the job is read as
// the answers of a run on standard input, and the greedy route is planned.
//   make_route_picture MACHINE < ANSWERS > PICTURE.svg   (a machine of machines.txt)
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "io/console.hpp"
#include "machine/correction_loop.hpp"
#include "machine/dialogue.hpp"
#include "model/route_order.hpp"
#include "picture/route_picture.hpp"
#include "route/greedy_route.hpp"
#include "route/table_travel.hpp"
#include "run/placement_run.hpp"
#include "run/route_listing.hpp"
#include "suite/machine_list.hpp"

namespace {

// Base hole, the elements in route order, base hole: the larger of the two
// differences per move.
double Travel(const pcb::PlacementJob& job, const pcb::RouteOrder& order) {
  double travel = 0;
  const pcb::Element* from = &job.BaseHole();
  for (int k = 1; k <= job.Count() + 1; ++k) {
    int e = k <= job.Count() ? order[static_cast<std::size_t>(k)] : 0;
    if (e < 0 || e > job.Count()) e = 0;
    const pcb::Element& to = job.Elements[static_cast<std::size_t>(e)];
    travel += std::fmax(std::fabs(to.X - from->X), std::fabs(to.Y - from->Y));
    from = &to;
  }
  return travel;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = argc == 2 ? argv[1] : "";
  const pcb::ListedMachine* listed = pcb::FindListedMachine(name);
  if (!listed) {
    std::fprintf(stderr,
                 "usage: make_route_picture MACHINE < ANSWERS   (MACHINE of machines.txt)\n");
    return 2;
  }
  const std::unique_ptr<pcb::Machine> program = listed->Make();
  std::string answers(std::istreambuf_iterator<char>(std::cin), {});
  pcb::MemoryConsole console(answers);
  pcb::ConsoleDialog dialog(console);
  pcb::PlacementJob job;
  program->StartUp();
  try {
    program->AskJob(dialog, job);
    pcb::RunCorrectionLoop(*program, dialog, job);
  } catch (const pcb::InputEnded&) {
    std::fprintf(stderr, "make_route_picture: the answers end before the job does\n");
    return 1;
  }
  const pcb::Route route = pcb::OptimizeRoute(job, console);

  pcb::RoutePictureInput input;
  input.Program = name;
  if (program->NamedJob()) input.JobName = job.ProgramName;
  input.Marks = program->PictureMarks();
  input.Job = &job;
  input.Order = route.Order;
  input.RouteName = "greedy";
  input.Travel = Travel(job, route.Order);
  std::cout << pcb::RenderRoutePicture(input);
  return std::cout.good() ? 0 : 1;
}
