/*
 * Starts the built program for the tests and collects what it leaves. With pipes or files, the
 * program is a direct child whose output and status come back as one result. On a console,
 * ConsoleRun creates a pseudo console and starts this same executable inside it as a host. The
 * host sets the console's modes, starts the program and appends `start` and `end` lines to a
 * report file that the test polls. The test attaches to that console to write key events and read
 * cells, while a thread drains the bytes the console sends its terminal.
 */
#include "desk_run.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "terminal_view.h"
#include "tests/support/file_bytes.h"

namespace noxel::windows_test {

namespace {

using std::chrono::steady_clock;

// How long a step may take before the test gives up on it; Wine on a busy
// machine is slow, and a step that works takes far less.
constexpr auto patience = std::chrono::seconds(30);
// The same thirty seconds as `patience`, in the unit the Win32 waits take; change both together.
constexpr DWORD patience_ms = 30000;
constexpr SHORT console_rows = 25;

// The built program, as a Windows path: a path from the root of the build
// machine is on Wine's drive Z:.
std::wstring program_path() {
  // Each byte becomes one wide character, so the path has to be ASCII.
  const std::string built = NOXEL_PROGRAM;
  std::wstring path(built.begin(), built.end());
  // "/build/noxel.exe" becomes "Z:/build/noxel.exe" here and "Z:\build\noxel.exe" after the loop;
  // a path with a drive letter only has its slashes turned.
  if (!path.empty() && path.front() == L'/') {
    path.insert(0, L"Z:");
  }
  for (wchar_t& c : path) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  return path;
}

// A command line is one string split at blanks, so a path with a blank needs the quotes to stay
// one argument. The text must hold no quote itself: none is escaped.
std::wstring quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// Returns once every write end of the pipe is closed, so the caller must first close its own copy
// or this waits for ever.
std::string read_all(HANDLE from) {
  std::string got;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(from, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
    got.append(buffer, read);
  }
  return got;
}

// A pipe whose `child` end a started program inherits.
void make_pipe(HANDLE& read_end, HANDLE& write_end, bool child_reads) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  if (CreatePipe(&read_end, &write_end, &inherited, 0) == 0) {
    throw std::runtime_error("CreatePipe failed");
  }
  // Both ends are created inheritable, and the one this process keeps loses the flag here.
  // Otherwise the child would hold a write end of its own input and never see that input end.
  SetHandleInformation(child_reads ? write_end : read_end, HANDLE_FLAG_INHERIT, 0);
}

// The modes come from the handles, but the code pages are those of the console this process is
// attached to, so both must belong to the same one.
ConsoleState read_state(HANDLE input, HANDLE screen) {
  ConsoleState state;
  GetConsoleMode(input, &state.input_mode);
  GetConsoleMode(screen, &state.output_mode);
  state.input_code_page = GetConsoleCP();
  state.output_code_page = GetConsoleOutputCP();
  return state;
}

// Four decimal numbers in the order parse_state reads them: modes of 0xff and 0x3 with code page
// 850 twice give "255 3 850 850".
std::string state_line(const ConsoleState& state) {
  return std::to_string(state.input_mode) + " " + std::to_string(state.output_mode) + " " +
         std::to_string(state.input_code_page) + " " + std::to_string(state.output_code_page);
}

// On false some fields may already be overwritten, so the state counts only when this returns
// true.
bool parse_state(std::istringstream& in, ConsoleState& state) {
  return static_cast<bool>(in >> state.input_mode >> state.output_mode >> state.input_code_page >>
                           state.output_code_page);
}

// These names mean the console the process is attached to at the time of the call, so attach
// first. Reading a mode needs read access and setting one needs write access, hence both.
HANDLE open_console(const wchar_t* name, bool inherited) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, inherited ? TRUE : FALSE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &attributes, OPEN_EXISTING, 0, nullptr);
}

// Ctrl+C and Ctrl+Break are the program's to take, not the test's.
BOOL WINAPI let_events_pass(DWORD event) {
  // TRUE stops the default handler, which would end the process; other events, such as the console
  // closing, still go to it.
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

void append_line(const std::wstring& file, const std::string& line) {
  const HANDLE report = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(report, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(report);
}

// The event by which the test asks the host to send a console event.
std::wstring host_event_name(DWORD host, DWORD control_event) {
  // The host's process id keeps runs side by side apart. Host and test must build the same name:
  // host 1234 and Ctrl+Break, which is 1, give "noxel-console-host-1234-1".
  return L"noxel-console-host-" + std::to_wstring(host) + L"-" + std::to_wstring(control_event);
}

INPUT_RECORD key_event(const KeyPress& key, bool down) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = key.virtual_key;
  record.Event.KeyEvent.uChar.UnicodeChar = key.unit;
  record.Event.KeyEvent.dwControlKeyState = key.control_keys;
  return record;
}

}  // namespace

