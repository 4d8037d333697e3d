// The whole dialogue: the run date and start time, the welcome screen, the
// start menu with the initial entry input, then the main menu.
#include "register/dialogue.h"
#include "register/save_roster.h"

namespace noxel {

namespace {

void show_welcome(Console& console) {
  show(console, "WELCOME to Noxel.\n\n");
  show(console, "This program was designed to simplify the job of calculating usage of");
  show(console, "\nINTERNET at your premises.");
  show(console, "\n\n\n\n\t\t\t\t\t\t\t---------------");
  show(console, "\n\t\t\t\t\t\t\tNoxel design team");
  show(console, "\n\t\t\t\t\t\t\t---------------");
  show(console, "\n\nPress any key to continue.....");
}

// The number of entries, 0 for cancel; asked again until it is in range.
int read_entry_count(Console& console) {
  for (;;) {
    show(console, "Enter number of entry ('0' to cancel):");
    const auto count = read_number(console);
    if (count && *count >= 0 && *count <= max_entries) {
      return *count;
    }
    show(console, "Please enter a number from 0 to %d.\n", {max_entries});
  }
}

// True once the initial entries are in; false for Exit.
bool run_start_menu(Desk& desk) {
  Console& console = desk.console;
  for (;;) {
    clear_screen(console);
    show(console, "Enter selection number:\n\n");
    show(console, "1. Input\n2. Exit");
    show(console, "\n");
    const auto selection = read_number(console);
    clear_screen(console);
    if (selection == 2) {
      show(console, "Thank you.");
      return false;
    }
    if (selection != 1) {
      show(console, "Type mismatch.");
      show(console, "\nPress any key to continue.......");
      wait_key(console);
      continue;
    }
    const int count = read_entry_count(console);
    if (count == 0) {
      continue;
    }
    desk.entry_count = static_cast<std::int16_t>(count);
    for (int k = 1; k <= count; ++k) {
      input_entry(desk, k);
    }
    save_roster(desk);
    return true;
  }
}

}  // namespace

int run_dialogue(Desk& desk) {
  // One reading gives the run date and the start time, so both are of the
  // same instant even across midnight. It is turned into local time only
  // after the welcome screen: loading the time zone then costs the first
  // screen nothing.
  const ClockInstant started = desk.clock.read();
  show_welcome(desk.console);
  wait_key(desk.console);
  desk.run_date = desk.clock.current_date(started);
  desk.start_time = reading_at(desk, started);
  if (run_start_menu(desk)) {
    run_main_menu(desk);
  }
  flush(desk.console);
  return 0;
}

}  // namespace noxel
