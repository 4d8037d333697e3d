// What Noxel's Start-menu shortcut starts: it makes the folder Noxel in the
// Documents folder of the user who starts it, wherever Windows keeps that
// folder (moved to another drive, or kept by OneDrive), and runs noxel.exe,
// which stands beside this program, in that folder: the record files are
// written in the current folder. The folder is looked up at each start, not
// at installation: the installer runs as an administrator, who may be
// another user, and a user's Documents may move after the installation.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace {

constexpr UINT status_not_started = 2;
// The longest path Windows knows, with the long-path prefix, in characters.
constexpr std::size_t longest_path = 32768;
// Room for the Enter the closing message waits for, and what comes with it.
constexpr DWORD enter_line_chars = 64;

// Writes on standard error, a console or a file alike.
void tell(const std::wstring& text) {
  HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  DWORD mode = 0;
  if (GetConsoleMode(errors, &mode) != 0) {
    WriteConsoleW(errors, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  WriteFile(errors, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Says why Noxel could not be started and, on a console, waits for Enter:
// the window the shortcut opened closes with this program.
[[noreturn]] void give_up(const std::wstring& what, DWORD error) {
  wchar_t* words = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring reason = words != nullptr ? words : L"Windows error " + std::to_wstring(error);
  LocalFree(words);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) {
    reason.pop_back();
  }
  tell(L"Noxel could not be started: " + what + L": " + reason + L"\r\n");
  HANDLE keys = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(keys, &mode) != 0) {
    tell(L"Press Enter to close this window.");
    wchar_t line[enter_line_chars];
    DWORD read = 0;
    ReadConsoleW(keys, line, enter_line_chars, &read, nullptr);
  }
  ExitProcess(status_not_started);
}

// Ctrl+C and Ctrl+Break reach every program on the console: noxel.exe ends
// on them with its own status, which this program waits for and passes on.
BOOL WINAPI leave_to_noxel(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

std::wstring documents_folder() {
  wchar_t* path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path);
  if (FAILED(result)) {
    CoTaskMemFree(path);
    give_up(L"the Documents folder was not found", static_cast<DWORD>(result));
  }
  std::wstring folder = path;
  CoTaskMemFree(path);
  return folder;
}

// noxel.exe, in this program's own folder.
std::wstring noxel_beside_this_program() {
  std::wstring path(longest_path, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length == path.size()) {
    give_up(L"this program's folder was not found", GetLastError());
  }
  path.resize(length);
  path.erase(path.find_last_of(L'\\') + 1);
  return path + L"noxel.exe";
}

}  // namespace

int main() {
  const std::wstring noxel = noxel_beside_this_program();
  const std::wstring records = documents_folder() + L"\\Noxel";
  if (CreateDirectoryW(records.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    give_up(L"the folder " + records + L" could not be made", GetLastError());
  }
  if (SetCurrentDirectoryW(records.c_str()) == 0) {
    give_up(L"the folder " + records + L" could not be opened", GetLastError());
  }
  SetConsoleCtrlHandler(leave_to_noxel, TRUE);
  // noxel.exe shares this console and these standard handles.
  std::wstring command = L"\"" + noxel + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (CreateProcessW(noxel.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &started) == 0) {
    give_up(noxel + L" could not be started", GetLastError());
  }
  CloseHandle(started.hThread);
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = status_not_started;
  GetExitCodeProcess(started.hProcess, &status);
  ExitProcess(status);
}
