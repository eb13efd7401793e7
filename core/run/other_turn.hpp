// The parts of a board that the machine places only with the board turned:
// what the plan's summary says of them, and the one command that plans them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/board_import.hpp"
#include "machine/machine.hpp"
#include "model/run_options.hpp"
#include "text/expected.hpp"

namespace pcb {

// The plan of the parts of `board` left out for their angle, made from the
// plan's `options` by `machine`'s import rules; nothing when there are none.
// Its options: the board turned by a turn (--rotate) as a whole, with its
// base hole (the same hole, as it lies then), a panel's copies turned with
// it and keeping their numbers, an --offset that brings those parts and
// the base hole into the field, another plan directory, and for a machine
// with named programs another name (NAME-R90-), so that no program of it
// takes a name of the first plan's; everything else as in `options`.  Each
// turn that takes all of the parts is tried, the first whose import takes
// exactly those parts is kept; where none does, why the first turn does
// not (one line, UTF-8: the base hole cannot serve them, or the plan would
// be refused for another reason).
std::optional<Expected<RunOptions>> PlanOtherTurn(const Machine& machine, const RunOptions& options,
                                                  const ImportedBoard& board);

// The command that runs the options, as a shell reads it (UTF-8), starting
// the program as `program`: lines within the console's width where the
// words allow, joined by " \\".
std::string PlanCommand(const std::string& program, const Machine& machine,
                        const RunOptions& options);

// What the summary says of the parts of another turn (UTF-8, lines within
// the console's 80 columns but for the command): how many there are, with
// their turns and designators, then the command that plans them, or why
// none does.
std::string OtherTurnText(const std::string& program, const Machine& machine,
                          const RunOptions& options, const ImportedBoard& board);

}  // namespace pcb
