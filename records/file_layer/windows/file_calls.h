// The Win32 calls the Windows file layer makes, in one table. The program
// never changes it: it holds the real calls. Tests put their own in its place
// to make a call fail (a failing entry sets the thread's last error, as the
// real call does) or to record the calls made.
#pragma once

#include <windows.h>

namespace noxel {

struct WindowsFileCalls {
  // CreateFileW with no security attributes and no template.
  HANDLE(*create_file)
  (const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
  BOOL (*close_handle)(HANDLE file);
  // At `offset`, on a handle opened for synchronous access.
  BOOL (*read_at)(HANDLE file, void* bytes, DWORD size, DWORD* got, ULONGLONG offset);
  BOOL (*write_at)(HANDLE file, const void* bytes, DWORD size, DWORD* put, ULONGLONG offset);
  BOOL (*flush_file_buffers)(HANDLE file);
  // LockFileEx over every byte the file has or may have, with `flags`.
  BOOL (*lock_file)(HANDLE file, DWORD flags);
  BOOL (*unlock_file)(HANDLE file);
  BOOL (*get_file_information)(HANDLE file, BY_HANDLE_FILE_INFORMATION* info);
  // SetFileInformationByHandle with FileEndOfFileInfo.
  BOOL (*set_end_of_file)(HANDLE file, ULONGLONG size);
  // The name's own attributes: a link's, not those of what it leads to.
  DWORD (*get_file_attributes)(const wchar_t* path);
  // What `path` leads to, links followed, through a handle that asks for
  // no access, so that a directory or a device opens too: its attributes
  // (0 for a device) and its type, as GetFileType gives it.
  BOOL (*look_through)(const wchar_t* path, DWORD* attributes, DWORD* type);
  // ReplaceFileW with no backup and no flags.
  BOOL (*replace_file)(const wchar_t* replaced, const wchar_t* replacement);
  BOOL (*move_file)(const wchar_t* from, const wchar_t* to, DWORD flags);
  BOOL (*delete_file)(const wchar_t* path);
  // The time a retry waits, and the milliseconds since start-up it is
  // measured by.
  void (*sleep)(DWORD milliseconds);
  ULONGLONG (*tick)();
};

extern WindowsFileCalls windows_file_calls;

// The bits of a DWORD: a 64-bit size or offset is two of them.
inline constexpr unsigned dword_bits = 32;

// The real calls, as `windows_file_calls` holds them from the start.
WindowsFileCalls real_windows_file_calls();

}  // namespace noxel
