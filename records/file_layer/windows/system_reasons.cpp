// The operator's words for the Win32 errors a record-file write can meet.
#include <string_view>
#include <windows.h>

#include "records/file_layer/failure_reasons.h"
#include "records/file_layer/windows/names.h"

namespace noxel {

namespace {

struct Words {
  DWORD error;
  const char* words;
};

// The same whatever the language of the system; any other error is given
// as the system words it.
constexpr Words windows_words[] = {
    {ERROR_SHARING_VIOLATION, "The file is in use by another program"},
    {ERROR_LOCK_VIOLATION, "The file is in use by another program"},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, "The file is in use by another program"},
    {ERROR_USER_MAPPED_FILE, "The file is in use by another program"},
    {ERROR_ACCESS_DENIED, "Access is denied"},
    {ERROR_DISK_FULL, "There is not enough space on the disk"},
    {ERROR_HANDLE_DISK_FULL, "There is not enough space on the disk"},
    {ERROR_PATH_NOT_FOUND, "The folder does not exist"},
    {ERROR_WRITE_PROTECT, "The disk is write-protected"},
    {ERROR_NO_UNICODE_TRANSLATION, "The name is not valid UTF-8"},
    {ERROR_FILENAME_EXCED_RANGE, "The name is too long"},
    {ERROR_NETNAME_DELETED, "The network connection was lost"},
    {ERROR_BAD_NETPATH, "The network path was not found"},
};

}  // namespace

std::string system_reason(int error) {
  const auto code = static_cast<DWORD>(error);
  for (const Words& row : windows_words) {
    if (row.error == code) {
      return row.words;
    }
  }
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring_view words(text, length);
  // The system's sentence ends with a full stop and a line end.
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                            words.back() == L'.' || words.back() == L' ')) {
    words.remove_suffix(1);
  }
  std::string reason = words.empty() ? "Windows error " + std::to_string(code) : utf8_of(words);
  ::LocalFree(text);
  return reason;
}

}  // namespace noxel
