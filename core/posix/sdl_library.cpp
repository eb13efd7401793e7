// SDL2 opened with dlopen and its functions found with dlsym, once a run
// asks for a window; standard error held shut while SDL starts and runs.
#include "posix/sdl_library.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <type_traits>

namespace pcb {

namespace {

// SDL's log, which it would write to standard error, is dropped.
void NoLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

Expected<const SdlLibrary*> LoadSdl() {
  static SdlLibrary library;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    void* handle = dlopen(SdlLibraryFile, RTLD_NOW | RTLD_LOCAL);
    const auto find = [&](auto& function, const char* name) {
      if (handle == nullptr || !failure.empty()) return;
      void* address = dlsym(handle, name);
      if (address == nullptr)
        failure = std::string(name) + " not found in " + SdlLibraryFile;
      else
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
    };
    if (handle == nullptr) {
      const char* error = dlerror();
      failure = error != nullptr ? error : std::string(SdlLibraryFile) + " cannot be loaded";
    }
#define PCB_SDL_FIND(name) find(library.name, #name);
    PCB_SDL_FUNCTIONS(PCB_SDL_FIND)
#undef PCB_SDL_FIND
    if (failure.empty()) library.SDL_LogSetOutputFunction(NoLog, nullptr);
  }
  if (!failure.empty()) return Failure(failure);
  return &library;
}

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
  if (nowhere >= 0) close(nowhere);
}

QuietStandardError::~QuietStandardError() {
  std::fflush(stderr);
  if (saved_ < 0) return;
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace pcb
