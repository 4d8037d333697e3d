// Everything the dialogue owns for one run: the register and the console and
// clock it reaches the outside world through.
#pragma once

#include <cstdint>

#include "console/clock_port.h"
#include "console/console.h"
#include "register/entry_table.h"

namespace noxel {

struct Desk {
  Desk(Console& bound_console, ClockPort& bound_clock)
      : console(bound_console), clock(bound_clock) {}

  Console& console;
  ClockPort& clock;
  EntryTable table{};
  std::int16_t entry_count = 0;
  // Both of the one reading taken before the welcome screen, turned into
  // local time once its key is pressed.
  CalendarDate run_date{};
  ClockReading start_time{};
  ClockReading last_reading{};
};

// One reading of the clock, folded onto the dial; it becomes `last_reading`.
ClockReading read_clock(Desk& desk);

// The same for a reading taken earlier.
ClockReading reading_at(Desk& desk, ClockInstant at);

// Stamps the In time of entry k from one clock reading.
void stamp_in_time(Desk& desk, int k);

// True when `n` names an entry in use.
bool is_entry_number(const Desk& desk, std::int16_t n);

// Asks with `prompt` until an entry in use is named, showing `not_found`
// and waiting for a key after any other answer; 0 when the operator cancels.
int choose_entry(Desk& desk, const ScreenPattern& prompt, const ScreenPattern& not_found);

}  // namespace noxel
