/*
 * Writes the whole table in memory to the roster file, then clears the screen before it reports
 * the result, so that a failure report is not wiped.
 */
#include "register/save_roster.h"

#include "records/roster_file.h"
#include "register/failed_write_report.h"
#include "register/wait_notice.h"

namespace noxel {

void save_roster(Desk& desk) {
  WaitingFor waiting{desk.console, roster_file_name};
  const WriteResult written = rewrite_roster(desk.run_date, desk.start_time, desk.table,
                                             desk.entry_count, notice_for(waiting));
  clear_screen(desk.console);
  report_failed_write(desk, roster_file_name, written);
}

}  // namespace noxel
