// The seam between the dialogue and the outside world. The real program binds
// the terminal (or a pipe) and the system clock; tests bind a script and a
// fake clock. Nothing else of the outside world reaches the dialogue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace noxel {

class ConsolePort {
 public:
  virtual ~ConsolePort() = default;
  // Puts bytes on the screen as they stand.
  virtual void write(std::string_view bytes) = 0;
  // Collects the next typed line, echoed as it is typed, without its line
  // end; the cursor is then at the start of the next screen line. False at
  // the end of input.
  virtual bool collect_line(std::string& line) = 0;
  // Waits for one key that gives a character; shows nothing. False at the
  // end of input.
  virtual bool wait_key() = 0;
  // Blanks the screen, cursor to the top-left.
  virtual void clear() = 0;
};

struct TimeOfDay {
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
};

struct CalendarDate {
  std::uint8_t day = 1;
  std::uint8_t month = 1;
  std::int16_t year = 1970;
};

// One reading of the clock. Only the clock that gave it can tell the local
// date and time of day it stands for.
struct ClockInstant {
  std::int64_t count = 0;
};

class ClockPort {
 public:
  virtual ~ClockPort() = default;
  // Reads the clock once; cheap, as it needs no time zone.
  virtual ClockInstant read() = 0;
  // The local time of day and date at a reading this clock gave.
  virtual TimeOfDay current_time(ClockInstant at) = 0;
  virtual CalendarDate current_date(ClockInstant at) = 0;
};

}  // namespace noxel
