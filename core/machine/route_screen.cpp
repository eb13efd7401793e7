// The route screen drawn once: the axes, each element's mark, the control
// program, the visiting order and the path length; the chip outline.
#include "machine/route_screen.hpp"

#include <cmath>

#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "model/control_program.hpp"
#include "model/route_order.hpp"
#include "text/cp866.hpp"

namespace pcb {

namespace {

// A computed position: the sum is formed in floating point, so that no
// coordinate, however large, overflows on its way to the screen.
int At(double position) { return ScreenPosition(position); }

double Trunc(double v) { return std::trunc(v); }

}  // namespace

void DrawChipMark(GraphicsScreen& screen, const PlacementJob& job, int element) {
  const double oy = AxisRow(screen);
  const Element& base = job.BaseHole();
  const double bx = Trunc(base.X);
  const double by = Trunc(base.Y);
  const Element& e = job.Elements[static_cast<std::size_t>(element)];
  screen.Rectangle(At(20 + Trunc(e.X - bx) - 3), At(oy - Trunc((e.Y - by) - 5)),
                   At(20 + Trunc((e.X + 3) - bx)), At(oy - Trunc((e.Y + 5) - by)));
  if (e.KeyOrientation == 0)
    screen.Pixel(At(20 + Trunc((e.X - 1) - bx)), At(oy - Trunc((e.Y + 3) - by)),
                 screen.HighestColour());
  else
    screen.Pixel(At(20 + Trunc((e.X + 1) - bx)), At(oy - Trunc((e.Y - 3) - by)),
                 screen.HighestColour());
}

Expected<void> DrawRouteScreen(const Machine& machine, GraphicsScreen& screen, Console& console,
                               ProgramStarter& starter, const PlacementJob& job, const Route& route,
                               const ControlProgram& control_program) {
  if (Expected<void> opened = screen.Open(); !opened) return opened;
  console.Flush();
  starter.Start(OutsideProgram);

  const int oy = AxisRow(screen);
  screen.Line(20, oy, 270, oy);
  screen.Line(20, oy, 20, oy - 250);
  screen.Text(15, oy + 5, "0");
  screen.Text(260, oy + 5, "250");
  screen.Text(0, oy - 250, "250");

  const int count = job.Count();
  for (int i = 1; i <= count; ++i) machine.DrawElementMark(screen, job, i);

  for (int k = 0; k < control_program.LineCount(); ++k)
    screen.Text(300, 100 + 10 * k, control_program.Line(k).Text());
  screen.Text(300, 130 + 10 * count, Cp("Оптимизированный путь координатного стола: "));
  for (int k = 0; k <= count; ++k)
    screen.Text(300 + machine.OrderPitch() * k, 150 + 10 * count,
                NumericField(route.Order[static_cast<std::size_t>(k)], 2, false));
  screen.Text(300, 170 + 10 * count, Cp("Длина пути : "));
  screen.Text(395, 170 + 10 * count, NumericField(route.PathLength, 4, false));
  return {};
}

}  // namespace pcb
