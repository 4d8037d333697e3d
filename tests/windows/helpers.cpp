#include "helpers.h"

#include <windows.h>

#include <cwchar>
#include <exception>
#include <string>
#include <thread>

#include "console/console_port.h"
#include "console/windows/windows_guard.h"

namespace noxel::windows_test {

namespace {

void write_listing_while_the_event_waits(DWORD event, const wchar_t* file) {
  const HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread console_thread([&] {
    SetEvent(started);
    noxel::on_console_event(event);
  });
  WaitForSingleObject(started, INFINITE);
  // Long enough for the event to be waiting on the dialogue.
  Sleep(50);
  const HANDLE listing = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  for (int piece = 1; piece <= listing_pieces; ++piece) {
    const std::string line = "piece " + std::to_string(piece) + "\r\n";
    DWORD written = 0;
    WriteFile(listing, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    Sleep(20);
  }
  CloseHandle(listing);
  const noxel::ConsoleWait waiting(noxel::ConsoleWait::For::input);
  console_thread.join();  // it ends the program
}

// The console's output goes to a pipe nobody reads; a write of the
// console's fills it and waits, the line left open, when the event comes.
void write_to_a_full_pipe_while_the_event_comes(DWORD event) {
  HANDLE unread = nullptr;
  HANDLE pipe = nullptr;
  CreatePipe(&unread, &pipe, nullptr, 1);
  SetStdHandle(STD_OUTPUT_HANDLE, pipe);
  noxel::ConsolePort& port = noxel::standard_console();
  std::thread console_thread([event] {
    // Long enough for the write to be waiting on the pipe.
    Sleep(200);
    noxel::on_console_event(event);
  });
  port.write(std::string(1 << 20, 'x'));
  console_thread.join();
}

}  // namespace

int run_helper(int argc, wchar_t** argv) {
  const std::wstring what = argc > 2 ? argv[2] : L"";
  if (what == L"full-pipe" && argc == 4) {
    write_to_a_full_pipe_while_the_event_comes(
        static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    return 2;
  }
  noxel::guard_console();
  if (what == L"crash") {
    RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
  } else if (what == L"terminate") {
    std::terminate();
  } else if (what == L"listing" && argc == 5) {
    write_listing_while_the_event_waits(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)),
                                        argv[4]);
  }
  return 2;
}

}  // namespace noxel::windows_test