// create_directory returns false for a directory that exists, so a number already taken is drawn
// again; other failures throw. The program runs in a subfolder, which keeps the tests' own reports
// and input files in the root out of its sight.
Folder::Folder() {
  std::random_device random;
  do {
    root_ = std::filesystem::temp_directory_path() / ("noxel-desk-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(root_));
  run_ = root_ / "run";
  std::filesystem::create_directory(run_);
}

Folder::~Folder() {
  // With an error code remove_all reports failure instead of throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string Folder::file(const std::string& name) const { return testing::file_bytes(run_ / name); }

namespace {

// Starts the program in the run folder on the given standard handles.
PROCESS_INFORMATION start_program(const Folder& folder, HANDLE in, HANDLE out, HANDLE errors) {
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in;
  start.hStdOutput = out;
  start.hStdError = errors;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line it is given, so this has to be a modifiable
  // string.
  std::wstring command = quoted(program_path());
  const std::wstring folder_path = folder.run().wstring();
  // The TRUE lets the child inherit handles, which the three standard ones must allow. The process
  // and thread handles returned are the caller's, and wait_for closes them.
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder_path.c_str(), &start, &process) == 0) {
    throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
  }
  return process;
}

// Its status once it has ended; nothing (and it is killed) when the
// patience runs out first.
std::optional<DWORD> wait_for(PROCESS_INFORMATION& process) {
  std::optional<DWORD> status;
  if (WaitForSingleObject(process.hProcess, patience_ms) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    status = code;
  } else {
    // Killing the program also closes its pipe ends, which lets the reading threads of run_piped
    // finish.
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return status;
}

// An output file is emptied if an earlier run in the same folder left one.
HANDLE inherited_file(const std::filesystem::path& path, bool reads) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return CreateFileW(path.c_str(), reads ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ,
                     &inherited, reads ? OPEN_EXISTING : CREATE_ALWAYS, 0, nullptr);
}

}  // namespace

PipedRun run_piped(const Folder& folder, std::string_view input) {
  HANDLE in_read = nullptr;
  HANDLE in_write = nullptr;
  HANDLE out_read = nullptr;
  HANDLE out_write = nullptr;
  HANDLE err_read = nullptr;
  HANDLE err_write = nullptr;
  make_pipe(in_read, in_write, true);
  make_pipe(out_read, out_write, false);
  make_pipe(err_read, err_write, false);
  PROCESS_INFORMATION process = start_program(folder, in_read, out_write, err_write);
  // While this process held the write ends, read_all would never see the output end; while it held
  // the read end, feeding a program that had died could block on a full pipe.
  CloseHandle(in_read);
  CloseHandle(out_write);
  CloseHandle(err_write);
  PipedRun run;
  // A pipe holds only so much. Feeding and both readings run at once, since a program stuck on a
  // full output pipe would neither read its input nor end.
  std::thread feeder([&] {
    DWORD written = 0;
    WriteFile(in_write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    CloseHandle(in_write);
  });
  std::thread errors([&] { run.errors = read_all(err_read); });
  std::thread output([&] { run.output = read_all(out_read); });
  run.status = wait_for(process);
  // The threads write into `run` and use the handles closed below, so they are joined first.
  feeder.join();
  output.join();
  errors.join();
  CloseHandle(out_read);
  CloseHandle(err_read);
  return run;
}

PipedRun run_with_files(const Folder& folder, std::string_view input) {
  const std::filesystem::path input_file = folder.root() / "input.txt";
  const std::filesystem::path output_file = folder.root() / "output.txt";
  const std::filesystem::path errors_file = folder.root() / "errors.txt";
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before it is opened for the program. Binary mode keeps each "\n" as it is.
  std::ofstream(input_file, std::ios::binary) << input;
  const HANDLE in = inherited_file(input_file, true);
  const HANDLE out = inherited_file(output_file, false);
  const HANDLE errors = inherited_file(errors_file, false);
  PROCESS_INFORMATION process = start_program(folder, in, out, errors);
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(errors);
  PipedRun run;
  run.status = wait_for(process);
  run.output = testing::file_bytes(output_file);
  run.errors = testing::file_bytes(errors_file);
  return run;
}

std::string describe(const ConsoleState& state) {
  char text[96];
  // At its longest the text is 83 characters, with two modes of 8 digits and two code pages of 10,
  // so it fits with its terminator.
  std::snprintf(text, sizeof text, "input mode 0x%lx, output mode 0x%lx, code pages %u and %u",
                state.input_mode, state.output_mode, state.input_code_page, state.output_code_page);
  return text;
}

ConsoleRun::ConsoleRun(const Folder& folder, const ConsoleState& state_at_start,
                       const std::vector<std::wstring>& helper, SHORT columns)
    : report_file_(folder.root() / "console-report.txt"), columns_(columns) {
  // A constructor that throws gets no destructor call, and a drain thread left joinable would end
  // the whole test process.
  try {
    start(folder, state_at_start, helper, columns);
  } catch (...) {
    tear_down();
    throw;
  }
}

void ConsoleRun::start(const Folder& folder, const ConsoleState& state_at_start,
                       const std::vector<std::wstring>& helper, SHORT columns) {
  HANDLE console_reads = nullptr;
  HANDLE console_writes = nullptr;
  if (CreatePipe(&console_reads, &to_console_, nullptr, 0) == 0 ||
      CreatePipe(&from_console_, &console_writes, nullptr, 0) == 0) {
    throw std::runtime_error("CreatePipe failed");
  }
  HPCON console = nullptr;
  if (CreatePseudoConsole(COORD{columns, console_rows}, console_reads, console_writes, 0,
                          &console) != S_OK) {
    throw std::runtime_error("CreatePseudoConsole failed");
  }
  console_ = console;
  // The pseudo console has its own copies. With this write end closed too, the drain's read ends
  // once the console is closed.
  CloseHandle(console_reads);
  CloseHandle(console_writes);
  // The console waits on its output until someone reads it.
  drain_ = std::thread([this] {
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(from_console_, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
      // Held for the append alone, not during a read that may block, so console_output can copy
      // the text meanwhile.
      const std::lock_guard<std::mutex> hold(drained_lock_);
      drained_.append(buffer, read);
    }
  });

  // The first call is expected to fail and only gives the size needed. The memory must last until
  // the list is deleted.
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<unsigned char> list_memory(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.data());
  InitializeProcThreadAttributeList(list, 1, 0, &size);
  // This attribute takes the console handle itself as its value, not a pointer to it.
  UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console, sizeof console,
                            nullptr, nullptr);
  STARTUPINFOEXW start{};
  start.StartupInfo.cb = sizeof start;
  start.lpAttributeList = list;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // host_console_run reads these by position: the report is argv[2], the folder argv[3], the four
  // numbers argv[4] to argv[7], and the program with its words starts at argv[8].
  std::wstring command = quoted(self) + L" --console-host " + quoted(report_file_.wstring()) +
                         L" " + quoted(folder.run().wstring());
  for (const DWORD value : {state_at_start.input_mode, state_at_start.output_mode,
                            static_cast<DWORD>(state_at_start.input_code_page),
                            static_cast<DWORD>(state_at_start.output_code_page)}) {
    command += L" " + std::to_wstring(value);
  }
  // With helper words the host runs this executable in the program's place, and the process id,
  // exit status and states are then the helper's.
  if (helper.empty()) {
    command += L" " + quoted(program_path());
  } else {
    command += L" " + quoted(self) + L" --helper";
    for (const std::wstring& word : helper) {
      command += L" " + quoted(word);
    }
  }
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT,
                     nullptr, nullptr, &start.StartupInfo, &host_);
  DeleteProcThreadAttributeList(list);
  if (started == 0) {
    throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
  }
  const auto give_up = steady_clock::now() + patience;
  // The host writes its `start` line only after the program is running. A host that fails before
  // that writes nothing and shows up here as the timeout.
  while (!read_report() || report_.program == 0) {
    if (steady_clock::now() > give_up) {
      throw std::runtime_error("the console host did not start noxel");
    }
    Sleep(20);
  }
  program_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE,
                         report_.program);
  // Once attached, this process gets that console's Ctrl+C events too, and the default handler
  // would end it.
  SetConsoleCtrlHandler(let_events_pass, TRUE);
  // Off any console the test was given, onto the program's.
  FreeConsole();
  attached_ = AttachConsole(host_.dwProcessId) != 0;
  if (!attached_) {
    throw std::runtime_error("AttachConsole failed: " + std::to_string(GetLastError()));
  }
  input_ = open_console(L"CONIN$", false);
  screen_ = open_console(L"CONOUT$", false);
}

