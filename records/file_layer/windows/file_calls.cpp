#include "records/file_layer/windows/file_calls.h"

namespace noxel {

namespace {

OVERLAPPED at(ULONGLONG offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32U);
  return place;
}

}  // namespace

WindowsFileCalls real_windows_file_calls() {
  return {
      [](const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
        return ::CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
      },
      [](HANDLE file) { return ::CloseHandle(file); },
      [](HANDLE file, void* bytes, DWORD size, DWORD* got, ULONGLONG offset) {
        OVERLAPPED place = at(offset);
        return ::ReadFile(file, bytes, size, got, &place);
      },
      [](HANDLE file, const void* bytes, DWORD size, DWORD* put, ULONGLONG offset) {
        OVERLAPPED place = at(offset);
        return ::WriteFile(file, bytes, size, put, &place);
      },
      [](HANDLE file) { return ::FlushFileBuffers(file); },
      [](HANDLE file, DWORD flags) {
        OVERLAPPED place = at(0);
        return ::LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &place);
      },
      [](HANDLE file) {
        OVERLAPPED place = at(0);
        return ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &place);
      },
      [](HANDLE file, BY_HANDLE_FILE_INFORMATION* info) {
        return ::GetFileInformationByHandle(file, info);
      },
      [](HANDLE file, ULONGLONG size) {
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
        return ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
      },
      [](const wchar_t* path) { return ::GetFileAttributesW(path); },
      [](const wchar_t* path, DWORD* attributes, DWORD* type) {
        HANDLE file = ::CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
          return FALSE;
        }
        *type = ::GetFileType(file);
        BY_HANDLE_FILE_INFORMATION info{};
        const bool on_disk =
            *type == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) != 0;
        *attributes = on_disk ? info.dwFileAttributes : 0;
        ::CloseHandle(file);
        return TRUE;
      },
      [](const wchar_t* replaced, const wchar_t* replacement) {
        return ::ReplaceFileW(replaced, replacement, nullptr, 0, nullptr, nullptr);
      },
      [](const wchar_t* from, const wchar_t* to, DWORD flags) {
        return ::MoveFileExW(from, to, flags);
      },
      [](const wchar_t* path) { return ::DeleteFileW(path); },
      [](DWORD milliseconds) { ::Sleep(milliseconds); },
      [] { return ::GetTickCount64(); },
  };
}

WindowsFileCalls windows_file_calls = real_windows_file_calls();

}  // namespace noxel
