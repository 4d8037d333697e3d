#include "console/windows/windows_guard.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <exception>

namespace noxel {

namespace {

// Read by the handlers, on threads of their own.
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE screen = INVALID_HANDLE_VALUE;
bool screen_is_console = false;
bool screen_takes_escapes = false;
DWORD saved_input_mode = 0;
DWORD saved_screen_mode = 0;
bool input_mode_saved = false;
bool screen_mode_saved = false;
UINT saved_input_code_page = 0;
UINT saved_output_code_page = 0;
volatile LONG line_open = 0;
// Set while a write of the dialogue's waits on the screen.
volatile LONG screen_busy = 0;
volatile LONG restored = 0;
// Held by the dialogue except while it waits for input.
CRITICAL_SECTION dialogue;

// The steps taken at every event that ends the program, on the event's
// thread, and at the end.
void leave_tidy() {
  // Not while the dialogue's own write is under way: the line end would land
  // before or inside its text, or wait behind it (for good on a pipe nobody
  // reads, keeping the program from ending).
  if (screen_busy == 0 && InterlockedExchange(&line_open, 0) != 0) {
    DWORD written = 0;
    if (screen_is_console) {
      WriteConsoleW(screen, L"\n", 1, &written, nullptr);
    } else {
      WriteFile(screen, "\n", 1, &written, nullptr);
    }
  }
  restore_console();
}

[[noreturn]] void leave(UINT status) {
  // Once the dialogue lets go: a listing being written is finished.
  EnterCriticalSection(&dialogue);
  leave_tidy();
  // Wine's own handling of Ctrl+C would end with status 0.
  ExitProcess(status);
}

struct EndingEvent {
  DWORD event;
  UINT status;
};

constexpr EndingEvent ending_events[] = {
    {CTRL_C_EVENT, static_cast<UINT>(status_control_c_exit)},
    {CTRL_BREAK_EVENT, static_cast<UINT>(status_control_c_exit)},
    {CTRL_CLOSE_EVENT, status_console_closed},
    {CTRL_LOGOFF_EVENT, status_console_closed},
    {CTRL_SHUTDOWN_EVENT, status_console_closed},
};

BOOL WINAPI on_event(DWORD event) { return on_console_event(event) ? TRUE : FALSE; }

// A crash ends with the status Windows gives it, but with no debugger or
// error report started: a desk left waiting on a dialog box is no desk.
LONG WINAPI on_crash(EXCEPTION_POINTERS* exception) {
  leave_tidy();
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int sig) {
  leave_tidy();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void on_terminate() {
  restore_console();
  std::abort();
}

}  // namespace

bool on_console_event(unsigned long event) {
  for (const EndingEvent& ending : ending_events) {
    if (ending.event == event) {
      leave(ending.status);
    }
  }
  return false;
}

bool guard_console() {
  input = GetStdHandle(STD_INPUT_HANDLE);
  screen = GetStdHandle(STD_OUTPUT_HANDLE);
  bool keys = false;
  InitializeCriticalSection(&dialogue);
  EnterCriticalSection(&dialogue);
  saved_input_code_page = GetConsoleCP();
  saved_output_code_page = GetConsoleOutputCP();
  input_mode_saved = GetConsoleMode(input, &saved_input_mode) != 0;
  screen_mode_saved = GetConsoleMode(screen, &saved_screen_mode) != 0;
  screen_is_console = screen_mode_saved;
  SetConsoleCtrlHandler(on_event, TRUE);
  SetUnhandledExceptionFilter(on_crash);
  std::signal(SIGABRT, on_abort);
  std::set_terminate(on_terminate);
  if (input_mode_saved) {
    // Processed input stays on, so Ctrl+C comes as an event, not a key.
    DWORD mode = saved_input_mode &
                 ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                     ENABLE_WINDOW_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    mode |= ENABLE_PROCESSED_INPUT;
    keys = SetConsoleMode(input, mode) != 0;
  }
  if (screen_mode_saved) {
    const DWORD mode =
        saved_screen_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    screen_takes_escapes = SetConsoleMode(screen, mode) != 0;
  }
  return keys;
}

GuardedScreen guarded_screen() { return {screen_is_console, screen_takes_escapes}; }

void restore_console() {
  if (InterlockedExchange(&restored, 1) != 0) {
    return;
  }
  if (input_mode_saved) {
    SetConsoleMode(input, saved_input_mode);
  }
  if (screen_mode_saved) {
    SetConsoleMode(screen, saved_screen_mode);
  }
  if (saved_input_code_page != 0 && GetConsoleCP() != saved_input_code_page) {
    SetConsoleCP(saved_input_code_page);
  }
  if (saved_output_code_page != 0 && GetConsoleOutputCP() != saved_output_code_page) {
    SetConsoleOutputCP(saved_output_code_page);
  }
}

void note_line_open(bool open) { InterlockedExchange(&line_open, open ? 1 : 0); }

bool line_is_open() { return line_open != 0; }

ConsoleWait::ConsoleWait(For what) : screen_(what == For::screen) {
  if (screen_) {
    InterlockedExchange(&screen_busy, 1);
  }
  LeaveCriticalSection(&dialogue);
}

ConsoleWait::~ConsoleWait() {
  if (screen_) {
    InterlockedExchange(&screen_busy, 0);
  }
  EnterCriticalSection(&dialogue);
}

}  // namespace noxel
