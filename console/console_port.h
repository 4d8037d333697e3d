// The seam between the dialogue and the screen and keyboard. The real program
// binds the terminal (or a pipe); tests bind a script. With the clock port it
// is all of the outside world the dialogue reaches.
#pragma once

#include <string>
#include <string_view>

namespace noxel {

class ConsolePort {
 public:
  ConsolePort() = default;
  virtual ~ConsolePort() = default;
  // A port stands for the one screen and keyboard there are.
  ConsolePort(const ConsolePort&) = delete;
  ConsolePort& operator=(const ConsolePort&) = delete;
  // Puts bytes on the screen as they stand.
  virtual void write(std::string_view bytes) = 0;
  // Collects the next typed line into `line`, replacing what it held,
  // echoed as it is typed, without its line end; the cursor is then at the
  // start of the next screen line. False at the end of input.
  virtual bool collect_line(std::string& line) = 0;
  // Collects the next line as collect_line does, and gives it followed by
  // its LF: where the port holds it already, as it holds it, until the
  // port's next collect or key wait; else collected into `room`. False at
  // the end of input.
  virtual bool take_line(std::string& room, std::string_view& line) {
    if (!collect_line(room)) {
      return false;
    }
    room += '\n';
    line = room;
    return true;
  }
  // Waits for one key that gives a character; shows nothing. False at the
  // end of input.
  virtual bool wait_key() = 0;
  // Blanks the screen, cursor to the top-left.
  virtual void clear() = 0;
  // The input has ended and the dialogue cannot go on: the program ends
  // with status_end_of_input, saying so on the standard error stream once
  // the line the cursor stands on is ended and the console restored.
  // Nothing of the dialogue needs unwinding then (no record file is held
  // open), and an unwinding would be a measurable part of a short run. A
  // test's port unwinds to its driver instead.
  [[noreturn]] virtual void end_of_input() = 0;
};

// The console of the program's standard input and output, as the platform
// binds it: its own in each platform's folder (posix/posix_console.cpp,
// windows/windows_console.cpp). Made at the first call, and finished and
// restored when the program ends.
ConsolePort& standard_console();

}  // namespace noxel
