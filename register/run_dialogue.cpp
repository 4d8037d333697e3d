// The whole dialogue: the run date and start time, the welcome screen, the
// start menu with the initial entry input, then the main menu.
#include "register/dialogue.h"
#include "register/save_roster.h"

namespace noxel {

namespace {

void show_welcome(Console& console) {
  show<"WELCOME to Noxel.\n\n">(console);
  show<"This program was designed to simplify the job of calculating usage of">(console);
  show<"\nINTERNET at your premises.">(console);
  show<"\n\n\n\n\t\t\t\t\t\t\t---------------">(console);
  show<"\n\t\t\t\t\t\t\tNoxel design team">(console);
  show<"\n\t\t\t\t\t\t\t---------------">(console);
  show<"\n\nPress any key to continue.....">(console);
}

// The number of entries, 0 for cancel; asked again until it is in range.
int read_entry_count(Console& console) {
  for (;;) {
    show<"Enter number of entry ('0' to cancel):">(console);
    const auto count = read_number(console);
    if (count && *count >= 0 && *count <= max_entries) {
      return *count;
    }
    show<"Please enter a number from 0 to %d.\n">(console, max_entries);
  }
}

// True once the initial entries are in; false for Exit.
bool run_start_menu(Desk& desk) {
  Console& console = desk.console;
  for (;;) {
    clear_screen(console);
    show<"Enter selection number:\n\n">(console);
    show<"1. Input\n2. Exit">(console);
    show<"\n">(console);
    const auto selection = read_number(console);
    clear_screen(console);
    if (selection == 2) {
      show<"Thank you.">(console);
      return false;
    }
    if (selection != 1) {
      show<"Type mismatch.">(console);
      show<"\nPress any key to continue.......">(console);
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
