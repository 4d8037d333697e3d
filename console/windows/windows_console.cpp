// The console bound to standard input and output on Windows. On a console
// it reads key events through the line editor and writes UTF-16, whatever
// the console's code page; through a pipe or a file it reads whole lines,
// echoes each one it collects, takes one line per key press and writes the
// bytes as they stand, as on any other platform.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_port.h"
#include "console/exit_status.h"
#include "console/line_input/console_keys.h"
#include "console/line_input/echo_steps.h"
#include "console/line_input/escape_sequences.h"
#include "console/line_input/line_collector.h"
#include "console/line_input/line_editor.h"
#include "console/line_input/open_line.h"
#include "console/line_input/screen_rows.h"
#include "console/line_input/screen_spot.h"
#include "console/line_input/utf16.h"
#include "console/windows/windows_guard.h"

namespace noxel {

namespace {

constexpr DWORD events_at_once = 64;

// UTF-16 units to a console, and bytes to a pipe or a file, in one write.
constexpr std::size_t console_chunk = 8192;
constexpr std::size_t stream_chunk = 65536;

// Writes all of `bytes`, as UTF-16 to a console; false when nothing more
// can be written. An event that ends the program may come in while the
// system writes: no listing is being written, and a screen that holds the
// write up (a selection being made, a pipe nobody reads) keeps no Ctrl+C
// out. Not while memory is allocated: ending the program then could leave
// the heap's lock held for good.
bool write_all(HANDLE handle, bool console, std::string_view bytes) {
  if (console) {
    std::u16string text;
    append_utf16(bytes, text);
    const auto* units = reinterpret_cast<const wchar_t*>(text.data());
    std::size_t left = text.size();
    const ConsoleWait waiting(ConsoleWait::For::screen);
    while (left > 0) {
      DWORD written = 0;
      std::size_t chunk = left < console_chunk ? left : console_chunk;
      if (chunk < left && is_high_surrogate(static_cast<char16_t>(units[chunk - 1]))) {
        --chunk;  // a pair goes out whole
      }
      if (WriteConsoleW(handle, units, static_cast<DWORD>(chunk), &written, nullptr) == 0 ||
          written == 0) {
        return false;
      }
      units += written;
      left -= written;
    }
    return true;
  }
  const ConsoleWait waiting(ConsoleWait::For::screen);
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk =
        static_cast<DWORD>(bytes.size() < stream_chunk ? bytes.size() : stream_chunk);
    if (WriteFile(handle, bytes.data(), chunk, &written, nullptr) == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Writes `bytes` to the standard error stream, as UTF-16 on a console.
void write_error(std::string_view bytes) {
  HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  write_all(errors, is_console(errors), bytes);
}

// Where a typed line's echo goes on a console that shows escape
// sequences as text: the editor's spots, from the console row of its first.
struct EchoSpots {
  ScreenSpot spot;
  long origin_row = 0;
  std::size_t width = usual_screen_cols;
  bool with_calls = false;  // else the echo is written as it stands
  // Where a spot of the editor's is on the console: a held wrap is the last
  // column to erase from, and the next row's start to write at.
  COORD on_console(ScreenSpot at, bool to_erase) const {
    const auto row = static_cast<SHORT>(origin_row + static_cast<long>(at.row));
    if (at.col >= width) {
      return to_erase ? COORD{static_cast<SHORT>(width - 1), row}
                      : COORD{0, static_cast<SHORT>(row + 1)};
    }
    return {static_cast<SHORT>(at.col), row};
  }
};

class WindowsConsole final : public ConsolePort, private InputSource {
 public:
  WindowsConsole()
      : in_(GetStdHandle(STD_INPUT_HANDLE)), out_(GetStdHandle(STD_OUTPUT_HANDLE)),
        keys_(guard_console()), screen_(guarded_screen()) {
    // Nothing goes through the C runtime's streams, but should anything ever
    // do, "\n" stays "\n" there too.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
  }

  // Finishes, then restores the console.
  ~WindowsConsole() override {
    finish();
    restore_console();
  }

  void write(std::string_view bytes) override { write_out(bytes); }

  bool collect_line(std::string& line) override {
    return keys_ ? lines_.collect_typed_line(begin_typed_line(), line)
                 : lines_.collect_stream_line(line);
  }

  // A line of a pipe or a file is taken where the collector holds it.
  bool take_line(std::string& room, std::string_view& line) override {
    return keys_ ? ConsolePort::take_line(room, line) : lines_.take_stream_line(line);
  }

  bool wait_key() override { return lines_.wait_key(keys_); }

  void clear() override {
    if (!screen_.console) {
      write_out(escape::form_feed);
      return;
    }
    if (screen_.virtual_terminal) {
      write_out(escape::clear_screen);
      prompt_.clear();
      // A console may take the mode and still show the sequence as text
      // (Wine's does): the cursor then stands past it, not at the top-left,
      // and the console's own calls clear from then on.
      if (cursor_at_top_left()) {
        return;
      }
      screen_.virtual_terminal = false;
    }
    clear_with_console_calls();
    note_line_open(false);
    prompt_.clear();
  }

  [[noreturn]] void end_of_input() override {
    // The notice starts on a line of its own.
    finish();
    restore_console();
    write_error(end_of_input_notice);
    // Nothing else is left to tidy: no record file is ever held open.
    ExitProcess(status_end_of_input);
  }

 private:
  bool read_keys(std::vector<Key>& keys, LineEditor* /*editing*/) override {
    INPUT_RECORD records[events_at_once];
    DWORD got = 0;
    BOOL read = FALSE;
    {
      const ConsoleWait waiting(ConsoleWait::For::input);
      read = ReadConsoleInputW(in_, records, events_at_once, &got);
    }
    if (read == 0) {
      return false;
    }
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType != KEY_EVENT) {
        continue;  // the mouse, a resize, the focus: no keys
      }
      const KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
      key_events_.feed({event.bKeyDown != 0, event.wRepeatCount, event.wVirtualKeyCode,
                        static_cast<char16_t>(event.uChar.UnicodeChar)},
                       keys);
    }
    return true;
  }

  std::size_t read_bytes(char* buffer, std::size_t size) override {
    DWORD got = 0;
    BOOL read = FALSE;
    {
      const ConsoleWait waiting(ConsoleWait::For::input);
      read = ReadFile(in_, buffer, static_cast<DWORD>(size), &got, nullptr);
    }
    // A pipe's writer gone (ERROR_BROKEN_PIPE) or a file's end: no more.
    return read == 0 ? 0 : got;
  }

  void write_echo(std::string_view echo) override {
    EchoSpots& spots = echo_spots_;
    if (!spots.with_calls) {
      write_out(echo);
      return;
    }
    track(echo);
    for (const EchoStep& step : echo_steps(echo, spots.spot, spots.width)) {
      if (step.kind == EchoStep::Kind::erase_below) {
        erase_below(spots.on_console(step.at, true));
        continue;
      }
      const COORD from = spots.on_console(step.at, false);
      SetConsoleCursorPosition(out_, from);
      write_all(out_, true, step.text);
      // At the buffer's last row the console scrolls: the line moved up. (At
      // the margin, a console may hold the wrap or have moved on a row.)
      const ScreenSpot after = step.text == "\n" ? ScreenSpot{step.at.row + 1, 0}
                                                 : after_text(step.text, step.at, spots.width);
      CONSOLE_SCREEN_BUFFER_INFO info;
      const SHORT expected = spots.on_console(after, true).Y;
      if (GetConsoleScreenBufferInfo(out_, &info) != 0 && info.dwCursorPosition.Y < expected) {
        spots.origin_row -= expected - info.dwCursorPosition.Y;
      }
    }
    SetConsoleCursorPosition(out_, spots.on_console(spots.spot, false));
  }

  // When the cursor stands after text on its line, writes one line end:
  // whatever comes after the program starts on a line of its own.
  void finish() {
    if (line_is_open()) {
      write_out("\n");
    }
  }

  // An empty line begun where the prompt left the cursor, and the spots of
  // its echo.
  LineEditor begin_typed_line() {
    // The line starts where the prompt left the cursor, counted as the
    // editor counts; it wraps at the buffer's width.
    CONSOLE_SCREEN_BUFFER_INFO info;
    const std::size_t width = GetConsoleScreenBufferInfo(out_, &info) != 0 && info.dwSize.X > 0
                                  ? static_cast<std::size_t>(info.dwSize.X)
                                  : ScreenSize{}.cols;
    LineEditor editor = begin_line_after(prompt_, width);
    echo_spots_ = {editor.start, 0, width};
    if (screen_.console && !screen_.virtual_terminal &&
        GetConsoleScreenBufferInfo(out_, &info) != 0) {
      // The editor's first row on the console: the one above the cursor when
      // the prompt filled its row and the console has wrapped already.
      const bool wrapped = editor.start.col >= width && info.dwCursorPosition.X == 0;
      echo_spots_.origin_row = info.dwCursorPosition.Y - (wrapped ? 1 : 0);
      echo_spots_.with_calls = true;
    }
    return editor;
  }

  void track(std::string_view bytes) {
    note_line_open(leaves_line_open(bytes, line_is_open()));
    const std::size_t line_end = bytes.rfind('\n');
    if (line_end != std::string_view::npos) {
      prompt_.assign(bytes.substr(line_end + 1));
    } else {
      prompt_ += bytes;
    }
  }

  // The rest of the row, then the rows below it, in two fills: Wine's console
  // shows a fill again only in the columns from its first cell's to its last
  // cell's, so one fill from inside a row onto the rows below would leave the
  // cells before that column shown as they were, though blank in the buffer.
  void erase_below(COORD from) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out_, &info) == 0) {
      return;
    }
    DWORD done = 0;
    const long rest_of_row = info.dwSize.X - from.X;
    FillConsoleOutputCharacterW(out_, L' ', static_cast<DWORD>(rest_of_row > 0 ? rest_of_row : 0),
                                from, &done);
    const long rows_below = info.dwSize.Y - from.Y - 1;
    if (rows_below > 0) {
      const COORD next_row{0, static_cast<SHORT>(from.Y + 1)};
      FillConsoleOutputCharacterW(out_, L' ', static_cast<DWORD>(info.dwSize.X * rows_below),
                                  next_row, &done);
    }
  }

  void write_out(std::string_view bytes) {
    track(bytes);
    write_all(out_, screen_.console, bytes);
  }

  bool cursor_at_top_left() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return GetConsoleScreenBufferInfo(out_, &info) != 0 && info.dwCursorPosition.X == 0 &&
           info.dwCursorPosition.Y == info.srWindow.Top;
  }

  // The whole buffer blanked in its own colours, the cursor to its top-left.
  void clear_with_console_calls() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out_, &info) == 0) {
      return;
    }
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD top_left{0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterW(out_, L' ', cells, top_left, &done);
    FillConsoleOutputAttribute(out_, info.wAttributes, cells, top_left, &done);
    SetConsoleCursorPosition(out_, top_left);
  }

  void* in_;
  void* out_;
  bool keys_;  // the input is a console giving keys one by one
  GuardedScreen screen_;
  ConsoleKeys key_events_;
  // Of the line being typed; a line of a pipe or a file has none.
  EchoSpots echo_spots_;
  LineCollector lines_{*this};
  // What the cursor's line shows before it: the prompt a line is typed after.
  std::string prompt_;
};

}  // namespace

ConsolePort& standard_console() {
  static WindowsConsole console;
  return console;
}

}  // namespace noxel
