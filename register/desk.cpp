#include "register/desk.h"

namespace noxel {

ClockReading read_clock(Desk& desk) { return reading_at(desk, desk.clock.read()); }

ClockReading reading_at(Desk& desk, ClockInstant at) {
  const TimeOfDay time = desk.clock.current_time(at);
  ClockReading reading;
  reading.hour = to_twelve_hour(static_cast<std::uint8_t>(time.hour));
  reading.minute = static_cast<std::uint8_t>(time.minute);
  desk.last_reading = reading;
  return reading;
}

void stamp_in_time(Desk& desk, int k) {
  const ClockReading reading = read_clock(desk);
  desk.table[static_cast<std::size_t>(k)].in_hour = reading.hour;
  desk.table[static_cast<std::size_t>(k)].in_minute = reading.minute;
}

bool is_entry_number(const Desk& desk, std::int16_t n) { return n >= 1 && n <= desk.entry_count; }

int choose_entry(Desk& desk, const ScreenPattern& prompt, const ScreenPattern& not_found) {
  Console& console = desk.console;
  for (;;) {
    show(console, prompt);
    const auto n = read_number(console);
    if (n == 0) {
      return 0;
    }
    if (n && is_entry_number(desk, *n)) {
      return *n;
    }
    // A word that is no number names no entry either.
    show(console, not_found);
    wait_key(console);
    clear_screen(console);
  }
}

}  // namespace noxel
