#include "register/end_with_listing.h"

#include "register/failed_write_report.h"
#include "register/wait_notice.h"

namespace noxel {

void end_with_listing(Desk& desk, const char* file_name,
                      WriteResult (*write_listing)(Desk& desk, WaitNotice notice)) {
  // Written before the key wait, so no way out there loses the listing;
  // shown first, so the operator never waits on the disk to see it.
  flush(desk.console);
  WaitingFor waiting{desk.console, file_name};
  const WriteResult written = write_listing(desk, notice_for(waiting));
  wait_key(desk.console);
  clear_screen(desk.console);
  report_failed_write(desk, file_name, written);
}

}  // namespace noxel
