// The route screen: the coordinate cross of the table field with a mark for
// every element, and beside it the control program, the visiting order and
// the path length.
#pragma once

#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "machine/machine.hpp"
#include "model/control_program.hpp"
#include "model/job.hpp"
#include "model/route_order.hpp"
#include "text/expected.hpp"

namespace pcb {

// T(v): v truncated toward zero, held within the 16-bit position range.
inline int T(double v) { return ScreenPosition(v); }

// The index of the bottom row minus 20: the row of the X axis.
inline int AxisRow(const GraphicsScreen& screen) { return screen.BottomRow() - 20; }

// An IC's outline 7 wide and 11 high around its place relative to the base
// hole, with the key pixel upper left (key up) or lower right (key down).
void DrawChipMark(GraphicsScreen& screen, const PlacementJob& job, int element);

// Opens the screen, starts the outside program again and draws the whole
// route screen; or, when the screen cannot be opened, gives its fault and
// does nothing else.
Expected<void> DrawRouteScreen(const Machine& machine, GraphicsScreen& screen, Console& console,
                               ProgramStarter& starter, const PlacementJob& job, const Route& route,
                               const ControlProgram& control_program);

}  // namespace pcb
