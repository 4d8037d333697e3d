// Modify: a new name and a new In time for one entry, and the modification
// listing appended to the roster file.
#include "records/roster_file.h"
#include "register/dialogue.h"
#include "register/end_with_listing.h"

namespace noxel {

namespace {

// Shows the entry and asks until the answer is 1 (modify) or 2 (leave).
bool confirm(Desk& desk, int n) {
  Console& console = desk.console;
  const Entry& entry = desk.table[static_cast<std::size_t>(n)];
  for (;;) {
    clear_screen(console);
    show<"Name[%d]\t%s\nIn[%d]\t%d:%d\n">(console, n, name_of(entry), n, entry.in_hour,
                                          entry.in_minute);
    show<"\nStill want to modify?\n1.Yes\n2.No\n">(console);
    const auto answer = read_number(console);
    if (answer == 1 || answer == 2) {
      return answer == 1;
    }
    show<"\nType mismatch.\nPress any key to continue">(console);
    wait_key(console);
  }
}

}  // namespace

void modify_entry(Desk& desk) {
  Console& console = desk.console;
  const int n = choose_entry(desk, "Entry to modify ('0' to cancel):",
                             "\nEntry not found.\nPress any key to continue.....");
  if (n == 0 || !confirm(desk, n)) {
    clear_screen(console);
    return;
  }
  input_entry(desk, n);
  show<"Entry modified.\n\nPress any key to continue.......">(console);
  end_with_listing(desk, roster_file_name, [](Desk& done, WaitNotice notice) {
    return append_modification_listing(done.run_date, done.last_reading, done.table,
                                       done.entry_count, notice);
  });
}

}  // namespace noxel
