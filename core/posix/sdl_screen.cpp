// The graphics screen in an SDL2 window: SDL loaded and started when the
// window is opened, the surface shown enlarged, Enter in the window or on the console.
#include "posix/sdl_screen.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "posix/sdl_library.hpp"
#include "text/cp866.hpp"

namespace pcb {
namespace {

// The classic 16-colour palette (0 black ... 7 light grey, 15 white); any
// higher colour number is shown light grey.
constexpr std::array<std::uint32_t, 16> kPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};
constexpr std::uint32_t kOtherColour = 0xFFAAAAAA;

constexpr Uint64 kFrameMs = 16;

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

// SDL's video drivers that show nothing to anybody.
bool ShowsNothing(std::string_view driver) {
  return SameName(driver, "offscreen") || SameName(driver, "dummy") || SameName(driver, "evdev");
}

// Why the screen does not open: one console row behind "Graphics error:",
// so that no word of it is broken by the row's end; what SDL said in detail
// goes to standard error.
Fault NotOpened(std::string_view what) {
  return Failure(" " + std::string(what) + " SDL_VIDEODRIVER=offscreen writes the report.");
}

}  // namespace

struct SdlScreen::Impl {
  const SdlLibrary* sdl = nullptr;  // loaded when a window is first asked for
  bool open = false;
  bool batch = false;
  bool sdl_started = false;  // SDL_Init succeeded: SDL_Quit is due
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  Uint32 window_id = 0;
  bool dirty = false;            // the surface or the window needs a redraw
  bool close_requested = false;  // the window has been closed
  Uint64 last_present = 0;
  std::vector<std::uint32_t> argb;

  // What SDL said when it last failed to start, for standard error.
  std::string detail;

  // SDL loaded and started, the window opened and the surface shown, or
  // the fault of Open() (and what happened in `detail`).
  Expected<void> Start(const std::string& title, bool operator_chose, const Surface& surface);
  bool OpenWindow(const std::string& title);
  bool CreateTexture();
  void DestroyWindow();
  void Present(const Surface& surface);
  // Handles the pending events.  Returns true when Enter was pressed in the
  // window and `waiting` is set; an Enter pressed before the wait is dropped.
  bool ProcessEvents(bool waiting);
};

bool SdlScreen::Impl::OpenWindow(const std::string& title) {
  // The largest whole enlargement that fits well on the display, at least 1.
  int scale = 1;
  SDL_Rect usable;
  if (sdl->SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale =
        std::max(1, std::min(usable.w * 9 / 10 / ScreenWidth, usable.h * 9 / 10 / ScreenHeight));
  }
  window = sdl->SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 ScreenWidth * scale, ScreenHeight * scale,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return false;
  window_id = sdl->SDL_GetWindowID(window);
  renderer = sdl->SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    renderer = sdl->SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr || !CreateTexture()) return false;
  // Keys are only looked at as key presses; no text input (or input method).
  sdl->SDL_StopTextInput();
  return true;
}

bool SdlScreen::Impl::CreateTexture() {
  if (texture != nullptr) sdl->SDL_DestroyTexture(texture);
  texture = sdl->SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   ScreenWidth, ScreenHeight);
  return texture != nullptr;
}

void SdlScreen::Impl::DestroyWindow() {
  if (texture != nullptr) sdl->SDL_DestroyTexture(texture);
  if (renderer != nullptr) sdl->SDL_DestroyRenderer(renderer);
  if (window != nullptr) sdl->SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  window_id = 0;
}

void SdlScreen::Impl::Present(const Surface& surface) {
  dirty = false;
  last_present = sdl->SDL_GetTicks64();
  if (renderer == nullptr || texture == nullptr) return;

  const auto& pixels = surface.Pixels();
  argb.resize(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint8_t c = pixels[i];
    argb[i] = c < kPalette.size() ? kPalette[c] : kOtherColour;
  }
  sdl->SDL_UpdateTexture(texture, nullptr, argb.data(),
                         ScreenWidth * static_cast<int>(sizeof(std::uint32_t)));

  int out_w = 0;
  int out_h = 0;
  if (sdl->SDL_GetRendererOutputSize(renderer, &out_w, &out_h) != 0) {
    sdl->SDL_GetWindowSize(window, &out_w, &out_h);
  }
  // Whole enlargements, centred, black around.  A window smaller than
  // 640 x 480 shows the whole screen reduced (smoothed, so no line vanishes).
  int w = ScreenWidth;
  int h = ScreenHeight;
  const int factor = std::min(out_w / ScreenWidth, out_h / ScreenHeight);
  if (factor >= 1) {
    w = ScreenWidth * factor;
    h = ScreenHeight * factor;
    sdl->SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  } else if (out_w > 0 && out_h > 0) {
    const double f = std::min(static_cast<double>(out_w) / ScreenWidth,
                              static_cast<double>(out_h) / ScreenHeight);
    w = std::max(1, static_cast<int>(std::lround(ScreenWidth * f)));
    h = std::max(1, static_cast<int>(std::lround(ScreenHeight * f)));
    sdl->SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  const SDL_Rect target = {(out_w - w) / 2, (out_h - h) / 2, w, h};
  sdl->SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  sdl->SDL_RenderClear(renderer);
  sdl->SDL_RenderCopy(renderer, texture, nullptr, &target);
  sdl->SDL_RenderPresent(renderer);
}

bool SdlScreen::Impl::ProcessEvents(bool waiting) {
  bool enter = false;
  SDL_Event e;
  while (sdl->SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        close_requested = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != window_id) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            close_requested = true;
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESTORED:
            dirty = true;
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
        dirty = true;
        break;
      case SDL_RENDER_DEVICE_RESET:
        // The texture is lost with the device.
        if (renderer != nullptr) CreateTexture();
        dirty = true;
        break;
      case SDL_KEYDOWN:
        if (waiting && e.key.windowID == window_id &&
            (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
             e.key.keysym.sym == SDLK_RETURN2)) {
          enter = true;
        }
        break;
      default:
        break;
    }
  }
  return enter;
}

