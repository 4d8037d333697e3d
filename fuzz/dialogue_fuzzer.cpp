// Runs the whole dialogue in-process on arbitrary bytes, read as a pipe would
// give them: one typed line per line, a whole line for each key press. A line
// that starts with '@' is no typing but moves the fake clock from the next
// line on: "@h:m" sets the time, "@d/m/y" the calendar, and "@!" puts
// directories where the record files go (or takes them away again), so that
// writes fail. Such lines before the first input set the clock at start-up.
//
// Traps on anything a sound run can never do: a read that goes on after the
// input has ended, an entry outside slots 1 to 36, a stored field out of its
// range, and a record file that is not whole CR LF listings of the right
// shapes, or whose listings disagree with the run's date and start time.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock_port.h"
#include "console/console.h"
#include "console/console_port.h"
#include "console/line_input/hidden_characters.h"
#include "console/line_input/stream_lines.h"
#include "console/line_input/utf8.h"
#include "fuzz/record_shapes.h"
#include "records/billing_log.h"
#include "records/roster_file.h"
#include "register/desk.h"
#include "register/dialogue.h"

namespace {

using noxel::fuzz::FileCheck;
using noxel::fuzz::Listing;

// Port calls allowed once the input has ended: the read that meets the end,
// and a little slack for what unwinding may show.
constexpr int calls_after_end_allowed = 3;
// Port calls between two lines taken. One line of 1,024 characters holds at
// most 512 answers, and none of them leads to more than a few calls.
constexpr int calls_per_line_allowed = 8192;

// The directory the fuzzer was started in, so that what it writes on a
// finding lands there and not in the work directory.
int start_directory = -1;

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
  if (start_directory >= 0 && ::fchdir(start_directory) != 0) {
    std::perror("dialogue_fuzzer: fchdir");
  }
  std::fprintf(stderr, "dialogue_fuzzer: %s%s%s\n", what, detail.empty() ? "" : ": ",
               detail.c_str());
  std::fflush(stderr);
  __builtin_trap();
}

std::string work_directory;

void clear_work_directory(bool leftovers_are_faults);

void remove_work_directory() {
  if (::chdir(work_directory.c_str()) == 0) {
    clear_work_directory(false);
  }
  if (::fchdir(start_directory) != 0 || ::rmdir(work_directory.c_str()) != 0) {
    std::fprintf(stderr, "dialogue_fuzzer: could not remove %s\n", work_directory.c_str());
  }
}

// NOXEL_FUZZ_TRACE=1 shows the transcript, to see where a seed leads.
void trace(std::string_view bytes) {
  static const bool on = std::getenv("NOXEL_FUZZ_TRACE") != nullptr;
  if (on) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  }
}

class FuzzClock final : public noxel::ClockPort {
 public:
  // A reading keeps the clock as it stands, for a conversion after a marker.
  noxel::ClockInstant read() override {
    readings_.push_back({today, now});
    return {static_cast<std::int64_t>(readings_.size() - 1)};
  }
  noxel::TimeOfDay current_time(noxel::ClockInstant at) override {
    return readings_.at(static_cast<std::size_t>(at.count)).time;
  }
  noxel::CalendarDate current_date(noxel::ClockInstant at) override {
    return readings_.at(static_cast<std::size_t>(at.count)).date;
  }

  noxel::TimeOfDay now{14, 7};
  noxel::CalendarDate today{5, 3, 1995};

 private:
  struct Moment {
    noxel::CalendarDate date;
    noxel::TimeOfDay time;
  };
  std::vector<Moment> readings_;
};

// Up to three numbers in the marker, each capped so it cannot overflow.
void marker_numbers(std::string_view text, long (&numbers)[3], int& found) {
  found = 0;
  std::size_t i = 0;
  while (i < text.size() && found < 3) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value = value < 1000000 ? value * 10 + (text[i] - '0') : value;
      ++i;
    }
    numbers[found++] = value;
  }
}

bool is_regular_file(const char* path) {
  struct stat info {};
  return ::lstat(path, &info) == 0 && S_ISREG(info.st_mode);
}

std::string file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check_listings(const FileCheck& check, const char* file, const noxel::Desk& desk) {
  if (!check.fault.empty()) {
    fail(file, check.fault);
  }
  int entries = 0;
  for (const Listing& listing : check.listings) {
    if (listing.day != desk.run_date.day || listing.month != desk.run_date.month ||
        listing.year != desk.run_date.year) {
      fail(file, "a listing dated otherwise than the run");
    }
    if (listing.kind == Listing::Kind::full &&
        (listing.hour != desk.start_time.hour || listing.minute != desk.start_time.minute)) {
      fail(file, "a full listing timed otherwise than the start-up");
    }
    // The roster is rewritten on every Add, so its listings all cover the
    // same entries; the billing log only ever sees the table grow.
    const bool shrank = listing.entries < entries;
    const bool grew_in_roster =
        listing.kind != Listing::Kind::billing && entries != 0 && listing.entries != entries;
    if (shrank || grew_in_roster || listing.entries > desk.entry_count) {
      fail(file, "a listing with the wrong number of entries");
    }
    entries = listing.entries;
  }
}

