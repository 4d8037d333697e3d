#include "records/file_layer/windows/target.h"

#include <algorithm>
#include <optional>

#include "records/file_layer/windows/file_calls.h"
#include "records/file_layer/windows/names.h"
#include "records/file_layer/windows/write_steps.h"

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
  Failure refusal;
};

constexpr RefusalRow refusal_rows[] = {
    {.attribute = FILE_ATTRIBUTE_DIRECTORY, .refusal = Failure::is_a_directory},
    {.attribute = FILE_ATTRIBUTE_READONLY, .refusal = Failure::is_read_only},
};

// The refusal `attributes` give, or nullptr.
const RefusalRow* refusal_of(DWORD attributes) {
  const auto* row = std::ranges::find_if(
      refusal_rows, [attributes](const RefusalRow& r) { return (attributes & r.attribute) != 0; });
  return row != std::end(refusal_rows) ? row : nullptr;
}

// Why what `path` leads to can never be written, or nullptr.
std::optional<Failure> lasting_refusal(const std::wstring& path) {
  DWORD attributes = 0;
  DWORD type = FILE_TYPE_UNKNOWN;
  if (windows_file_calls.look_through(path.c_str(), &attributes, &type) == 0) {
    return std::nullopt;
  }
  if (type != FILE_TYPE_DISK) {
    return Failure::not_a_regular_file;
  }
  const RefusalRow* row = refusal_of(attributes);
  return row != nullptr ? std::optional(row->refusal) : std::nullopt;
}

// What a file must be for a new one to replace it without losing anything
// of it (ReplaceFileW keeps its access list and attributes); any that
// fails has it written in place.
bool has_one_name(const WindowsTarget&, const BY_HANDLE_FILE_INFORMATION& info) {
  return info.nNumberOfLinks == 1;
}

bool is_no_link(const WindowsTarget&, const BY_HANDLE_FILE_INFORMATION& info) {
  return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// No other program has it open without letting it be deleted (a viewer
// that holds it so blocks the rename, never the write).
bool may_be_removed(const WindowsTarget& target, const BY_HANDLE_FILE_INFORMATION&) {
  HANDLE probe =
      windows_file_calls.create_file(target.path.c_str(), DELETE, share_all, OPEN_EXISTING, 0);
  if (probe == INVALID_HANDLE_VALUE) {
    return false;
  }
  windows_file_calls.close_handle(probe);
  return true;
}

constexpr bool (*replace_keeps[])(const WindowsTarget&, const BY_HANDLE_FILE_INFORMATION&) = {
    has_one_name, is_no_link, may_be_removed};

bool replaceable(const WindowsTarget& target, const BY_HANDLE_FILE_INFORMATION& info) {
  return std::ranges::all_of(replace_keeps, [&](const auto keeps) { return keeps(target, info); });
}

// Takes the lock without waiting: going on when it is held (or the file
// system has none), a wait while another handle holds it.
StepResult try_lock(WindowsTarget& target) {
  if (windows_file_calls.lock_file(target.file,
                                   LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY) != 0) {
    target.locked = true;
    return go_on();
  }
  const int error = last_error();
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
    return go_on();
  }
  return waiting_on(error == ERROR_IO_PENDING ? ERROR_LOCK_VIOLATION : error, target.path);
}

// The file open and locked in `target`: still the one named there, not
// refused, and whether a new file can take its place.
StepResult check_locked(Operation operation, WindowsTarget& target) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (windows_file_calls.get_file_information(target.file, &info) == 0) {
    return failed(last_error());
  }
  if (!still_named(info, target.path)) {
    return start_again();
  }
  if (const RefusalRow* row = refusal_of(info.dwFileAttributes); row != nullptr) {
    return failed(row->refusal);
  }
  target.size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << dword_bits) | info.nFileSizeLow;
  target.kind = operation == Operation::replace && replaceable(target, info)
                    ? TargetKind::to_replace
                    : TargetKind::in_place;
  return go_on();
}

}  // namespace

StepResult find_target(const char* path, Operation operation, WindowsTarget& target, Patience&) {
  if (const int error = windows_path(path, target.path); error != 0) {
    return failed(error);
  }
  const DWORD attributes = windows_file_calls.get_file_attributes(target.path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const int error = last_error();
    if (error != ERROR_FILE_NOT_FOUND) {
      return waiting_on(error, target.path);
    }
    if (operation == Operation::replace) {
      return go_on();
    }
  } else if (const RefusalRow* row = refusal_of(attributes); row != nullptr) {
    return failed(row->refusal);
  }
  const bool append = operation == Operation::append;
  const DWORD access = append ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
  target.file =
      windows_file_calls.create_file(target.path.c_str(), access, share_all,
                                     append ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (target.file == INVALID_HANDLE_VALUE) {
    const int error = last_error();
    // Removed since its attributes were read: found again as missing. A
    // link that leads nowhere stays so, and is reported.
    const bool link =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (error == ERROR_FILE_NOT_FOUND) {
      return link ? failed(error) : start_again();
    }
    return waiting_on(error, target.path);
  }
  target.created = append && last_error() != ERROR_ALREADY_EXISTS;
  if (const StepResult locked = try_lock(target); locked.next != Next::go_on) {
    return locked;
  }
  return check_locked(operation, target);
}

StepResult waiting_on(int error, const std::wstring& path) {
  if (!comes_and_goes(error)) {
    return failed(error);
  }
  if (error == ERROR_ACCESS_DENIED) {
    if (const std::optional<Failure> refusal = lasting_refusal(path)) {
      return failed(*refusal);
    }
  }
  return wait_for(error);
}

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

void close_target(WindowsTarget& target) {
  if (target.file == INVALID_HANDLE_VALUE) {
    return;
  }
  if (target.locked) {
    windows_file_calls.unlock_file(target.file);
    target.locked = false;
  }
  windows_file_calls.close_handle(target.file);
  target.file = INVALID_HANDLE_VALUE;
}

}  // namespace noxel
