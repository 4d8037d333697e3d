// The Windows file layer's calls, counted and made to fail on demand, for the
// tests of the record files on Windows. While it lives the layer's clock is
// one of its own: a wait returns at once and moves the clock on, so a test of
// the patience with another program takes no time.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <windows.h>

#include "records/file_layer/windows/file_calls.h"

namespace noxel::testing {

class WindowsFileFaults {
 public:
  WindowsFileFaults();
  ~WindowsFileFaults();
  WindowsFileFaults(const WindowsFileFaults&) = delete;
  WindowsFileFaults& operator=(const WindowsFileFaults&) = delete;

  // The `nth` call named `name` (1 for the first) on a path that holds
  // `path_part` ("" for any), and the `times - 1` such calls after it, fail
  // with `error` without being made.
  void fail(const std::string& name, DWORD error, int nth = 1, int times = 1,
            const std::wstring& path_part = L"");
  // Every such call fails.
  void fail_always(const std::string& name, DWORD error, const std::wstring& path_part = L"");
  // The `nth` write puts out at most `bytes`, and says so.
  void cut_write(int nth, DWORD bytes);
  // A name that holds `path_part` has the attributes of a link of its own
  // (as a file link on Windows has, whatever it leads to), while every
  // other call goes through to what is there.
  void link_at(const std::wstring& path_part);
  // Runs before each call named `name` is made, with its number (1 for
  // the first).
  void before(const std::string& name, std::function<void(int nth)> action);
  // Runs before every call, with its path (nullptr for a call on a handle).
  void before_each(std::function<void(const wchar_t* path)> action);

  int count(const std::string& name) const;
  // The milliseconds the layer waited, on its own clock.
  ULONGLONG waited() const { return clock_ - clock_start; }

  // For the recording calls only.
  bool go_on(const char* name, const wchar_t* path);
  DWORD write_cap(DWORD size);
  bool seen_as_link(const wchar_t* path) const;
  void sleep(DWORD milliseconds) { clock_ += milliseconds; }
  ULONGLONG tick() const { return clock_; }

 private:
  struct Fault {
    std::string name;
    std::wstring path_part;
    DWORD error;
    int nth;
    int times;  // 0: every time from the nth on
    int seen = 0;
  };
  struct Action {
    std::string name;
    std::function<void(int)> action;
  };
  std::vector<std::string> calls_;
  std::vector<Fault> faults_;
  std::vector<Action> actions_;
  std::function<void(const wchar_t*)> before_each_;
  int cut_nth_ = 0;
  DWORD cut_bytes_ = 0;
  int writes_ = 0;
  // Not 0: a layer that took no reading of the clock as its start would
  // show.
  static constexpr ULONGLONG clock_start = 1000;
  ULONGLONG clock_ = clock_start;
  std::wstring link_part_;
  WindowsFileCalls previous_;
};

}  // namespace noxel::testing
