#include "program_listing.hpp"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace pcb {

ProgramLine& ProgramLine::Append(std::string_view cp866) {
  const std::size_t room = MaxLength - text_.size();
  text_.append(cp866.substr(0, room));
  return *this;
}

void ControlProgram::SetLineCount(int count) {
  line_count_ = count < 0 ? 0 : (count > Slots ? Slots : count);
}

std::string FormatFixed(double v, int width, int decimals, bool zero_fill) {
  if (std::isnan(v)) v = 0;
  if (std::isinf(v)) v = v < 0 ? -DBL_MAX : DBL_MAX;
  const bool negative = v < 0;
  if (decimals < 0) decimals = 0;
  if (decimals > 20) decimals = 20;
  // The exact decimal expansion of the binary value: a double has at most
  // 1074 digits after the point and 309 before it.
  char exact[1500];
  std::snprintf(exact, sizeof exact, "%.1100f", std::fabs(v));
  std::string digits(exact);
  const std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string fraction = digits.substr(point + 1);
  const std::size_t kept = static_cast<std::size_t>(decimals);
  const bool round_up = fraction[kept] >= '5';  // the rest is at least a half
  std::string number = whole + fraction.substr(0, kept);
  if (round_up) {
    std::size_t i = number.size();
    while (i > 0 && number[i - 1] == '9') number[--i] = '0';
    if (i == 0)
      number.insert(number.begin(), '1');
    else
      ++number[i - 1];
  }
  if (kept > 0) {
    const std::size_t point_at = number.size() - kept;
    number = number.substr(0, point_at) + "." + number.substr(point_at);
  }
  if (negative) number.insert(number.begin(), '-');
  const std::size_t field = width < 0 ? 0 : static_cast<std::size_t>(width);
  if (number.size() < field)
    number.insert(0, field - number.size(), ' ');
  if (zero_fill)
    for (char& c : number)
      if (c == ' ') c = '0';
  return number;
}

void PrintControlProgram(const ControlProgram& program, double path_length,
                         Console& console) {
  for (int k = 0; k < program.LineCount(); ++k)
    console.WriteLine(program.Line(k).Text());
  console.WriteLine(Cp("Длина оптимизированного пути : ") +
                    NumericField(path_length, 6, false));
}

void PauseAfterListing(Console& console) {
  console.ReadLine();  // the pause; what was typed, or the end of input, is let go
  console.EndLine();
  console.WriteLine("press enter key to continue");
}

void ListControlProgram(const ControlProgram& program, double path_length,
                        Console& console) {
  PrintControlProgram(program, path_length, console);
  PauseAfterListing(console);
}

std::string ProgramFileText(const ControlProgram& program,
                            ProgramFormat format) {
  std::string text;
  for (int k = 0; k < program.LineCount(); ++k) {
    const std::string& line = program.Line(k).Text();
    if (format == ProgramFormat::Dos)
      text += line + "\r\n";
    else
      text += Cp866ToUtf8(line) + "\n";
  }
  return text;
}

}  // namespace pcb
