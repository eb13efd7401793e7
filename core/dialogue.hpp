// The question rules that every question of the three programs follows: a
// prompt without line end, numbers read one by one from typed lines, the rest
// of a line discarded after the last number of a question, and a question
// asked again with the same prompt until its answer is accepted.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform.hpp"

namespace pcb {

// Thrown when the input ends before the job is complete.
class InputEnded : public std::runtime_error {
 public:
  InputEnded() : std::runtime_error("input ended") {}
};

// Parses a real number written with a point: [+-]?(digits[.digits]|.digits)
// with an optional exponent [eE][+-]?digits; the value must be finite.
std::optional<double> ParseReal(std::string_view token);
// Parses a whole number [+-]?digits within -32768..32767.
std::optional<int> ParseInteger(std::string_view token);

class ConsoleDialog {
 public:
  using Accept = std::function<bool(double)>;

  explicit ConsoleDialog(Console& console) : console_(console) {}
  Console& Out() { return console_; }

  // A real number; the prompt is written again until accept() holds.
  double AskReal(std::string_view prompt, const Accept& accept);
  double AskReal(std::string_view prompt) {
    return AskReal(prompt, [](double) { return true; });
  }
  // Two real numbers, read one after the other, from one line or two.
  std::pair<double, double> AskRealPair(std::string_view prompt);
  // A whole number within lowest..highest (at most -32768..32767).
  int AskInteger(std::string_view prompt, int lowest = -32768,
                 int highest = 32767);
  // The whole typed line, as it is.
  std::string AskText(std::string_view prompt);

 private:
  // The next blank-separated token, reading further lines as needed.
  std::string NextToken();
  void DiscardRestOfLine() {
    line_.clear();
    pos_ = 0;
  }
  std::string ReadLineOrThrow();

  Console& console_;
  std::string line_;
  std::size_t pos_ = 0;
};

}  // namespace pcb
