// The small platform layer the planning run talks to: the text console, the
// graphics screen and the start of an outside program.  The run itself only
// sees these interfaces; the real implementations talk to the terminal, to an
// SDL window and to posix_spawn, the in-memory ones serve the tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pcb {

// ---------------------------------------------------------------------------
// Code page 866.  Every text inside the programs is held in code page 866;
// the terminal speaks UTF-8.

// Converts code page 866 bytes to UTF-8.
std::string Cp866ToUtf8(std::string_view cp866);

// Converts UTF-8 to code page 866.  A character that code page 866 cannot
// represent, and every byte that is not part of valid UTF-8, becomes "?".
std::string Utf8ToCp866(std::string_view utf8);

// Shorthand for literals: the program's texts are written in UTF-8 in the
// source and held in code page 866 at run time.
inline std::string Cp(std::string_view utf8) { return Utf8ToCp866(utf8); }

// ---------------------------------------------------------------------------
// Text console of 80 columns.

inline constexpr int ConsoleColumns = 80;
inline constexpr std::size_t MaxInputLine = 126;

class Console {
 public:
  virtual ~Console() = default;

  // Writes code page 866 text.  "\n" in the text is a line end.  After the
  // 80th character of a row a line end is written as the console's cursor
  // would move, so the output looks the same on any terminal and in a file.
  void Write(std::string_view cp866);
  void EndLine();
  void WriteLine(std::string_view cp866) {
    Write(cp866);
    EndLine();
  }
  // Clears the screen and puts the cursor at the top left.
  void ClearScreen();
  // Reads one input line as code page 866: a "\r" before the line end is
  // dropped and only the first 126 characters are kept.  Output is flushed
  // first.  Returns nothing when the input has ended.
  std::optional<std::string> ReadLine();
  // Column of the cursor, 0 at the start of a row.
  int Column() const { return column_; }

  virtual void Flush() {}
  // Waits at most timeout_ms for input to become readable; true when a read
  // would not block (a line is there, or the input has ended).
  virtual bool WaitForInput(int timeout_ms) = 0;

 protected:
  virtual void PutBytes(std::string_view cp866) = 0;
  virtual void PutClearScreen() = 0;
  // One raw line (as typed, UTF-8) without its "\n"; nothing at end of input.
  virtual std::optional<std::string> GetRawLine() = 0;
  // True when the input is typed at a terminal that echoes it, so that the
  // operator's Enter has moved the cursor to the next row.
  virtual bool InputEchoes() const = 0;

 private:
  int column_ = 0;
};

// The console on standard input and output.
class TerminalConsole final : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;
  void Flush() override;
  bool WaitForInput(int timeout_ms) override;

 protected:
  void PutBytes(std::string_view cp866) override;
  void PutClearScreen() override;
  std::optional<std::string> GetRawLine() override;
  bool InputEchoes() const override { return input_is_terminal_; }

 private:
  bool FillBuffer();  // reads more input; false at end of input
  bool input_is_terminal_;
  bool output_is_terminal_;
  bool input_ended_ = false;
  std::string in_buffer_;
  std::string out_buffer_;
};

// A console over a given input text (UTF-8) that records its output (UTF-8).
class MemoryConsole final : public Console {
 public:
  explicit MemoryConsole(std::string input_utf8 = {}, bool echoes = false)
      : input_(std::move(input_utf8)), echoes_(echoes) {}
  // What has been written so far, converted to UTF-8.  A clear screen is
  // recorded as "\f".
  std::string Output() const { return Cp866ToUtf8(output_); }
  const std::string& OutputCp866() const { return output_; }
  bool WaitForInput(int) override { return true; }
  int ReadCount() const { return reads_; }

 protected:
  void PutBytes(std::string_view cp866) override { output_ += cp866; }
  void PutClearScreen() override { output_ += '\f'; }
  std::optional<std::string> GetRawLine() override;
  bool InputEchoes() const override { return echoes_; }

 private:
  std::string input_;
  std::size_t pos_ = 0;
  bool echoes_;
  std::string output_;
  int reads_ = 0;
};

