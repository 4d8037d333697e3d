/*
 * Fills the table through which the Windows file layer reaches the system, so that one global can
 * be swapped entry by entry. The wrappers fix the arguments the layer does not vary and hand back
 * the call's own result, leaving a failure's reason in the thread's last error. Reads, writes and
 * locks carry their position with them in an OVERLAPPED, so callers need not move a file pointer
 * first.
 */
#include "records/file_layer/windows/file_calls.h"

namespace noxel {

namespace {

// Splits the offset into halves: 0x100000005 gives Offset 5 and OffsetHigh 1. The other fields
// must be zero, hence the braces.
OVERLAPPED at(ULONGLONG offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> dword_bits);
  return position;
}

HANDLE create_file(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  return ::CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
}

// With a position given, a read starting at the end of the file fails with ERROR_HANDLE_EOF
// instead of succeeding with 0 bytes.
BOOL read_at(HANDLE file, void* bytes, DWORD size, DWORD* got, ULONGLONG offset) {
  OVERLAPPED position = at(offset);
  return ::ReadFile(file, bytes, size, got, &position);
}

BOOL write_at(HANDLE file, const void* bytes, DWORD size, DWORD* put, ULONGLONG offset) {
  OVERLAPPED position = at(offset);
  return ::WriteFile(file, bytes, size, put, &position);
}

BOOL lock_file(HANDLE file, DWORD flags) {
  OVERLAPPED position = at(0);
  return ::LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &position);
}

// Must name the same range as lock_file, since Windows does not release part of a locked range.
BOOL unlock_file(HANDLE file) {
  OVERLAPPED position = at(0);
  return ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &position);
}

BOOL set_end_of_file(HANDLE file, ULONGLONG size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
}

BOOL look_through(const wchar_t* path, DWORD* attributes, DWORD* type) {
  HANDLE file = ::CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return FALSE;
  }
  *type = ::GetFileType(file);
  BY_HANDLE_FILE_INFORMATION info{};
  // A disk file whose information cannot be read also gets attributes 0, and the call still
  // returns TRUE.
  const bool on_disk = *type == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) != 0;
  *attributes = on_disk ? info.dwFileAttributes : 0;
  ::CloseHandle(file);
  return TRUE;
}

}  // namespace

WindowsFileCalls real_windows_file_calls() {
  return {
      .create_file = create_file,
      .close_handle = [](HANDLE file) { return ::CloseHandle(file); },
      .read_at = read_at,
      .write_at = write_at,
      .flush_file_buffers = [](HANDLE file) { return ::FlushFileBuffers(file); },
      .lock_file = lock_file,
      .unlock_file = unlock_file,
      .get_file_information =
          [](HANDLE file, BY_HANDLE_FILE_INFORMATION* info) {
            return ::GetFileInformationByHandle(file, info);
          },
      .set_end_of_file = set_end_of_file,
      .get_file_attributes = [](const wchar_t* path) { return ::GetFileAttributesW(path); },
      .look_through = look_through,
      .replace_file =
          [](const wchar_t* replaced, const wchar_t* replacement) {
            return ::ReplaceFileW(replaced, replacement, nullptr, 0, nullptr, nullptr);
          },
      .move_file = [](const wchar_t* from, const wchar_t* to,
                      DWORD flags) { return ::MoveFileExW(from, to, flags); },
      .delete_file = [](const wchar_t* path) { return ::DeleteFileW(path); },
      .sleep = [](DWORD milliseconds) { ::Sleep(milliseconds); },
      .tick = [] { return ::GetTickCount64(); },
  };
}

// Set during static initialization, so another source file's static initializers cannot count on
// it being filled.
WindowsFileCalls windows_file_calls = real_windows_file_calls();

}  // namespace noxel
