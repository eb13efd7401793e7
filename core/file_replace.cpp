#include "file_replace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pcb {

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string ReplaceFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return std::strerror(ENOENT);
  // The temporary file lies in the same directory, so that the rename is
  // one step of the file system: ".NAME.PID.N.tmp".
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name =
      slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return std::strerror(EISDIR);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = directory + "." + name + "." + std::to_string(getpid()) + "." +
                std::to_string(attempt) + ".tmp";
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return std::strerror(errno);
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  const int write_error = errno;
  const bool synced = written && fsync(fd) == 0;
  const int sync_error = errno;
  const bool closed = close(fd) == 0;
  const int close_error = errno;
  std::string reason;
  if (!written)
    reason = std::strerror(write_error);
  else if (!synced)
    reason = std::strerror(sync_error);
  else if (!closed)
    reason = std::strerror(close_error);
  else if (std::rename(temporary.c_str(), path.c_str()) != 0)
    reason = std::strerror(errno);
  if (!reason.empty()) unlink(temporary.c_str());
  return reason;
}

}  // namespace pcb
