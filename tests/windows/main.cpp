// The Windows end-to-end tests; run with --console-host, the program is
// instead the host of a console run (see desk_run.h), and with --helper one
// of the helpers (see helpers.h).
#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>

#include "desk_run.h"
#include "helpers.h"

int main(int argc, char** argv) {
  int wide_count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wide_count);
  if (wide_count > 1 && std::wcscmp(wide[1], L"--console-host") == 0) {
    return noxel::windows_test::host_console_run(wide_count, wide);
  }
  if (wide_count > 1 && std::wcscmp(wide[1], L"--helper") == 0) {
    return noxel::windows_test::run_helper(wide_count, wide);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
