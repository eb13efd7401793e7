#include "report_bitmap.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pcb {

namespace {

constexpr std::array<std::uint8_t, ReportHeaderSize> Header = {
    // File header: "BM", file size 38462, reserved, pixel data at 62.
    0x42, 0x4D, 0x3E, 0x96, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x00,
    0x00, 0x00,
    // Information header: 40 bytes, 640 x 480, 1 plane, 1 bit, no
    // compression, 38400 bytes of pixels, 3780 pixels per metre.
    0x28, 0x00, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0xE0, 0x01, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x96, 0x00, 0x00,
    0xC4, 0x0E, 0x00, 0x00, 0xC4, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00,
    // Colour table: 0 black, 1 white.
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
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

ReportBytes EncodeReportBitmap(const GraphicsScreen& screen) {
  ReportBytes bytes{};
  std::copy(Header.begin(), Header.end(), bytes.begin());
  std::size_t at = ReportHeaderSize;
  for (int y = ScreenHeight - 1; y >= 0; --y) {
    for (int x = 0; x < ScreenWidth; x += 8) {
      unsigned v = 0;
      for (int bit = 0; bit < 8; ++bit)
        v = (v << 1) | (screen.ReadPixel(x + bit, y) != 0 ? 1U : 0U);
      bytes[at++] = static_cast<std::uint8_t>(255 - v);
    }
  }
  return bytes;
}

std::string WriteReportFile(const std::string& file_name,
                            const ReportBytes& bytes) {
  // A new file beside the old one, renamed over it once it is complete.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = "." + file_name + "." + std::to_string(getpid()) + "." +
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
  else if (std::rename(temporary.c_str(), file_name.c_str()) != 0)
    reason = std::strerror(errno);
  if (!reason.empty()) unlink(temporary.c_str());
  return reason;
}

int SaveReportBitmap(GraphicsScreen& screen, Console& console,
                     const std::string& file_name, std::string_view message) {
  const std::string failure =
      WriteReportFile(file_name, EncodeReportBitmap(screen));
  if (!failure.empty()) {
    screen.Close();
    console.WriteLine("Cannot write report file " + file_name + ": " +
                      Utf8ToCp866(failure));
    console.Flush();
    return 1;
  }
  screen.Text(40, 40, message);
  screen.WaitForEnter(console);
  screen.Close();
  return 0;
}

}  // namespace pcb
