#include "records/file_layer/windows/target.h"

#include <algorithm>

#include "records/file_layer/windows/file_calls.h"
#include "records/file_layer/windows/write_steps.h"
#include "records/file_layer/failure_reasons.h"

namespace noxel {

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool same_file(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// The file's attributes that refuse it at once, before any open: Windows
// denies a read-only file to writers (Wine lets root write it, so the layer
// checks for itself), and a directory cannot be opened as a file.
struct RefusalRow {
  DWORD attribute;
  int refusal;
};

constexpr RefusalRow refusal_rows[] = {
    {FILE_ATTRIBUTE_DIRECTORY, is_a_directory},
    {FILE_ATTRIBUTE_READONLY, is_read_only},
};

int refusal_of(DWORD attributes) {
  for (const RefusalRow& row : refusal_rows) {
    if ((attributes & row.attribute) != 0) {
      return row.refusal;
    }
  }
  return 0;
}

// Why what `path` leads to can never be written, or 0.
int lasting_refusal(const std::wstring& path) {
  DWORD attributes = 0;
  DWORD type = FILE_TYPE_UNKNOWN;
  if (windows_file_calls.look_through(path.c_str(), &attributes, &type) == 0) {
    return 0;
  }
  return type == FILE_TYPE_DISK ? refusal_of(attributes) : not_a_regular_file;
}

// What a file must be for a new one to replace it without losing anything
// of it (ReplaceFileW keeps its access list and attributes); any that
// fails has it written in place.
bool has_one_name(const WindowsPlace&, const BY_HANDLE_FILE_INFORMATION& info) {
  return info.nNumberOfLinks == 1;
}

bool is_no_link(const WindowsPlace&, const BY_HANDLE_FILE_INFORMATION& info) {
  return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// No other program has it open without letting it be deleted (a viewer
// that holds it so blocks the rename, never the write).
bool may_be_removed(const WindowsPlace& place, const BY_HANDLE_FILE_INFORMATION&) {
  HANDLE probe =
      windows_file_calls.create_file(place.path.c_str(), DELETE, share_all, OPEN_EXISTING, 0);
  if (probe == INVALID_HANDLE_VALUE) {
    return false;
  }
  windows_file_calls.close_handle(probe);
  return true;
}

constexpr bool (*replace_keeps[])(const WindowsPlace&, const BY_HANDLE_FILE_INFORMATION&) = {
    has_one_name, is_no_link, may_be_removed};

bool replaceable(const WindowsPlace& place, const BY_HANDLE_FILE_INFORMATION& info) {
  return std::ranges::all_of(replace_keeps, [&](const auto keeps) { return keeps(place, info); });
}

// True when the file open on `file` is still the one named `path`: another
// desk may have replaced it while this one waited for the lock.
bool still_named(const BY_HANDLE_FILE_INFORMATION& open, const std::wstring& path) {
  HANDLE named = windows_file_calls.create_file(path.c_str(), 0, share_all, OPEN_EXISTING, 0);
  if (named == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool same =
      windows_file_calls.get_file_information(named, &info) != 0 && same_file(open, info);
  windows_file_calls.close_handle(named);
  return same;
}

// Takes the lock without waiting: 0 when it is held (or the file system
// has none), ERROR_LOCK_VIOLATION while another handle holds it.
int try_lock(WindowsPlace& place) {
  if (windows_file_calls.lock_file(place.file,
                                   LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY) != 0) {
    place.locked = true;
    return 0;
  }
  const int error = last_error();
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
    return 0;
  }
  return error == ERROR_IO_PENDING ? ERROR_LOCK_VIOLATION : error;
}

// Closes the file and says what the write does next: try again after a
// wait (waited), or report the failure wait_out makes of `error`.
int give_up_or_wait(WindowsPlace& place, int error, Patience& patience) {
  close_place(place);
  const int failure = wait_out(error, place.path, patience);
  return failure != 0 ? failure : waited;
}

}  // namespace

int find_place(const std::wstring& path, WindowsOperation operation, Patience& patience,
               WindowsPlace& place) {
  place = {};
  place.path = path;
  const DWORD attributes = windows_file_calls.get_file_attributes(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const int error = last_error();
    if (error != ERROR_FILE_NOT_FOUND) {
      return give_up_or_wait(place, error, patience);
    }
    if (operation == WindowsOperation::replace) {
      return 0;
    }
  } else if (const int refusal = refusal_of(attributes); refusal != 0) {
    place.kind = WindowsPlaceKind::refused;
    place.refusal = refusal;
    return 0;
  }
  const bool append = operation == WindowsOperation::append;
  const DWORD access = append ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
  place.file = windows_file_calls.create_file(
      path.c_str(), access, share_all, append ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (place.file == INVALID_HANDLE_VALUE) {
    const int error = last_error();
    // Removed since its attributes were read: found again as missing. A
    // link that leads nowhere stays so, and is reported.
    const bool link =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (error == ERROR_FILE_NOT_FOUND) {
      return link ? error : start_again;
    }
    return give_up_or_wait(place, error, patience);
  }
  place.created = append && last_error() != ERROR_ALREADY_EXISTS;
  if (const int error = try_lock(place); error != 0) {
    return give_up_or_wait(place, error, patience);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (windows_file_calls.get_file_information(place.file, &info) == 0) {
    const int error = last_error();
    close_place(place);
    return error;
  }
  if (!still_named(info, path)) {
    close_place(place);
    return start_again;
  }
  if (const int refusal = refusal_of(info.dwFileAttributes); refusal != 0) {
    close_place(place);
    place.kind = WindowsPlaceKind::refused;
    place.refusal = refusal;
    return 0;
  }
  place.size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32U) | info.nFileSizeLow;
  place.kind = !append && replaceable(place, info) ? WindowsPlaceKind::to_replace
                                                   : WindowsPlaceKind::in_place;
  return 0;
}

int wait_out(int error, const std::wstring& path, Patience& patience) {
  if (!comes_and_goes(error)) {
    return error;
  }
  if (error == ERROR_ACCESS_DENIED) {
    if (const int refusal = lasting_refusal(path); refusal != 0) {
      return refusal;
    }
  }
  return patience.wait() ? 0 : error;
}

void close_place(WindowsPlace& place) {
  if (place.file == INVALID_HANDLE_VALUE) {
    return;
  }
  if (place.locked) {
    windows_file_calls.unlock_file(place.file);
    place.locked = false;
  }
  windows_file_calls.close_handle(place.file);
  place.file = INVALID_HANDLE_VALUE;
}

}  // namespace noxel
