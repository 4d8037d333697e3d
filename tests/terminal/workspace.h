// A fresh directory for one run of noxel, and the clock libfaketime reads for
// it: the run's current directory holds only what the program writes there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace noxel::terminal_test {

class Workspace {
 public:
  // `clock` is a local time such as "1995-03-05 14:07:00" in `time_zone`,
  // the program's TZ.
  explicit Workspace(std::string_view clock, std::string_view time_zone = "UTC");
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Moves the program's clock; the file is replaced whole, so libfaketime
  // never reads half of it.
  void set_clock(std::string_view clock);

  // The directory the program runs in.
  const std::filesystem::path& run_dir() const { return run_dir_; }
  // The bytes of a file the program wrote, or "<missing>" when there is none.
  std::string file(std::string_view name) const;

  // The environment of the program: this process's own, with the clock
  // faked and the time zone set.
  std::vector<std::string> environment() const;

 private:
  std::filesystem::path root_;
  std::filesystem::path run_dir_;
  std::filesystem::path clock_file_;
  std::string time_zone_;
};

}  // namespace noxel::terminal_test
