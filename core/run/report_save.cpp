// The report saved at the end of the route screen, and what the operator
// is shown then: the completion message, or the file that failed.
#include "run/report_save.hpp"

#include "io/report_bitmap.hpp"
#include "run/write_failure.hpp"

namespace pcb {

int SaveReportBitmap(GraphicsScreen& screen, Console& console, const std::string& file_name,
                     std::string_view message, std::ostream* failures) {
  if (const Expected<void> written = WriteReportFile(file_name, EncodeReportBitmap(screen));
      !written) {
    screen.Close();
    NameFailure(console, failures, WriteFailure("report", file_name, written.Faults().front()));
    console.Flush();
    return 1;
  }
  screen.Text(40, 40, message);
  screen.WaitForEnter(console);
  screen.Close();
  return 0;
}

}  // namespace pcb
