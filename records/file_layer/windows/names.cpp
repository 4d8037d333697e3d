/*
 * Turns a record file's UTF-8 name into a wide Windows path and back, and builds the name of a new
 * file beside it. windows_path puts a folder in front where there is neither folder nor drive;
 * folder_part finds that part again and new_file_name keeps it, so both names share one folder.
 */
#include "records/file_layer/windows/names.h"

namespace noxel {

namespace {

// The new file's name ends with this many letters and digits.
constexpr int random_letters = 6;

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

int windows_path(std::string_view utf8, std::wstring& wide) {
  wide.clear();
  if (!utf8.empty()) {
    const int size = static_cast<int>(utf8.size());
    // This first call only measures. Empty input is kept out above, as the call fails on a length
    // of zero.
    const int length =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length == 0) {
      return static_cast<int>(ERROR_NO_UNICODE_TRANSLATION);
    }
    wide.resize(static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
  }
  // Wine's ReplaceFileW takes only backslashes between folders.
  for (wchar_t& c : wide) {
    c = c == L'/' ? L'\\' : c;
  }
  // A drive alone counts as a folder: C:a.txt stays as it is, while a.txt becomes .\a.txt.
  const bool has_folder = wide.find_first_of(L"\\:") != std::wstring::npos;
  if (!has_folder) {
    wide.insert(0, L".\\");
  }
  return 0;
}

std::wstring folder_part(const std::wstring& path) {
  std::size_t end = path.size();
  while (end > 0 && !is_separator(path[end - 1]) && path[end - 1] != L':') {
    --end;
  }
  return path.substr(0, end);
}

std::wstring new_file_name(const std::wstring& path, unsigned long long salt) {
  static constexpr wchar_t letters[] =
      L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Less the closing null, 62 letters. A salt of 63 gives b, b, then a four times: the lowest
  // digit in base 62 comes first.
  constexpr unsigned long long count = (sizeof letters / sizeof letters[0]) - 1;
  const std::wstring folder = folder_part(path);
  std::wstring name = folder + L"." + path.substr(folder.size()) + L".";
  for (int i = 0; i < random_letters; ++i) {
    name += letters[salt % count];
    salt /= count;
  }
  return name;
}

std::string utf8_of(std::wstring_view wide) {
  if (wide.empty()) {
    return {};
  }
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace noxel
