// The scripted console and fake clock that drive the whole dialogue in-process:
// typed lines, key presses and clock moves, in the order the operator makes
// them; the screens come back split at each clear.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock_port.h"
#include "console/console.h"
#include "console/console_port.h"
#include "register/desk.h"
#include "tests/support/end_of_input.h"
#include "tests/support/file_bytes.h"

namespace noxel::testing {

// The date and time of day standing at one reading of the fake clock.
struct FakeMoment {
  CalendarDate date;
  TimeOfDay time;
};

// Each reading keeps the date and time standing then, and its instant is the
// reading's number: turned into local time later, it still gives what stood
// at the reading.
class FakeClock final : public ClockPort {
 public:
  ClockInstant read() override;
  TimeOfDay current_time(ClockInstant at) override {
    ++time_reads;
    return readings.at(static_cast<std::size_t>(at.count)).time;
  }
  CalendarDate current_date(ClockInstant at) override {
    ++date_reads;
    return readings.at(static_cast<std::size_t>(at.count)).date;
  }

  TimeOfDay now{14, 7};
  CalendarDate today{5, 3, 1995};
  // Moments the next readings move the clock to, one each: a clock that
  // moves between two readings with no step of the script between them.
  std::deque<FakeMoment> ticks;
  std::vector<FakeMoment> readings;
  int time_reads = 0;  // times of day asked for
  int date_reads = 0;  // dates asked for
};

class ScriptedConsole final : public ConsolePort {
 public:
  explicit ScriptedConsole(FakeClock& clock) : clock_(clock) {}

  // The operator types `text` and presses Enter.
  ScriptedConsole& type(std::string text);
  // The operator presses a key at a key wait.
  ScriptedConsole& key();
  // The clock reads `hour`:`minute` from this point of the script on.
  ScriptedConsole& at(int hour, int minute);
  // The calendar reads this date from this point of the script on.
  ScriptedConsole& on(int day, int month, int year);

  // The welcome key, "1. Input" and the number of entries: the first name
  // prompt stands.
  ScriptedConsole& to_name_prompt(int count);
  // One entry of the initial input: its name typed, its Enter pressed at
  // `hour`:`minute`.
  struct Arrival {
    std::string name;
    int hour;
    int minute;
  };
  // The whole initial input, from the welcome key on; the main menu then
  // stands on screens[3].
  ScriptedConsole& enter_entries(const std::vector<Arrival>& arrivals);

  void write(std::string_view bytes) override;
  bool collect_line(std::string& line) override;
  bool wait_key() override;
  void clear() override;
  [[noreturn]] void end_of_input() override { throw EndOfInput{}; }

  // screens[0] is what stood before the first clear.
  std::vector<std::string> screens{std::string()};
  // Set when the dialogue asked for a line where the script had a key, or
  // the other way round.
  std::string script_error;

 private:
  struct Step {
    enum class Kind { line, key, time, date } kind;
    std::string text{};
    TimeOfDay time{};
    CalendarDate date{};
  };
  void apply_clock_steps();

  FakeClock& clock_;
  std::deque<Step> steps_;
};

// One whole run of the dialogue over a script.
struct Session {
  Session() : console(port), desk(console, clock) {}

  // Runs the dialogue to its end: Exit, or the end of the script.
  void run();

  FakeClock clock;
  ScriptedConsole port{clock};
  Console console;
  Desk desk;
  int status = -1;           // Exit's status; -1 when the script ran out
  bool input_ended = false;  // the script ran out before Exit

  const std::vector<std::string>& screens() const { return port.screens; }
  // The last screen that has anything on it.
  const std::string& last_screen() const;
};

// The main menu as it stands on its cleared screen.
inline const std::string main_menu =
    "Enter selection number:\n\n1. Add Entry\n2. Output\n3. Searh by Entry Number\n"
    "4. Search by Name\n5. Modify\n6. Calculate\n7. Exit\n";
// Asked for each name, at the initial input, Add Entry and Modify.
inline const std::string name_prompt = "\nName (One string only):";
// Either menu's answer to a selection it does not list.
inline const std::string mismatch = "Type mismatch.\nPress any key to continue.......";

// Entry k of `table` holds `name`, in at `hour`:`minute` on the dial.
void put_entry(EntryTable& table, int k, std::string_view name, int hour, int minute);

// Answers the main menu with Exit, runs the script and checks that it ended
// there; returns the screens from the first main menu's action up to the
// menu shown before Exit.
std::vector<std::string> run_to_exit(Session& s);

// A fresh temporary directory made current for the life of the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

 private:
  std::string path_;
  std::string previous_;
};

bool file_exists(const std::string& path);

// Turns "\n" into CR LF, for writing record-file fixtures readably.
std::string crlf(std::string_view text);

}  // namespace noxel::testing
