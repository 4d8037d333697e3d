// The names the Windows file layer works with: a record file's name as the
// Win32 calls take it (UTF-16, with its folder), and the name of the new file
// that replaces it.
#pragma once

#include <string>
#include <string_view>
#include <windows.h>

namespace noxel {

// `utf8` as UTF-16 with backslashes between folders, always with a folder
// in front (".\" when it has none: Wine's ReplaceFileW cannot work out the
// folder of a bare name). Returns 0 or ERROR_NO_UNICODE_TRANSLATION for
// bytes that are not UTF-8.
int windows_path(std::string_view utf8, std::wstring& wide);

// The folder part of `path`, its last separator included.
std::wstring folder_part(const std::wstring& path);

// A hidden-looking name beside `path` for the new file: ".NAME.XXXXXX" with
// six letters and digits picked from `salt`.
std::wstring new_file_name(const std::wstring& path, unsigned long long salt);

// `wide` as UTF-8.
std::string utf8_of(std::wstring_view wide);

}  // namespace noxel
