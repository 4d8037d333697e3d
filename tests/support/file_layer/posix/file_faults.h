// The file layer's system calls, recorded one by one and made to fail on
// demand, for the tests of the record files.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "records/file_layer/posix/file_calls.h"

namespace noxel::testing {

struct FileCall {
  std::string name;       // "open", "write", "fsync", ...
  std::string path;       // the path of a call on a path (a new name's); "" otherwise
  int fd = -1;            // the descriptor of a call on one
  int flags = 0;          // open's flags, flock's operation, fallocate's mode, fcntl's command
  std::size_t size = 0;   // the bytes a write or a reservation asks for
  long result = 0;        // what the call gave (-1 for a failure)
  std::size_t index = 0;  // where it stands among the calls recorded
  std::string from{};     // the first path of a link or a rename
};

// While it lives, the file layer's calls go through it.
class PosixFileFaults {
 public:
  PosixFileFaults();
  ~PosixFileFaults();
  PosixFileFaults(const PosixFileFaults&) = delete;
  PosixFileFaults& operator=(const PosixFileFaults&) = delete;

  // The `nth` call named `name` (1 for the first) fails with `error`
  // without being made.
  void fail(const std::string& name, int error, int nth = 1);
  // Every call that `when` picks fails with `error` without being made.
  void fail_when(std::function<bool(const FileCall&)> when, int error);
  // The `nth` write puts out at most `bytes`.
  void cut_write(int nth, std::size_t bytes);
  // Runs before each call, once it is recorded.
  void before_each(std::function<void(const FileCall&)> action);
  // The layer's clock stands still but for its pauses (polls on no
  // descriptor), which pass at once and move it on by their timeout.
  void fake_time() { faking_time_ = true; }
  // How far the pauses have moved the faked clock.
  std::chrono::milliseconds time_faked() const { return faked_; }

  const std::vector<FileCall>& calls() const { return calls_; }
  std::size_t count(const std::string& name) const;
  // The index of the first call named `name` that `also` picks, or -1.
  long find(const std::string& name,
            const std::function<bool(const FileCall&)>& also = nullptr) const;

  // For the recording calls only.
  bool intercept(FileCall& call);
  std::size_t write_cap(std::size_t size);
  void done(long result) { calls_.back().result = result; }
  bool faking_time() const { return faking_time_; }
  void pass(std::chrono::milliseconds pause) { faked_ += pause; }

 private:
  struct Fault {
    std::function<bool(const FileCall&)> when;
    int error;
    int nth;  // 0: every time
    int seen = 0;
  };
  std::vector<FileCall> calls_;
  std::vector<Fault> faults_;
  std::function<void(const FileCall&)> before_each_;
  int cut_nth_ = 0;
  std::size_t cut_bytes_ = 0;
  int writes_ = 0;
  bool faking_time_ = false;
  std::chrono::milliseconds faked_{};
  PosixFileCalls previous_;
};

}  // namespace noxel::testing