ConsoleRun::~ConsoleRun() { tear_down(); }

// Goes by which members are set, so it also works after a start that failed halfway or after
// close(). The program goes first, because its end is what lets the host finish.
void ConsoleRun::tear_down() {
  if (program_ != nullptr) {
    TerminateProcess(program_, 1);
    CloseHandle(program_);
    program_ = nullptr;
  }
  if (input_ != INVALID_HANDLE_VALUE) {
    CloseHandle(input_);
  }
  if (screen_ != INVALID_HANDLE_VALUE) {
    CloseHandle(screen_);
  }
  if (attached_) {
    FreeConsole();
  }
  if (host_.hProcess != nullptr) {
    WaitForSingleObject(host_.hProcess, patience_ms);
    TerminateProcess(host_.hProcess, 1);
    CloseHandle(host_.hProcess);
    CloseHandle(host_.hThread);
  }
  // The drain thread must still be reading here, as closing the console can wait for its last
  // output to be taken. Only then is the thread joined, and its pipe closed last.
  if (console_ != nullptr) {
    ClosePseudoConsole(static_cast<HPCON>(console_));
  }
  if (to_console_ != nullptr) {
    CloseHandle(to_console_);
  }
  if (drain_.joinable()) {
    drain_.join();
  }
  if (from_console_ != nullptr) {
    CloseHandle(from_console_);
  }
}