SdlScreen::SdlScreen(std::string title)
    : title_(std::move(title)), impl_(std::make_unique<Impl>()) {}

SdlScreen::~SdlScreen() { Close(); }

bool SdlScreen::IsBatchMode() const { return impl_->open && impl_->batch; }

Expected<void> SdlScreen::Open() {
  Close();
  Impl& m = *impl_;
  m.close_requested = false;
  ResetSurface();

  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const bool operator_chose = chosen != nullptr && *chosen != '\0';
  const bool batch_asked = operator_chose && ShowsNothing(chosen);

  if (batch_asked) {
    // Nobody would see SDL's window: SDL is not loaded at all, and the
    // surface in memory is the screen.  (This also keeps SDL's libraries,
    // D-Bus and the offscreen driver's EGL, out of batch runs and tests.)
    m.open = true;
    m.batch = true;
    return {};
  }

  m.detail.clear();
  Expected<void> started;
  {
    const QuietStandardError quiet;
    started = m.Start(title_, operator_chose, Pixels());
  }
  if (started) return started;
  // Our account of the failure goes to standard error; the console gets the
  // short text of the fault.
  if (!m.detail.empty()) std::fprintf(stderr, "SDL: %s\n", m.detail.c_str());
  Close();
  return started;
}

Expected<void> SdlScreen::Impl::Start(const std::string& title, bool operator_chose,
                                      const Surface& surface) {
  const Expected<const SdlLibrary*> loaded = LoadSdl();
  if (!loaded) {
    detail = loaded.Faults().front().What;
    return NotOpened("no SDL2 library.");
  }
  sdl = *loaded;
  // Ctrl+C on the console stays what it is, not a window close.
  sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl->SDL_Init(SDL_INIT_VIDEO) != 0) {
    detail = sdl->SDL_GetError();
    sdl->SDL_Quit();
    return NotOpened("no display.");
  }
  sdl_started = true;

  const char* driver = sdl->SDL_GetCurrentVideoDriver();
  const bool shows_nothing = driver == nullptr || ShowsNothing(driver);
  if (shows_nothing && !operator_chose) {
    if (driver != nullptr)
      detail =
          "only the \"" + std::string(driver) + "\" video driver, which shows nothing, could start";
    return NotOpened("no display.");
  }
  batch = shows_nothing;

  if (!OpenWindow(title)) {
    const std::string error = sdl->SDL_GetError();
    DestroyWindow();
    if (!batch) {
      detail = error;
      return NotOpened("no window.");
    }
  }
  open = true;
  Present(surface);
  return {};
}

void SdlScreen::Changed() {
  Impl& m = *impl_;
  if (!m.open) return;
  m.dirty = true;
  if (m.renderer == nullptr) return;
  if (m.sdl->SDL_GetTicks64() - m.last_present >= kFrameMs) {
    const QuietStandardError quiet;
    m.ProcessEvents(false);
    m.Present(Pixels());
  }
}

void SdlScreen::WaitForEnter(Console& console) {
  Impl& m = *impl_;
  console.Flush();
  if (!m.open || m.batch || m.renderer == nullptr) {
    console.ReadLine();
    return;
  }
  const QuietStandardError quiet;
  m.Present(Pixels());
  while (!m.close_requested) {
    if (m.ProcessEvents(true) || m.close_requested) break;
    if (m.dirty) m.Present(Pixels());
    if (console.WaitForInput(static_cast<int>(kFrameMs))) {
      console.ReadLine();
      break;
    }
  }
}

void SdlScreen::Close() {
  Impl& m = *impl_;
  const QuietStandardError quiet;
  m.DestroyWindow();
  if (m.sdl_started) {
    m.sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m.sdl->SDL_Quit();
    m.sdl_started = false;
  }
  m.open = false;
  m.batch = false;
  m.dirty = false;
}

}  // namespace pcb
