#include "register/failed_write_report.h"

namespace noxel {

void report_failed_write(Desk& desk, const char* file_name, const WriteResult& result) {
  if (result.outcome == WriteOutcome::written) {
    return;
  }
  if (result.outcome == WriteOutcome::written_not_flushed) {
    show(desk.console, "%s is written but may not survive a power cut: %s.",
         {file_name, std::string_view(result.reason)});
  } else {
    show(desk.console, "Could not write %s: %s.\nThe entries are still kept in memory.",
         {file_name, std::string_view(result.reason)});
  }
  show(desk.console, "\n\nPress any key to continue.....");
  wait_key(desk.console);
  clear_screen(desk.console);
}

}  // namespace noxel
