// SDL2 loaded when a window is to be opened, not when the program starts:
// the functions of the screen looked up in the shared library by name.
#pragma once

#include <SDL.h>

#include <string>

#include "text/expected.hpp"

namespace pcb {

// The SDL2 functions that the screen calls, one a line.
// clang-format off
#define PCB_SDL_FUNCTIONS(X) \
  X(SDL_CreateRenderer) \
  X(SDL_CreateTexture) \
  X(SDL_CreateWindow) \
  X(SDL_DestroyRenderer) \
  X(SDL_DestroyTexture) \
  X(SDL_DestroyWindow) \
  X(SDL_GetCurrentVideoDriver) \
  X(SDL_GetDisplayUsableBounds) \
  X(SDL_GetError) \
  X(SDL_GetRendererOutputSize) \
  X(SDL_GetTicks64) \
  X(SDL_GetWindowID) \
  X(SDL_GetWindowSize) \
  X(SDL_Init) \
  X(SDL_LogSetOutputFunction) \
  X(SDL_PollEvent) \
  X(SDL_Quit) \
  X(SDL_QuitSubSystem) \
  X(SDL_RenderClear) \
  X(SDL_RenderCopy) \
  X(SDL_RenderPresent) \
  X(SDL_SetHint) \
  X(SDL_SetRenderDrawColor) \
  X(SDL_SetTextureScaleMode) \
  X(SDL_StopTextInput) \
  X(SDL_UpdateTexture)
// clang-format on

// The functions, each a pointer under its own name.
struct SdlLibrary {
#define PCB_SDL_POINTER(name) decltype(&::name) name = nullptr;
  PCB_SDL_FUNCTIONS(PCB_SDL_POINTER)
#undef PCB_SDL_POINTER
};

// The shared library of SDL2 that the package depends on.
inline constexpr char SdlLibraryFile[] = "libSDL2-2.0.so.0";

// SDL2, loaded on the first call and kept for the rest of the run, with
// every function found (never null); or why it cannot be loaded (the
// loader's words).
Expected<const SdlLibrary*> LoadSdl();

// While it lives, what the libraries under SDL write to standard error by
// themselves (the display's client libraries, SDL's own log) goes nowhere:
// the run says in its own words what happened.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace pcb
