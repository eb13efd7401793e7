// One planning run from start-up to exit: the phases that the three
// machines share, in their fixed order, and the route picture of a run.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "machine/dialogue.hpp"
#include "machine/machine.hpp"
#include "model/job.hpp"
#include "model/route_order.hpp"
#include "model/run_options.hpp"

namespace pcb {

// What a run takes besides its options, as the command has prepared it.
struct RunSources {
  // A job read from the board's design: the dialogue is left out and the
  // run goes on from the parameter table.
  const PlacementJob* Imported = nullptr;
  // Where the dialogue's answers come from instead of the console.
  AnswerSource* Answers = nullptr;
  // Where a file that cannot be written is named besides the console.
  std::ostream* Failures = nullptr;
};

// One planning run from start-up to exit; returns the exit status.  The
// answers of `sources.Answers` that end at a fault of theirs end the run
// with InputEnded, for the caller to name the fault.
[[nodiscard]] int RunPlacement(Machine& machine, Console& console, GraphicsScreen& screen,
                               ProgramStarter& starter, const RunOptions& options = {},
                               const RunSources& sources = {});

// The route picture (--picture) of a run's final job and route: with the
// shortest route its travel and the greedy walk's, else the greedy walk's.
std::string RunPicture(const Machine& machine, const PlacementJob& job, const Route& route,
                       bool shortest, double greedy_travel);

}  // namespace pcb