// ---------------------------------------------------------------------------
// Graphics screen of 640 x 480 pixels of colour numbers.

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// Converts a computed position to a pixel position.  The value is truncated
// toward zero; values beyond the 16-bit range are held at its ends, which lie
// far outside the screen, so that no value wraps around onto the screen.
int ScreenPosition(double value);

// The 640 x 480 pixels and the drawing operations, clipped at every edge.
class Surface {
 public:
  Surface() { Clear(); }
  void Clear() { pixels_.fill(0); }
  std::uint8_t At(int x, int y) const;  // 0 outside the surface
  void Set(int x, int y, std::uint8_t colour);
  // A solid line including both end points.
  void Line(int x1, int y1, int x2, int y2, std::uint8_t colour);
  // The outline of the rectangle with the two corners, in either order.
  void Rectangle(int x1, int y1, int x2, int y2, std::uint8_t colour);
  // Code page 866 text in 8 x 8 cells; the first cell's top-left pixel at
  // (x, y).  Only the glyphs' foreground pixels are set.
  void Text(int x, int y, std::string_view cp866, std::uint8_t colour);
  const std::array<std::uint8_t, ScreenWidth * ScreenHeight>& Pixels() const {
    return pixels_;
  }

 private:
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> pixels_;
};

// The glyphs of the 8 x 8 console font, indexed by code page 866 code; row 0
// is the top row, the leftmost pixel in the high bit.
const std::array<std::array<std::uint8_t, 8>, 256>& FontGlyphs();

class GraphicsScreen {
 public:
  virtual ~GraphicsScreen() = default;

  // Opens the screen with every pixel in colour 0; 0 on success, otherwise a
  // failure code that DescribeFailure explains.
  virtual int Open() = 0;
  virtual std::string DescribeFailure(int code) const = 0;  // code page 866
  // Waits until the operator presses Enter; end of input counts as Enter.
  virtual void WaitForEnter(Console& console) = 0;
  virtual void Close() = 0;

  int BottomRow() const { return ScreenHeight - 1; }
  int HighestColour() const { return 15; }

  void Line(int x1, int y1, int x2, int y2) {
    surface_.Line(x1, y1, x2, y2, DrawColour());
    Changed();
  }
  void Rectangle(int x1, int y1, int x2, int y2) {
    surface_.Rectangle(x1, y1, x2, y2, DrawColour());
    Changed();
  }
  void Pixel(int x, int y, int colour) {
    surface_.Set(x, y, static_cast<std::uint8_t>(colour & 0xFF));
    Changed();
  }
  void Text(int x, int y, std::string_view cp866) {
    surface_.Text(x, y, cp866, DrawColour());
    Changed();
  }
  int ReadPixel(int x, int y) const { return surface_.At(x, y); }
  const Surface& Pixels() const { return surface_; }

 protected:
  std::uint8_t DrawColour() const {
    return static_cast<std::uint8_t>(HighestColour());
  }
  virtual void Changed() {}
  void ResetSurface() { surface_.Clear(); }

 private:
  Surface surface_;
};

// A screen in memory: opens unless told to fail, waits on the console.
class MemoryScreen final : public GraphicsScreen {
 public:
  explicit MemoryScreen(int open_result = 0) : open_result_(open_result) {}
  int Open() override;
  std::string DescribeFailure(int code) const override;
  void WaitForEnter(Console& console) override;
  void Close() override { closed_ = true; }
  bool IsOpen() const { return opened_ && !closed_; }
  bool WasOpened() const { return opened_; }
  bool WasClosed() const { return closed_; }

 private:
  int open_result_;
  bool opened_ = false;
  bool closed_ = false;
};

// ---------------------------------------------------------------------------
// Start of an outside program from the current directory.

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts the program file of that name in the current directory with an
  // empty command line and waits until it has ended.  The outcome is not
  // looked at: a missing or failing program is the same as one that ran.
  virtual void Start(std::string_view file_name) = 0;
};

class PosixProgramStarter final : public ProgramStarter {
 public:
  void Start(std::string_view file_name) override;
};

// Records the starts instead of starting anything.
class RecordingStarter final : public ProgramStarter {
 public:
  void Start(std::string_view file_name) override {
    starts.emplace_back(file_name);
  }
  std::vector<std::string> starts;
};

}  // namespace pcb
