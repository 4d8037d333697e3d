// The console bound to standard input and output on Windows. On a console
// it reads key events through the line editor and writes UTF-16, whatever
// the console's code page; through a pipe or a file it reads whole lines,
// echoes each one it collects, takes one line per key press and writes the
// bytes as they stand, as on any other platform.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_port.h"
#include "console/line_input/console_keys.h"
#include "console/line_input/line_collector.h"
#include "console/line_input/screen_spot.h"
#include "console/windows/windows_guard.h"

namespace noxel {

class WindowsConsole final : public ConsolePort, private InputSource {
 public:
  WindowsConsole();
  // Finishes, then restores the console.
  ~WindowsConsole() override;

  void write(std::string_view bytes) override;
  bool collect_line(std::string& line) override;
  bool wait_key() override;
  void clear() override;
  [[noreturn]] void end_of_input() override;

 private:
  // Where a typed line's echo goes on a console that shows escape
  // sequences as text: the editor's places, from the console row of its first.
  struct EchoPlace {
    ScreenSpot spot;
    long origin_row = 0;
    std::size_t width = usual_screen_cols;
    bool with_calls = false;  // else the echo is written as it stands
    COORD on_console(ScreenSpot at, bool to_erase) const;
  };

  bool read_keys(std::vector<Key>& keys, LineEditor* editing) override;
  std::size_t read_bytes(char* buffer, std::size_t size) override;
  void write_echo(std::string_view echo) override;
  // When the cursor stands after text on its line, writes one line end:
  // whatever comes after the program starts on a line of its own.
  void finish();
  // An empty line begun where the prompt left the cursor, and the place
  // of its echo.
  LineEditor begin_typed_line();
  void track(std::string_view bytes);
  void erase_below(COORD from);
  void write_out(std::string_view bytes);
  bool cursor_at_top_left() const;
  void clear_with_console_calls();

  void* in_;
  void* out_;
  bool keys_;  // the input is a console giving keys one by one
  GuardedScreen screen_;
  ConsoleKeys key_events_;
  // Of the line being typed; a line of a pipe or a file has none.
  EchoPlace echo_place_;
  LineCollector lines_{*this};
  // What the cursor's line shows before it: the prompt a line is typed after.
  std::string prompt_;
};

}  // namespace noxel
