// The constant texts of a machine as the console shows them: written in
// UTF-8, held in code page 866; the completion message with its report.
#include "machine/machine.hpp"

#include <cstddef>
#include <string>
#include <string_view>

#include "text/cp866.hpp"

namespace pcb {

std::string Machine::Purpose() const { return Cp(data_.Purpose); }
std::string Machine::TableTitle() const { return Cp(data_.TableTitle); }
std::string Machine::TableHeader() const { return Cp(data_.TableHeader); }
std::string Machine::CorrectionQuestion() const { return Cp(data_.CorrectionQuestion); }

std::string Machine::CompletionMessage() const {
  constexpr std::string_view Report = "{report}";
  std::string message(data_.CompletionMessage);
  for (std::size_t at = 0; (at = message.find(Report, at)) != std::string::npos;
       at += data_.ReportFileName.size())
    message.replace(at, Report.size(), data_.ReportFileName);
  return message;
}

}  // namespace pcb