// Reads the whole file anew and replaces `report_` only if a complete `start` line is there.
// "start 255 3 850 850 1234" gives the state and program id 1234; with no `end` line the state at
// the end stays empty.
bool ConsoleRun::read_report() {
  std::ifstream in(report_file_);
  std::string line;
  Report report;
  bool started = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "start") {
      started = parse_state(words, report.at_start) && static_cast<bool>(words >> report.program);
    } else if (what == "end") {
      ConsoleState end;
      if (parse_state(words, end)) {
        report.at_end = end;
      }
    }
  }
  if (started) {
    report_ = report;
  }
  return started;
}

// One call writes a down and an up event for each key, so two keys make four records in order.
void ConsoleRun::press(const std::vector<KeyPress>& keys) {
  std::vector<INPUT_RECORD> records;
  for (const KeyPress& key : keys) {
    records.push_back(key_event(key, true));
    records.push_back(key_event(key, false));
  }
  DWORD written = 0;
  WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &written);
}

void ConsoleRun::type(std::wstring_view text) {
  std::vector<KeyPress> keys;
  for (const wchar_t unit : text) {
    const bool plain = unit >= L'0' && unit <= L'9';
    const bool letter = (unit >= L'a' && unit <= L'z') || (unit >= L'A' && unit <= L'Z');
    WORD virtual_key = VK_PACKET;
    if (plain || letter) {
      // Letter keys are numbered by their capitals: 'x' is 0x78 - 0x61 + 0x41 = 0x58, 'X'. Digits
      // and capitals are their own codes. Anything else but Enter and space goes as VK_PACKET, a
      // character without a key, and one beyond the basic plane takes two.
      virtual_key = static_cast<WORD>(unit >= L'a' ? unit - L'a' + L'A' : unit);
    } else if (unit == L'\r') {
      virtual_key = VK_RETURN;
    } else if (unit == L' ') {
      virtual_key = VK_SPACE;
    }
    keys.push_back({virtual_key, unit, 0});
  }
  press(keys);
}

// The host, which the console counts as one of its own, sends it.
void ConsoleRun::send(DWORD control_event) {
  // The host has events only for Ctrl+C and Ctrl+Break, created before its `start` line, so they
  // exist once the constructor has returned.
  const HANDLE asked = OpenEventW(EVENT_MODIFY_STATE, FALSE,
                                  host_event_name(host_.dwProcessId, control_event).c_str());
  SetEvent(asked);
  CloseHandle(asked);
}

// Detaches first, or this process would be among those told that their console is closing.
// Afterwards keys and the buffer are out of reach, but wait_exit still works.
void ConsoleRun::close() {
  if (attached_) {
    CloseHandle(input_);
    CloseHandle(screen_);
    input_ = screen_ = INVALID_HANDLE_VALUE;
    FreeConsole();
    attached_ = false;
  }
  ClosePseudoConsole(static_cast<HPCON>(console_));
  console_ = nullptr;
}

void ConsoleRun::turn_off_output_mode(DWORD flags) {
  DWORD mode = 0;
  GetConsoleMode(screen_, &mode);
  // The mode belongs to the screen buffer, not to this handle, so the program's own writes are
  // affected at once.
  SetConsoleMode(screen_, mode & ~flags);
}

