// noxel.exe run as an operator would run it on Windows: through pipes, or on
// a console of its own (a pseudo console) whose keys the test presses as key
// events and whose screen it reads back cell by cell, from the console's
// buffer or as the terminal the console writes to shows it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace noxel::windows_test {

// A fresh folder for one run: the program's current folder holds only what
// it writes there.
class Folder {
 public:
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::filesystem::path& run() const { return run_; }
  const std::filesystem::path& root() const { return root_; }
  // A file's bytes in the run folder; "<missing>" when there is none.
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path run_;
};

struct PipedRun {
  // Nothing if the program was still running when the patience ran out.
  std::optional<DWORD> status;
  std::string output;
  std::string errors;
};

// Gives the program `input` on a pipe, then ends it.
PipedRun run_piped(const Folder& folder, std::string_view input);
// The same with files for its standard input, output and errors.
PipedRun run_with_files(const Folder& folder, std::string_view input);

// The console's state as a program there sees it.
struct ConsoleState {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  UINT input_code_page = 0;
  UINT output_code_page = 0;
  bool operator==(const ConsoleState&) const = default;
};
std::string describe(const ConsoleState& state);

// A key as the console reports it.
struct KeyPress {
  WORD virtual_key = 0;
  wchar_t unit = 0;
  DWORD control_keys = 0;  // LEFT_CTRL_PRESSED and the like
};

// Where a console's rows are read: in the console's own buffer, or as the
// terminal the console writes to shows them.
enum class Seen { in_buffer, on_terminal };

// noxel.exe on a console of `columns` x 25 of its own; or, given `helper`,
// this test program run with `--helper` and those words (see helpers.h).
// The console is set to `state_at_start` first, as the operator's shell
// might have left it.
class ConsoleRun {
 public:
  ConsoleRun(const Folder& folder, const ConsoleState& state_at_start,
             const std::vector<std::wstring>& helper = {}, SHORT columns = 80);
  ~ConsoleRun();
  ConsoleRun(const ConsoleRun&) = delete;
  ConsoleRun& operator=(const ConsoleRun&) = delete;

  // Each key pressed and released.
  void press(const std::vector<KeyPress>& keys);
  // Each character of `text` typed as the keyboard gives it: a key event
  // per UTF-16 unit, so a character beyond the basic plane comes in two.
  void type(std::wstring_view text);
  // Ctrl+C or Ctrl+Break, as the console sends it to every program there.
  void send(DWORD control_event);
  // Closes the console, as closing its window does.
  void close();
  // Turns `flags` off in the console's output mode, under the program's feet.
  void turn_off_output_mode(DWORD flags);

  // The screen's rows, trailing blanks dropped.
  std::vector<std::wstring> rows(Seen where = Seen::in_buffer) const;
  // Waits until the screen holds `text` (on one row); false when the
  // patience runs out.
  bool wait_for_text(std::wstring_view text) const;
  // Where the cursor stands.
  COORD cursor() const;
  // Waits until row `row` reads `text` exactly.
  bool wait_until_row(std::size_t row, std::wstring_view text, Seen where = Seen::in_buffer) const;

  // noxel's exit status once it has ended; nothing if it is still running
  // when the patience runs out (it is then killed).
  std::optional<DWORD> wait_exit();
  // The console's state just before noxel started and just after it ended.
  ConsoleState state_at_start() const { return report_.at_start; }
  std::optional<ConsoleState> state_at_end() const { return report_.at_end; }
  // All the console wrote, escape sequences included.
  std::string console_output() const;

 private:
  struct Report {
    ConsoleState at_start;
    DWORD program = 0;  // noxel's process id
    std::optional<ConsoleState> at_end;
  };
  void start(const Folder& folder, const ConsoleState& state_at_start,
             const std::vector<std::wstring>& helper, SHORT columns);
  void tear_down();
  bool read_report();

  std::filesystem::path report_file_;
  SHORT columns_;
  HANDLE to_console_ = nullptr;
  HANDLE from_console_ = nullptr;
  void* console_ = nullptr;  // HPCON
  PROCESS_INFORMATION host_{};
  HANDLE program_ = nullptr;
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  std::thread drain_;
  mutable std::mutex drained_lock_;
  std::string drained_;
  Report report_;
  bool attached_ = false;
};

// The console host's side: runs inside the console, sets it as asked,
// starts noxel.exe and writes the report. Returns the host's exit status.
int host_console_run(int argc, wchar_t** argv);

}  // namespace noxel::windows_test
