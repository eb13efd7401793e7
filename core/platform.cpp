#include "platform.hpp"

#include <iconv.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace pcb {

// ---------------------------------------------------------------------------
// Code page 866 conversion through iconv.

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "iconv cannot convert from %s to %s\n", from, to);
      std::abort();
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as possible; returns the bytes consumed and appends the
  // output.  Stops at the first byte sequence that cannot be converted.
  std::size_t Convert(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in_ptr = const_cast<char*>(in.data());
    std::size_t in_left = in.size();
    char buffer[512];
    while (in_left > 0) {
      char* out_ptr = buffer;
      std::size_t out_left = sizeof buffer;
      const std::size_t result =
          iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
      if (result == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    return in.size() - in_left;
  }

 private:
  iconv_t cd_;
};

Converter& ToUtf8() {
  static Converter converter("UTF-8", "CP866");
  return converter;
}
Converter& Utf8ToUcs4() {
  static Converter converter("UTF-32LE", "UTF-8");
  return converter;
}
Converter& Ucs4ToCp866() {
  static Converter converter("CP866", "UTF-32LE");
  return converter;
}

}  // namespace

std::string Cp866ToUtf8(std::string_view cp866) {
  std::string out;
  // Every one of the 256 codes has a character, so nothing stops early.
  ToUtf8().Convert(cp866, out);
  return out;
}

std::string Utf8ToCp866(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    // Decode up to the first invalid byte, then map character by character.
    std::string ucs4;
    const std::size_t used = Utf8ToUcs4().Convert(utf8, ucs4);
    for (std::size_t i = 0; i + 4 <= ucs4.size(); i += 4) {
      const std::string_view character(ucs4.data() + i, 4);
      std::string mapped;
      if (Ucs4ToCp866().Convert(character, mapped) == 4 && mapped.size() == 1)
        out += mapped;
      else
        out += '?';
    }
    utf8.remove_prefix(used);
    if (!utf8.empty()) {  // a byte that is not valid UTF-8
      out += '?';
      utf8.remove_prefix(1);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Console.

void Console::Write(std::string_view cp866) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    if (cp866[i] == '\n') {
      PutBytes(cp866.substr(start, i + 1 - start));
      column_ = 0;
      start = i + 1;
    } else if (++column_ == ConsoleColumns) {
      PutBytes(cp866.substr(start, i + 1 - start));
      PutBytes("\n");
      column_ = 0;
      start = i + 1;
    }
  }
  PutBytes(cp866.substr(start));
}

void Console::EndLine() { Write("\n"); }

void Console::ClearScreen() {
  PutClearScreen();
  column_ = 0;
}

std::optional<std::string> Console::ReadLine() {
  Flush();
  std::optional<std::string> raw = GetRawLine();
  if (!raw) return std::nullopt;
  if (!raw->empty() && raw->back() == '\r') raw->pop_back();
  std::string line = Utf8ToCp866(*raw);
  if (line.size() > MaxInputLine) line.resize(MaxInputLine);
  if (InputEchoes()) column_ = 0;
  return line;
}

std::optional<std::string> MemoryConsole::GetRawLine() {
  ++reads_;
  if (pos_ >= input_.size()) return std::nullopt;
  const std::size_t end = input_.find('\n', pos_);
  std::string line;
  if (end == std::string::npos) {
    line = input_.substr(pos_);
    pos_ = input_.size();
  } else {
    line = input_.substr(pos_, end - pos_);
    pos_ = end + 1;
  }
  return line;
}

TerminalConsole::TerminalConsole()
    : input_is_terminal_(isatty(STDIN_FILENO) == 1),
      output_is_terminal_(isatty(STDOUT_FILENO) == 1) {}

TerminalConsole::~TerminalConsole() { Flush(); }

void TerminalConsole::PutBytes(std::string_view cp866) {
  out_buffer_ += Cp866ToUtf8(cp866);
  if (out_buffer_.size() > 4096) Flush();
}

void TerminalConsole::PutClearScreen() {
  if (output_is_terminal_) out_buffer_ += "\x1b[2J\x1b[H";
}

