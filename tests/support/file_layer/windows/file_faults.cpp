/*
 * Stands between the Windows file layer and its real calls. Apart from the two for the clock, an
 * entry of the table built here asks go_on, which records the name, runs the test's hooks and
 * looks for a planned fault, and then either makes the real call or returns that call's failure
 * value with the last error set. Sleep and tick move and read the object's own clock instead of
 * the system's. The entries share one pointer to the object, so only one may live at a time.
 */
#include "tests/support/file_layer/windows/file_faults.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace noxel::testing {

namespace {

WindowsFileFaults* active = nullptr;
const WindowsFileCalls real = real_windows_file_calls();

bool go_on(const char* name, const wchar_t* path = nullptr) { return active->go_on(name, path); }

WindowsFileCalls recording_calls() {
  return {
      .create_file =
          [](const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
            return go_on("create_file", path)
                       ? real.create_file(path, access, share, disposition, flags)
                       : INVALID_HANDLE_VALUE;
          },
      // A close that fails still frees the handle.
      .close_handle =
          [](HANDLE file) {
            if (!go_on("close_handle")) {
              // The real close may change the last error, which has to be the planned one when
              // this returns.
              const DWORD error = ::GetLastError();
              real.close_handle(file);
              ::SetLastError(error);
              return FALSE;
            }
            return real.close_handle(file);
          },
      .read_at =
          [](HANDLE file, void* bytes, DWORD size, DWORD* got, ULONGLONG offset) {
            return go_on("read_at") ? real.read_at(file, bytes, size, got, offset) : FALSE;
          },
      .write_at =
          [](HANDLE file, const void* bytes, DWORD size, DWORD* put, ULONGLONG offset) {
            // A write made to fail does not reach write_cap and is not counted there.
            return go_on("write_at")
                       ? real.write_at(file, bytes, active->write_cap(size), put, offset)
                       : FALSE;
          },
      .flush_file_buffers =
          [](HANDLE file) {
            return go_on("flush_file_buffers") ? real.flush_file_buffers(file) : FALSE;
          },
      .lock_file =
          [](HANDLE file, DWORD flags) {
            return go_on("lock_file") ? real.lock_file(file, flags) : FALSE;
          },
      .unlock_file =
          [](HANDLE file) { return go_on("unlock_file") ? real.unlock_file(file) : FALSE; },
      .get_file_information =
          [](HANDLE file, BY_HANDLE_FILE_INFORMATION* info) {
            return go_on("get_file_information") ? real.get_file_information(file, info) : FALSE;
          },
      .set_end_of_file =
          [](HANDLE file, ULONGLONG size) {
            return go_on("set_end_of_file") ? real.set_end_of_file(file, size) : FALSE;
          },
      .get_file_attributes =
          [](const wchar_t* path) {
            if (!go_on("get_file_attributes", path)) {
              return INVALID_FILE_ATTRIBUTES;
            }
            return active->seen_as_link(path) ? FILE_ATTRIBUTE_REPARSE_POINT
                                              : real.get_file_attributes(path);
          },
      .look_through =
          [](const wchar_t* path, DWORD* attributes, DWORD* type) {
            return go_on("look_through", path) ? real.look_through(path, attributes, type) : FALSE;
          },
      .replace_file =
          [](const wchar_t* replaced, const wchar_t* replacement) {
            return go_on("replace_file", replaced) ? real.replace_file(replaced, replacement)
                                                   : FALSE;
          },
      .move_file =
          [](const wchar_t* from, const wchar_t* to, DWORD flags) {
            return go_on("move_file", to) ? real.move_file(from, to, flags) : FALSE;
          },
      .delete_file =
          [](const wchar_t* path) {
            return go_on("delete_file", path) ? real.delete_file(path) : FALSE;
          },
      .sleep =
          [](DWORD milliseconds) {
            // The clock moves before the hooks run, so a hook on sleep finds the wait already
            // passed. A fault planned for sleep does not stop the wait, as go_on's answer is
            // dropped.
            active->sleep(milliseconds);
            go_on("sleep");
          },
      .tick = [] { return active->tick(); },
  };
}

}  // namespace

WindowsFileFaults::WindowsFileFaults() : previous_(windows_file_calls) {
  active = this;
  windows_file_calls = recording_calls();
}

WindowsFileFaults::~WindowsFileFaults() {
  // Put back before active is cleared, so the recording entries are out of use by then.
  windows_file_calls = previous_;
  active = nullptr;
}

void WindowsFileFaults::fail(const std::string& name, DWORD error, int nth, int times,
                             const std::wstring& path_part) {
  faults_.push_back({name, path_part, error, nth, times});
}

void WindowsFileFaults::fail_always(const std::string& name, DWORD error,
                                    const std::wstring& path_part) {
  // From the first match on, with times 0 for no end.
  faults_.push_back({name, path_part, error, 1, 0});
}

void WindowsFileFaults::cut_write(int nth, DWORD bytes) {
  cut_nth_ = nth;
  cut_bytes_ = bytes;
}

void WindowsFileFaults::link_at(const std::wstring& path_part) { link_part_ = path_part; }

bool WindowsFileFaults::seen_as_link(const wchar_t* path) const {
  // An empty part would be found in every path, so it has to mean no link at all.
  return !link_part_.empty() && std::wstring_view(path).find(link_part_) != std::wstring_view::npos;
}

void WindowsFileFaults::before(const std::string& name, std::function<void(int)> action) {
  actions_.push_back({name, std::move(action)});
}

void WindowsFileFaults::before_each(std::function<void(const wchar_t*)> action) {
  before_each_ = std::move(action);
}

int WindowsFileFaults::count(const std::string& name) const {
  return static_cast<int>(std::count(calls_.begin(), calls_.end(), name));
}

bool WindowsFileFaults::go_on(const char* name, const wchar_t* path) {
  calls_.emplace_back(name);
  // The number a named hook gets counts all calls of this name, this one included, whatever their
  // path; a fault keeps its own count, of the calls it matches after it was added.
  const int nth = count(name);
  if (before_each_) {
    before_each_(path);
  }
  for (const Action& a : actions_) {
    if (a.name == name) {
      a.action(nth);
    }
  }
  for (Fault& f : faults_) {
    // A call on a handle has no path, so a fault with a path_part passes it by without counting
    // it.
    const bool on_path =
        f.path_part.empty() ||
        (path != nullptr && std::wstring(path).find(f.path_part) != std::wstring::npos);
    if (f.name != name || !on_path) {
      continue;
    }
    ++f.seen;
    // With nth 2 and times 3 the matches 2, 3 and 4 fail, as 5 is no longer below 2 + 3. Returning
    // at once means that the faults after this one do not count the call.
    if (f.seen >= f.nth && (f.times == 0 || f.seen < f.nth + f.times)) {
      ::SetLastError(f.error);
      return false;
    }
  }
  return true;
}

DWORD WindowsFileFaults::write_cap(DWORD size) {
  ++writes_;
  // The count takes in the writes let through since the object was made; a cut_nth_ of 0 never
  // matches, as the first write is 1.
  return writes_ == cut_nth_ ? std::min(size, cut_bytes_) : size;
}

}  // namespace noxel::testing
