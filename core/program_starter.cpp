#include "program_starter.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace pcb {

void PosixProgramStarter::Start(std::string_view file_name) {
  // Only the current directory: the name gets a "./" so that no search path
  // is consulted, and no shell is involved.
  const std::string path = "./" + std::string(file_name);
  std::string name(file_name);
  char* argv[] = {name.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ) != 0)
    return;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace pcb
