/*
 * Plays a script of lines, keys and clock changes to the dialogue and keeps what it shows, one
 * string per screen. The test queues steps with chained calls; collect_line and wait_key take them
 * from the front and give false once none are left, setting the fake clock by the time and date
 * steps between. Session::run drives the dialogue and notes an EndOfInput as the end of the
 * script. The rest sets up entries, checks a whole run and gives a test a folder of its own.
 */
#include "tests/support/scripted_console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "register/dialogue.h"

namespace noxel::testing {

ClockInstant FakeClock::read() {
  // Each queued tick serves one reading, and the last one stays in force after the queue is empty.
  if (!ticks.empty()) {
    today = ticks.front().date;
    now = ticks.front().time;
    ticks.pop_front();
  }
  readings.push_back({today, now});
  // The instant is an index into readings, not a time: the first reading gives 0.
  return {static_cast<std::int64_t>(readings.size() - 1)};
}

ScriptedConsole& ScriptedConsole::type(std::string text) {
  steps_.push_back({Step::Kind::line, std::move(text)});
  return *this;
}

ScriptedConsole& ScriptedConsole::key() {
  steps_.push_back({Step::Kind::key});
  return *this;
}

ScriptedConsole& ScriptedConsole::at(int hour, int minute) {
  steps_.push_back({Step::Kind::time, {}, {hour, minute}});
  return *this;
}

ScriptedConsole& ScriptedConsole::on(int day, int month, int year) {
  Step step{Step::Kind::date};
  step.date = {static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
               static_cast<std::int16_t>(year)};
  steps_.push_back(step);
  return *this;
}

ScriptedConsole& ScriptedConsole::to_name_prompt(int count) {
  return key().type("1").type(std::to_string(count));
}

ScriptedConsole& ScriptedConsole::enter_entries(const std::vector<Arrival>& arrivals) {
  to_name_prompt(static_cast<int>(arrivals.size()));
  for (const Arrival& arrival : arrivals) {
    // The time step waits behind the name and takes effect as soon as that line is collected,
    // before the dialogue goes on.
    type(arrival.name).at(arrival.hour, arrival.minute);
  }
  return *this;
}

void ScriptedConsole::apply_clock_steps() {
  // Runs before an input, for steps at the head of the script, and after it, so that the
  // dialogue's next look at the clock finds the new time.
  while (!steps_.empty() &&
         (steps_.front().kind == Step::Kind::time || steps_.front().kind == Step::Kind::date)) {
    if (steps_.front().kind == Step::Kind::time) {
      clock_.now = steps_.front().time;
    } else {
      clock_.today = steps_.front().date;
    }
    steps_.pop_front();
  }
}

void ScriptedConsole::write(std::string_view bytes) { screens.back() += bytes; }

void ScriptedConsole::clear() { screens.emplace_back(); }

bool ScriptedConsole::collect_line(std::string& line) {
  apply_clock_steps();
  if (steps_.empty()) {
    return false;
  }
  if (steps_.front().kind != Step::Kind::line) {
    script_error = "the dialogue asked for a line where the script has a key";
    // With the script emptied, later requests give false too instead of going on out of step.
    steps_.clear();
    return false;
  }
  line = steps_.front().text;
  steps_.pop_front();
  // Echoed like typing: the line, then the cursor on the next line.
  screens.back() += line;
  screens.back() += '\n';
  apply_clock_steps();
  return true;
}

bool ScriptedConsole::wait_key() {
  apply_clock_steps();
  if (steps_.empty()) {
    return false;
  }
  if (steps_.front().kind != Step::Kind::key) {
    script_error =
        "the dialogue waited for a key where the script has a line: " + steps_.front().text;
    steps_.clear();
    return false;
  }
  steps_.pop_front();
  apply_clock_steps();
  return true;
}

void Session::run() {
  try {
    status = run_dialogue(desk);
  } catch (const EndOfInput&) {
    input_ended = true;
  }
}

const std::string& Session::last_screen() const {
  for (auto it = port.screens.rbegin(); it != port.screens.rend(); ++it) {
    if (!it->empty()) {
      return *it;
    }
  }
  return port.screens.back();
}

void put_entry(EntryTable& table, int k, std::string_view name, int hour, int minute) {
  Entry& entry = table.at(static_cast<std::size_t>(k));
  set_name(entry, name);
  entry.in_hour = static_cast<std::int16_t>(hour);
  entry.in_minute = static_cast<std::int16_t>(minute);
}

std::vector<std::string> run_to_exit(Session& s) {
  s.port.type("7");
  s.run();
  EXPECT_EQ(s.port.script_error, "");
  EXPECT_EQ(s.status, 0);
  const auto& screens = s.screens();
  // A failed EXPECT does not stop the function, so the size is checked before the screens are
  // indexed.
  if (screens.size() < 6) {
    ADD_FAILURE() << "the dialogue ended early";
    return {};
  }
  EXPECT_EQ(screens[screens.size() - 2], main_menu + "7\n");
  EXPECT_EQ(screens.back(), "Thank you.");
  // Drops the first four screens and the two checked above: of 9 screens, those at 4, 5 and 6 are
  // returned.
  return {screens.begin() + 4, screens.end() - 2};
}

TempDir::TempDir() {
  // A name nobody has taken: creating the folder is what claims it.
  std::random_device random;
  std::filesystem::path candidate;
  // create_directory gives false for a folder that is already there, and another number is tried;
  // other errors throw.
  do {
    candidate = std::filesystem::temp_directory_path() / ("noxel-test-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(candidate));
  path_ = candidate.string();
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Leaves the folder first, as some systems will not remove the current one. The overloads with
  // an error code keep a file error from throwing out of the destructor.
  std::filesystem::current_path(previous_, ignored);
  // Undo any permission a test took away, so the tree can be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::string crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      // A "\r\n" already in the text would become "\r\r\n", so the input must have plain line
      // ends.
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace noxel::testing