void check_record_files(const noxel::Desk& desk) {
  if (is_regular_file(noxel::roster_file_name)) {
    check_listings(noxel::fuzz::check_roster(file_bytes(noxel::roster_file_name)),
                   noxel::roster_file_name, desk);
  }
  if (is_regular_file(noxel::billing_log_name)) {
    check_listings(noxel::fuzz::check_billing_log(file_bytes(noxel::billing_log_name)),
                   noxel::billing_log_name, desk);
  }
}

// Only the two record files may stay behind; their directories go too.
void clear_work_directory(bool leftovers_are_faults) {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) {
    fail("cannot read the work directory");
  }
  std::deque<std::string> names;
  while (const dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    const bool record = name == noxel::roster_file_name || name == noxel::billing_log_name;
    if (!record && leftovers_are_faults) {
      fail("a stray file left in the directory", name);
    }
    if (::unlink(name.c_str()) != 0 && ::rmdir(name.c_str()) != 0) {
      fail("cannot remove", name);
    }
  }
}

bool is_untouched(const noxel::Entry& entry) {
  const noxel::Entry blank{};
  return entry.name == blank.name && entry.name_length == 0 && entry.usage_hours == 0 &&
         entry.usage_minutes == 0 && entry.in_hour == 0 && entry.in_minute == 0 &&
         entry.out_hour == 0 && entry.out_minute == 0;
}

// Holds at every moment: nothing lives outside entries 1 to entry_count.
void check_table_bounds(const noxel::Desk& desk) {
  if (desk.entry_count < 0 || desk.entry_count > noxel::max_entries) {
    fail("entry_count out of range", std::to_string(desk.entry_count));
  }
  if (!is_untouched(desk.table[0])) {
    fail("slot 0 was touched");
  }
  for (int k = desk.entry_count + 1; k < noxel::table_slots; ++k) {
    if (!is_untouched(desk.table[static_cast<std::size_t>(k)])) {
      fail("a slot beyond entry_count was touched", std::to_string(k));
    }
  }
}

// Holds once no action is under way; an entry being recorded when the input
// ended may still be blank.
void check_entries(const noxel::Desk& desk, bool input_ended) {
  for (int k = 1; k <= desk.entry_count; ++k) {
    const noxel::Entry& e = desk.table[static_cast<std::size_t>(k)];
    const std::string_view name = noxel::name_of(e);
    if (name.empty() && input_ended && is_untouched(e)) {
      continue;
    }
    bool sound = !name.empty() && e.in_hour >= 1 && e.in_hour <= 12 && e.in_minute >= 0 &&
                 e.in_minute <= 59 && e.out_hour >= 0 && e.out_hour <= 12 && e.out_minute >= 0 &&
                 e.out_minute <= 59 && e.usage_hours >= 0 && e.usage_hours <= 11 &&
                 e.usage_minutes >= 0 && e.usage_minutes <= 59;
    for (const char c : name) {
      sound = sound && static_cast<unsigned char>(c) > 0x20 && c != 0x7F;
    }
    // Whole UTF-8 characters only, none of them a C1 control or a character
    // that changes how the line reads: whatever bytes came in.
    for (std::size_t pos = 0; pos < name.size();) {
      const std::size_t length = noxel::utf8_char_length(name, pos);
      sound = sound && (length > 1 || noxel::is_ascii(static_cast<unsigned char>(name[pos]))) &&
              !noxel::utf8_is_c1_control(name, pos) &&
              !noxel::is_hidden_character(name.substr(pos, length));
      pos += length;
    }
    if (!sound) {
      fail("an entry holds a field out of range", std::to_string(k));
    }
  }
}

// What the fuzzer's port throws at the end of input, where the program's
// own port ends the program.
struct InputEnded {};

class FuzzPort final : public noxel::ConsolePort {
 public:
  FuzzPort(std::deque<std::string> lines, FuzzClock& clock)
      : lines_(std::move(lines)), clock_(clock) {}

  void bind(const noxel::Desk& desk) { desk_ = &desk; }