void TerminalConsole::Flush() {
  std::size_t done = 0;
  while (done < out_buffer_.size()) {
    const ssize_t n = write(STDOUT_FILENO, out_buffer_.data() + done,
                            out_buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // nowhere to write to: the output is lost, the run goes on
    done += static_cast<std::size_t>(n);
  }
  out_buffer_.clear();
}

bool TerminalConsole::FillBuffer() {
  if (input_ended_) return false;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      input_ended_ = true;
      return false;
    }
    in_buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

std::optional<std::string> TerminalConsole::GetRawLine() {
  for (;;) {
    const std::size_t end = in_buffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = in_buffer_.substr(0, end);
      in_buffer_.erase(0, end + 1);
      return line;
    }
    if (!FillBuffer()) {
      if (in_buffer_.empty()) return std::nullopt;
      std::string line = std::move(in_buffer_);
      in_buffer_.clear();
      return line;
    }
  }
}

bool TerminalConsole::WaitForInput(int timeout_ms) {
  Flush();
  if (input_ended_ || in_buffer_.find('\n') != std::string::npos) return true;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&fd, 1, timeout_ms);
  if (ready < 0) return errno != EINTR;
  if (ready == 0) return false;
  // Readable: take what is there; a whole line (or the end) ends the wait.
  if (!FillBuffer()) return true;
  return in_buffer_.find('\n') != std::string::npos;
}

// ---------------------------------------------------------------------------
// Surface.

int ScreenPosition(double value) {
  if (std::isnan(value)) return 0;
  const double held = std::clamp(std::trunc(value), -32768.0, 32767.0);
  return static_cast<int>(held);
}

std::uint8_t Surface::At(int x, int y) const {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return 0;
  return pixels_[static_cast<std::size_t>(y) * ScreenWidth +
                 static_cast<std::size_t>(x)];
}

void Surface::Set(int x, int y, std::uint8_t colour) {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
  pixels_[static_cast<std::size_t>(y) * ScreenWidth +
          static_cast<std::size_t>(x)] = colour;
}

void Surface::Line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (y1 == y2) {  // horizontal: only the part on the surface is walked
    if (y1 < 0 || y1 >= ScreenHeight) return;
    const int from = std::max(std::min(x1, x2), 0);
    const int to = std::min(std::max(x1, x2), ScreenWidth - 1);
    for (int x = from; x <= to; ++x) Set(x, y1, colour);
    return;
  }
  if (x1 == x2) {
    if (x1 < 0 || x1 >= ScreenWidth) return;
    const int from = std::max(std::min(y1, y2), 0);
    const int to = std::min(std::max(y1, y2), ScreenHeight - 1);
    for (int y = from; y <= to; ++y) Set(x1, y, colour);
    return;
  }
  // Any other line: Bresenham over the whole length (positions are held
  // within the 16-bit range, so the walk is bounded).
  const long dx = std::labs(static_cast<long>(x2) - x1);
  const long dy = -std::labs(static_cast<long>(y2) - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  long error = dx + dy;
  int x = x1;
  int y = y1;
  for (;;) {
    Set(x, y, colour);
    if (x == x2 && y == y2) break;
    const long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void Surface::Rectangle(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  Line(x1, y1, x2, y1, colour);
  Line(x1, y2, x2, y2, colour);
  Line(x1, y1, x1, y2, colour);
  Line(x2, y1, x2, y2, colour);
}

void Surface::Text(int x, int y, std::string_view cp866, std::uint8_t colour) {
  const auto& glyphs = FontGlyphs();
  long cell_x = x;
  for (const char c : cp866) {
    if (cell_x >= ScreenWidth) break;
    if (cell_x > -8) {
      const auto& glyph = glyphs[static_cast<unsigned char>(c)];
      for (int row = 0; row < 8; ++row) {
        for (int bit = 0; bit < 8; ++bit) {
          if (glyph[static_cast<std::size_t>(row)] & (0x80 >> bit))
            Set(static_cast<int>(cell_x) + bit, y + row, colour);
        }
      }
    }
    cell_x += 8;
  }
}

// ---------------------------------------------------------------------------
// Memory screen.

int MemoryScreen::Open() {
  if (open_result_ != 0) return open_result_;
  ResetSurface();
  opened_ = true;
  return 0;
}

std::string MemoryScreen::DescribeFailure(int code) const {
  return "screen failure " + std::to_string(code);
}

void MemoryScreen::WaitForEnter(Console& console) { console.ReadLine(); }

// ---------------------------------------------------------------------------
// Program start.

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
