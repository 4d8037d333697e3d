/*
 * Finds the operator's sentence for an error code: first in a fixed table, then from the system,
 * and last as the bare number. The file layer's own failures are looked up the same way, since the
 * header gives them as plain DWORD codes.
 */
#include "records/file_layer/windows_reasons.h"

#include <string_view>

#include "records/file_layer/windows_names.h"

namespace noxel {

namespace {

struct ReasonRow {
  DWORD error;
  const char* reason;
};

// In the operator's words, the same whatever the language of the system;
// any other error is given as the system words it.
constexpr ReasonRow reason_rows[] = {
    {ERROR_SHARING_VIOLATION, "The file is in use by another program"},
    {ERROR_LOCK_VIOLATION, "The file is in use by another program"},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, "The file is in use by another program"},
    {ERROR_USER_MAPPED_FILE, "The file is in use by another program"},
    {ERROR_ACCESS_DENIED, "Access is denied"},
    {is_read_only, "The file is read-only"},
    {is_a_directory, "Is a directory"},
    {cut_short, "Only part of the listing was written"},
    {keeps_being_replaced, "The file keeps being replaced"},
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

std::string reason_for(DWORD error) {
  for (const ReasonRow& row : reason_rows) {
    if (row.error == error) {
      return row.reason;
    }
  }
  // FormatMessageW allocates the text itself and stores its address here, hence the cast of this
  // pointer's address below. The buffer has to be freed with LocalFree.
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // On failure the length is 0 and text stays null, which gives an empty view.
  std::wstring_view words(text, length);
  // The system's sentence ends with a full stop and a line end.
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                            words.back() == L'.' || words.back() == L' ')) {
    words.remove_suffix(1);
  }
  // words points into text, so the string is built before the buffer is freed. With nothing left
  // after trimming, code 99999 reads "Windows error 99999".
  std::string reason = words.empty() ? "Windows error " + std::to_string(error) : utf8_of(words);
  ::LocalFree(text);
  return reason;
}

}  // namespace noxel