  // Clock moves written before the first line act at start-up.
  void apply_markers() {
    while (!lines_.empty() && !lines_.front().empty() && lines_.front()[0] == '@') {
      apply_marker(lines_.front());
      lines_.pop_front();
    }
  }

  void write(std::string_view bytes) override {
    count_call();
    trace(bytes);
  }
  void clear() override {
    count_call();
    trace("\f");
  }
  bool collect_line(std::string& line) override { return next_line(line); }
  bool wait_key() override {
    std::string ignored;
    return next_line(ignored);
  }
  [[noreturn]] void end_of_input() override { throw InputEnded{}; }

  bool ended() const { return ended_; }

 private:
  void count_call() {
    if (desk_ != nullptr) {
      check_table_bounds(*desk_);
    }
    if (ended_ && ++calls_after_end_ > calls_after_end_allowed) {
      fail("the dialogue goes on after the input has ended");
    }
    if (++calls_since_line_ > calls_per_line_allowed) {
      fail("the dialogue goes on without taking input");
    }
  }

  bool next_line(std::string& line) {
    count_call();
    apply_markers();
    if (lines_.empty()) {
      ended_ = true;
      return false;
    }
    line = std::move(lines_.front());
    lines_.pop_front();
    calls_since_line_ = 0;
    trace(line);
    trace("\n");
    return true;
  }

  void apply_marker(std::string_view marker) {
    if (marker == "@!") {
      toggle_blocked_files();
      return;
    }
    long n[3] = {0, 0, 0};
    int found = 0;
    marker_numbers(marker, n, found);
    if (marker.find('/') != std::string_view::npos) {
      clock_.today.day = static_cast<std::uint8_t>(1 + n[0] % 31);
      clock_.today.month = static_cast<std::uint8_t>(1 + n[1] % 12);
      clock_.today.year = static_cast<std::int16_t>(n[2] % 10000);
    } else {
      clock_.now.hour = static_cast<int>(n[0] % 24);
      clock_.now.minute = static_cast<int>(n[1] % 60);
    }
  }

  // A directory in place of each record file makes every write fail.
  void toggle_blocked_files() {
    if (desk_ != nullptr) {
      check_record_files(*desk_);
    }
    clear_work_directory(true);
    blocked_ = !blocked_;
    if (blocked_ && (::mkdir(noxel::roster_file_name, 0700) != 0 ||
                     ::mkdir(noxel::billing_log_name, 0700) != 0)) {
      fail("cannot block the record files");
    }
  }

  std::deque<std::string> lines_;
  FuzzClock& clock_;
  const noxel::Desk* desk_ = nullptr;
  bool blocked_ = false;
  bool ended_ = false;
  int calls_after_end_ = 0;
  int calls_since_line_ = 0;
};

}  // namespace

// One work directory per process, on tmpfs so that the record files' fsync
// costs nothing; NOXEL_FUZZ_DIR names another parent for it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* parent = std::getenv("NOXEL_FUZZ_DIR");
  std::string pattern = parent != nullptr ? parent : "/dev/shm";
  pattern += "/noxel-fuzz-XXXXXX";
  const char* made = ::mkdtemp(pattern.data());
  start_directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (made == nullptr || start_directory < 0) {
    fail("cannot make a work directory", pattern);
  }
  work_directory = made;
  std::atexit(remove_work_directory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The dialogue writes its files in the current directory; the fuzzer's own
  // files (corpus, findings) stay where it was started.
  if (::chdir(work_directory.c_str()) != 0) {
    fail("cannot enter the work directory");
  }
  noxel::StreamLines splitter;
  splitter.feed(std::string_view(reinterpret_cast<const char*>(data), size));
  splitter.finish();
  std::deque<std::string> lines;
  for (std::string line; splitter.next_line(line);) {
    lines.push_back(std::move(line));
  }

  FuzzClock clock;
  FuzzPort port(std::move(lines), clock);
  port.apply_markers();
  noxel::Console console(port);
  noxel::Desk desk(console, clock);
  port.bind(desk);

  bool input_ended = false;
  try {
    if (noxel::run_dialogue(desk) != 0) {
      fail("Exit gave a status other than 0");
    }
    trace("\n[Exit]\n");
  } catch (const InputEnded&) {
    if (!port.ended()) {
      fail("end of input while input was left");
    }
    input_ended = true;
    trace("\n[end of input]\n");
  }
  if (!console.out.empty() && !input_ended) {
    fail("Exit left output unwritten");
  }
  check_table_bounds(desk);
  check_entries(desk, input_ended);
  check_record_files(desk);
  clear_work_directory(true);
  if (::fchdir(start_directory) != 0) {
    fail("cannot leave the work directory");
  }
  return 0;
}
