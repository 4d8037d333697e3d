// The ends of a guarded console that no run of noxel can be made to meet,
// met by a helper that guards the console as noxel does: a crash,
// std::terminate, each console event while a listing is being written, and
// Ctrl+C while a write waits on a pipe nobody reads.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "desk_run.h"
#include "helpers.h"
#include "tests/support/case_name.h"

namespace noxel::windows_test {
namespace {

const ConsoleState operators_console{ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                         ENABLE_ECHO_INPUT | ENABLE_INSERT_MODE |
                                         ENABLE_EXTENDED_FLAGS,
                                     ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT, 850, 437};

std::string whole_listing() {
  std::string listing;
  for (int piece = 1; piece <= listing_pieces; ++piece) {
    listing += "piece " + std::to_string(piece) + "\r\n";
  }
  return listing;
}

struct WayCase {
  const char* what;
  std::vector<std::wstring> helper;  // "listing" gets the event and the file
  DWORD status;
};

void PrintTo(const WayCase& row, std::ostream* out) { *out << row.what; }

class GuardedEnds : public ::testing::TestWithParam<WayCase> {};

TEST_P(GuardedEnds, RestoreTheConsoleWithTheirStatus) {
  const Folder folder;
  std::vector<std::wstring> helper = GetParam().helper;
  const bool writes = helper.front() == L"listing";
  if (writes) {
    helper.push_back((folder.run() / "data1.txt").wstring());
  }
  ConsoleRun run(folder, operators_console, helper);
  EXPECT_EQ(run.wait_exit(), GetParam().status);
  ASSERT_TRUE(run.state_at_end().has_value()) << "the console host gave no state at the end";
  EXPECT_EQ(describe(*run.state_at_end()), describe(run.state_at_start()));
  if (writes) {
    // The listing being written when the event came is whole.
    EXPECT_EQ(folder.file("data1.txt"), whole_listing());
  }
}

const WayCase ends_cases[] = {
    {.what = "Crash", .helper = {L"crash"}, .status = 0xC0000005},
    {.what = "Terminate", .helper = {L"terminate"}, .status = 3},
    {.what = "CtrlCDuringAListing",
     .helper = {L"listing", std::to_wstring(CTRL_C_EVENT)},
     .status = 0xC000013A},
    {.what = "CtrlBreakDuringAListing",
     .helper = {L"listing", std::to_wstring(CTRL_BREAK_EVENT)},
     .status = 0xC000013A},
    {.what = "WindowClosedDuringAListing",
     .helper = {L"listing", std::to_wstring(CTRL_CLOSE_EVENT)},
     .status = 1},
    {.what = "LogOffDuringAListing",
     .helper = {L"listing", std::to_wstring(CTRL_LOGOFF_EVENT)},
     .status = 1},
    {.what = "ShutDownDuringAListing",
     .helper = {L"listing", std::to_wstring(CTRL_SHUTDOWN_EVENT)},
     .status = 1},
    // The end never waits behind the screen it would end a line on.
    {.what = "CtrlCWhileAWriteWaitsOnAFullPipe",
     .helper = {L"full-pipe", std::to_wstring(CTRL_C_EVENT)},
     .status = 0xC000013A},
};

INSTANTIATE_TEST_SUITE_P(Ends, GuardedEnds, ::testing::ValuesIn(ends_cases), testing::ByWhat());

}  // namespace
}  // namespace noxel::windows_test
