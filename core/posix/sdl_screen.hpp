// The graphics screen of the programs: the 640 x 480 surface of the core
// shown in an SDL2 window.
//
// SDL2 is loaded (LoadSdl) only when Open() is to show a window: a run that
// never opens one, or runs in batch mode, does not load it; what SDL and
// the libraries under it write to standard error by themselves goes
// nowhere.  Open() lets SDL pick its video driver.  The surface is shown in a resizable
// window, light on black, enlarged by whole factors and centred with black
// borders when the window is made bigger.  When no display can be found,
// opening fails, and the failure text tells the operator to set
// SDL_VIDEODRIVER=offscreen.  With SDL_VIDEODRIVER=offscreen (or dummy) set
// by the operator the screen opens without showing anything (batch mode):
// SDL is not started, the surface in memory is the screen, the drawing and
// the report work as usual and Enter is read from the console only.
//
// Ctrl+C on the console keeps its usual effect (SDL installs no signal
// handlers).  Enter pressed in the window before the wait is dropped; a
// window closed before the wait ends the wait at once.
#pragma once

#include <memory>
#include <string>

#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "text/cp866.hpp"

namespace pcb {

class SdlScreen final : public GraphicsScreen {
 public:
  // title: the window's title (UTF-8).
  explicit SdlScreen(std::string title);
  ~SdlScreen() override;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Fails with " no display." (SDL does not start, or only with a driver
  // that shows nothing), " no window." or " no SDL2 library.", each with
  // how to run without a display; what SDL said goes to standard error.
  Expected<void> Open() override;
  // Shows the surface and waits for Enter in the window, for the window to
  // be closed, or for a line (or the end of input) on the console.  In batch
  // mode only the console is read.
  void WaitForEnter(Console& console) override;
  // Closes the window and SDL.  Safe to call more than once.
  void Close() override;

  // True after a successful Open() when nothing is shown (batch mode).
  bool IsBatchMode() const;

 protected:
  void Changed() override;

 private:
  struct Impl;
  std::string title_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pcb