std::vector<std::wstring> ConsoleRun::rows(Seen where) const {
  if (where == Seen::on_terminal) {
    return terminal_rows(console_output(), static_cast<std::size_t>(columns_),
                         static_cast<std::size_t>(console_rows));
  }
  std::vector<std::wstring> rows;
  for (SHORT row = 0; row < console_rows; ++row) {
    std::wstring text(static_cast<std::size_t>(columns_), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen_, text.data(), static_cast<DWORD>(columns_), COORD{0, row},
                                &read);
    text.resize(read);
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased to
    // "". Blanks typed at a row's end are lost likewise.
    text.erase(text.find_last_not_of(L' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

bool ConsoleRun::wait_for_text(std::wstring_view text) const {
  const auto give_up = steady_clock::now() + patience;
  while (steady_clock::now() < give_up) {
    for (const std::wstring& row : rows()) {
      // Rows are searched one by one, so text that wraps onto the next row is not found.
      if (row.find(text) != std::wstring::npos) {
        return true;
      }
    }
    Sleep(20);
  }
  return false;
}

COORD ConsoleRun::cursor() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(screen_, &info);
  return info.dwCursorPosition;
}

bool ConsoleRun::wait_until_row(std::size_t row, std::wstring_view text, Seen where) const {
  const auto give_up = steady_clock::now() + patience;
  while (steady_clock::now() < give_up) {
    // The whole row must match, so an empty text waits for a blank row.
    if (rows(where).at(row) == text) {
      return true;
    }
    Sleep(20);
  }
  return false;
}

std::optional<DWORD> ConsoleRun::wait_exit() {
  if (WaitForSingleObject(program_, patience_ms) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD status = 0;
  GetExitCodeProcess(program_, &status);
  // The host reads the console's state once the program has ended.
  const auto give_up = steady_clock::now() + patience;
  while (WaitForSingleObject(host_.hProcess, 0) != WAIT_OBJECT_0 && steady_clock::now() < give_up) {
    Sleep(20);
  }
  // Picks up the `end` line, the last thing the host writes before it exits.
  read_report();
  return status;
}

std::string ConsoleRun::console_output() const {
  const std::lock_guard<std::mutex> hold(drained_lock_);
  return drained_;
}

// argv: --console-host REPORT FOLDER INPUT-MODE OUTPUT-MODE CP OUTPUT-CP
// PROGRAM [WORDS...]
int host_console_run(int argc, wchar_t** argv) {
  if (argc < 9) {
    return 2;
  }
  const std::wstring report = argv[2];
  const std::wstring folder = argv[3];
  std::wstring command;
  // The quotes were taken off when argv was split, so each word is quoted again.
  for (int i = 8; i < argc; ++i) {
    command += (i > 8 ? L" " : L"") + quoted(argv[i]);
  }
  SetConsoleCtrlHandler(let_events_pass, TRUE);
  const HANDLE input = open_console(L"CONIN$", true);
  const HANDLE screen = open_console(L"CONOUT$", true);
  SetConsoleMode(input, static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10)));
  SetConsoleMode(screen, static_cast<DWORD>(std::wcstoul(argv[5], nullptr, 10)));
  SetConsoleCP(static_cast<UINT>(std::wcstoul(argv[6], nullptr, 10)));
  SetConsoleOutputCP(static_cast<UINT>(std::wcstoul(argv[7], nullptr, 10)));
  // Read back, not copied from the arguments, so the report holds what the console really took.
  const ConsoleState at_start = read_state(input, screen);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = input;
  start.hStdOutput = screen;
  start.hStdError = screen;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                     &start, &process) == 0) {
    return 3;
  }
  // The order fixes the results below: 0 is the program's end, 1 Ctrl+C, 2 Ctrl+Break. The events
  // reset themselves, so one request sends one console event.
  const HANDLE waits[] = {
      process.hProcess,
      CreateEventW(nullptr, FALSE, FALSE,
                   host_event_name(GetCurrentProcessId(), CTRL_C_EVENT).c_str()),
      CreateEventW(nullptr, FALSE, FALSE,
                   host_event_name(GetCurrentProcessId(), CTRL_BREAK_EVENT).c_str())};
  append_line(report,
              "start " + state_line(at_start) + " " + std::to_string(process.dwProcessId) + "\n");
  for (;;) {
    const DWORD woken = WaitForMultipleObjects(3, waits, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0 + 1) {
      // Group 0 means every process on this console, the host and the attached test included,
      // which is why both install let_events_pass.
      GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    } else if (woken == WAIT_OBJECT_0 + 2) {
      GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
    } else {
      break;
    }
  }
  append_line(report, "end " + state_line(read_state(input, screen)) + "\n");
  return 0;
}

}  // namespace noxel::windows_test
