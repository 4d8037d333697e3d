/*
 * Builds a temporary directory with a run folder and a clock file beside it, and the environment
 * that points libfaketime at that file. The clock is written during construction, so it exists
 * before environment() can name it. Later set_clock calls swap the same path, which a program
 * already running keeps reading.
 */
#include "workspace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace noxel::terminal_test {

namespace {

std::filesystem::path make_temp_root() {
  std::string pattern = (std::filesystem::temp_directory_path() / "noxel-term-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so pattern holds the real name when it is returned.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  return pattern;
}

bool replaced_by_test(std::string_view entry) {
  // FAKETIME has no equals sign, so it also drops FAKETIME_NO_CACHE and its kin, while "TZ="
  // leaves TZDIR alone.
  static constexpr std::string_view ours[] = {"LD_PRELOAD=", "FAKETIME", "TZ=", "ASAN_OPTIONS="};
  for (const std::string_view prefix : ours) {
    if (entry.substr(0, prefix.size()) == prefix) {
      return true;
    }
  }
  return false;
}

}  // namespace

Workspace::Workspace(std::string_view clock, std::string_view time_zone)
    : root_(make_temp_root()), run_dir_(root_ / "run"), clock_file_(root_ / "clock"),
      time_zone_(time_zone) {
  std::filesystem::create_directory(run_dir_);
  set_clock(clock);
}

Workspace::~Workspace() {
  // With an error code remove_all reports failure without throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void Workspace::set_clock(std::string_view clock) {
  const std::filesystem::path staged = root_ / "clock.new";
  {
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    out << clock << '\n';
    if (!out.flush()) {
      throw std::runtime_error("cannot write the clock file");
    }
  }
  // The block above has closed the stream, so the whole text is in the file before it takes the
  // clock's name.
  std::filesystem::rename(staged, clock_file_);
}

std::string Workspace::file(std::string_view name) const {
  std::ifstream in(run_dir_ / name, std::ios::binary);
  if (!in) {
    return "<missing>";
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Workspace::environment() const {
  std::vector<std::string> env;
  std::string asan = "verify_asan_link_order=0";
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // The prefix is 13 characters long. A caller's detect_leaks=0 becomes
    // detect_leaks=0:verify_asan_link_order=0, and the later setting wins.
    if (text.substr(0, 13) == "ASAN_OPTIONS=") {
      // Keep what the caller asked of the sanitizers; the preload needs this one.
      asan = std::string(text.substr(13)) + ":" + asan;
    }
    if (!replaced_by_test(text)) {
      env.emplace_back(text);
    }
  }
  env.push_back("LD_PRELOAD=" NOXEL_FAKETIME_LIBRARY);
  env.push_back("FAKETIME_TIMESTAMP_FILE=" + clock_file_.string());
  // Without it libfaketime keeps a time it read for seconds.
  env.push_back("FAKETIME_NO_CACHE=1");
  // A frozen monotonic clock would make poll() time out at once.
  env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
  env.push_back("TZ=" + time_zone_);
  env.push_back("ASAN_OPTIONS=" + asan);
  return env;
}

}  // namespace noxel::terminal_test
