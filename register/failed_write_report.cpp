#include "register/failed_write_report.h"

namespace noxel {

void report_failed_write(Desk& desk, const char* file_name, const WriteResult& result) {
  if (result.outcome == WriteOutcome::written) {
    return;
  }
  if (result.outcome == WriteOutcome::written_not_flushed) {
    show<"%s is written but may not survive a power cut: %s.">(desk.console, file_name,
                                                               std::string_view(result.reason));
  } else {
    show<"Could not write %s: %s.\nThe entries are still kept in memory.">(
        desk.console, file_name, std::string_view(result.reason));
  }
  show<"\n\nPress any key to continue.....">(desk.console);
  wait_key(desk.console);
  clear_screen(desk.console);
}

}  // namespace noxel
