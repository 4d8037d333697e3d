// The Windows file layer under Wine: what each kind of target at data1.txt
// becomes after a rewrite and after an append, then the layer with its calls
// made to fail, and with another desk or program holding the file. The
// layer's clock is the fake one of WindowsFileFaults throughout, so waiting
// out another program takes no time.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <windows.h>

#include "records/file_layer/file_layer.h"
#include "records/file_layer/patience.h"
#include "tests/support/case_name.h"
#include "tests/support/file_layer/expect_result.h"
#include "tests/support/file_layer/windows/file_faults.h"
#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

namespace fs = std::filesystem;

const std::string old_bytes = "old roster\r\nlonger than the new listing\r\n";
// CR LF and a lone LF as they are, a UTF-8 name, and Ctrl+Z, which a text
// mode would take for the end of the file.
const std::string listing = "Name[1]\tZo\xc3\xab\r\nIn[1]\t2:5\n\x1a\r\n";
const std::string theirs = "another desk's listing\r\n";

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What another program holds open while the row is written.
HANDLE held = INVALID_HANDLE_VALUE;

void let_go() {
  if (held != INVALID_HANDLE_VALUE) {
    ::CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
  }
}

void hold(const wchar_t* path, DWORD access, DWORD share) {
  held = ::CreateFileW(path, access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE) << ::GetLastError();
}

struct Identity {
  bool exists = false;
  DWORD volume = 0, high = 0, low = 0, links = 0;
  bool operator==(const Identity&) const = default;
};

Identity identity_of(const fs::path& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), 0, share_all, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  ::GetFileInformationByHandle(file, &info);
  ::CloseHandle(file);
  return {true, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
          info.nNumberOfLinks};
}

// Every name in the folder but data1.txt, the folders' contents too: a new
// file left behind shows here.
std::set<std::wstring> others() {
  std::set<std::wstring> names;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    if (entry.path().filename() != L"data1.txt") {
      names.insert(entry.path().wstring());
    }
  }
  return names;
}

void clear_attributes() {
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

const char* const in_use = "The file is in use by another program";

struct After {
  const char* reason = nullptr;  // nullptr: written
  std::string bytes;             // at the name, and at its other name if it has one
  bool same_file;                // as before the write, when there was one
};

struct TargetCase {
  const char* what;
  std::function<void()> arrange;
  const char* name;                     // written, in UTF-8
  fs::path look;                        // the same name, looked at
  const wchar_t* other_name = nullptr;  // another name of the same file, or nullptr
  After rewritten;
  After appended;
};

void PrintTo(const TargetCase& row, std::ostream* out) { *out << row.what; }

const fs::path utf8_folder = L"Zo\u00eb \u2615";

const TargetCase target_cases[] = {
    {.what = "nothing there",
     .arrange = [] {},
     .name = "data1.txt",
     .look = L"data1.txt",
     .rewritten = {.bytes = listing, .same_file = false},
     .appended = {.bytes = listing, .same_file = false}},
    {.what = "a file with one name",
     .arrange = [] { write_file("data1.txt", old_bytes); },
     .name = "data1.txt",
     .look = L"data1.txt",
     .rewritten = {.bytes = listing, .same_file = false},
     .appended = {.bytes = old_bytes + listing, .same_file = true}},
    {.what = "a file with a second name",
     .arrange =
         [] {
           write_file("data1.txt", old_bytes);
           ASSERT_TRUE(::CreateHardLinkW(L"other.txt", L"data1.txt", nullptr));
         },
     .name = "data1.txt",
     .look = L"data1.txt",
     .other_name = L"other.txt",
     .rewritten = {.bytes = listing, .same_file = true},
     .appended = {.bytes = old_bytes + listing, .same_file = true}},
    {.what = "a read-only file",
     .arrange =
         [] {
           write_file("data1.txt", old_bytes);
           ASSERT_TRUE(::SetFileAttributesW(L"data1.txt", FILE_ATTRIBUTE_READONLY));
         },
     .name = "data1.txt",
     .look = L"data1.txt",
     .rewritten = {.reason = "The file is read-only", .bytes = old_bytes, .same_file = true},
     .appended = {.reason = "The file is read-only", .bytes = old_bytes, .same_file = true}},
    {.what = "a directory",
     .arrange = [] { ASSERT_TRUE(::CreateDirectoryW(L"data1.txt", nullptr)); },
     .name = "data1.txt",
     .look = L"data1.txt",
     .rewritten = {.reason = "Is a directory", .bytes = "<missing>", .same_file = true},
     .appended = {.reason = "Is a directory", .bytes = "<missing>", .same_file = true}},
    {.what = "a viewer that lets it be written but not removed",
     .arrange =
         [] {
           write_file("data1.txt", old_bytes);
           hold(L"data1.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
         },
     .name = "data1.txt",
     .look = L"data1.txt",
     .rewritten = {.bytes = listing, .same_file = true},
     .appended = {.bytes = old_bytes + listing, .same_file = true}},
    {.what = "a program that lets it be read only",
     .arrange =
         [] {
           write_file("data1.txt", old_bytes);
           hold(L"data1.txt", GENERIC_READ, FILE_SHARE_READ);
         },
     .name = "data1.txt",
     .look = L"data1.txt",
     .rewritten = {.reason = in_use, .bytes = old_bytes, .same_file = true},
     .appended = {.reason = in_use, .bytes = old_bytes, .same_file = true}},
    {.what = "a program that keeps it locked",
     .arrange =
         [] {
           write_file("data1.txt", old_bytes);
           hold(L"data1.txt", GENERIC_READ | GENERIC_WRITE, share_all);
           OVERLAPPED at{};
           ASSERT_TRUE(::LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &at));
         },
     .name = "data1.txt",
     .look = L"data1.txt",
     .rewritten = {.reason = in_use, .bytes = old_bytes, .same_file = true},
     .appended = {.reason = in_use, .bytes = old_bytes, .same_file = true}},
    {.what = "a folder with a UTF-8 name",
     .arrange =
         [] {
           fs::create_directory(utf8_folder);
           write_file(utf8_folder / L"data1.txt", old_bytes);
         },
     .name = "Zo\xc3\xab \xe2\x98\x95/data1.txt",
     .look = utf8_folder / L"data1.txt",
     .rewritten = {.bytes = listing, .same_file = false},
     .appended = {.bytes = old_bytes + listing, .same_file = true}},
};

void check_target(const TargetCase& c, bool rewrite) {
  const After& want = rewrite ? c.rewritten : c.appended;
  TempDir dir;
  const WindowsFileFaults faults;
  c.arrange();
  const fs::path& look = c.look;
  const Identity before = identity_of(look);
  const std::set<std::wstring> others_before = others();

  const WriteResult result = rewrite ? replace_file(c.name, listing) : append_file(c.name, listing);
  let_go();
  expect_result(result, want.reason);
  EXPECT_EQ(file_bytes(look), want.bytes);
  if (c.other_name != nullptr) {
    EXPECT_EQ(file_bytes(c.other_name), want.bytes);
  }
  if (before.exists) {
    EXPECT_EQ(identity_of(look) == before, want.same_file);
  }
  EXPECT_EQ(others(), others_before);
  clear_attributes();
}

class WindowsTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(WindowsTargets, Rewritten) { check_target(GetParam(), true); }
TEST_P(WindowsTargets, Appended) { check_target(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(Kinds, WindowsTargets, ::testing::ValuesIn(target_cases), ByWhat());

// The layer's calls made to fail, with data1.txt as `arrange` leaves it.
struct FaultCase {
  const char* what;
  bool rewrite;
  std::function<void()> arrange;
  std::function<void(WindowsFileFaults&)> faults;
  WriteOutcome outcome;
  std::string reason{};  // "" when written
  std::string bytes;     // at data1.txt afterwards
  bool waits = false;    // for another program, before the result
};

void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.what; }

void one_name() { write_file("data1.txt", old_bytes); }

void two_names() {
  one_name();
  ASSERT_TRUE(::CreateHardLinkW(L"other.txt", L"data1.txt", nullptr));
}

void nothing() {}

// The new file beside data1.txt that a replace writes first.
const std::wstring new_file = L"\\.data1.txt.";

const FaultCase fault_cases[] = {
    {.what = "an append whose write fails",
     .rewrite = false,
     .arrange = one_name,
     .faults = [](WindowsFileFaults& f) { f.fail("write_at", ERROR_DISK_FULL); },
     .outcome = WriteOutcome::failed,
     .reason = "There is not enough space on the disk",
     .bytes = old_bytes},
    {.what = "an append whose write takes part of the listing",
     .rewrite = false,
     .arrange = one_name,
     .faults = [](WindowsFileFaults& f) { f.cut_write(1, 5); },
     .outcome = WriteOutcome::failed,
     .reason = "Only part of the listing was taken",
     .bytes = old_bytes},
    {.what = "an append whose flush fails",
     .rewrite = false,
     .arrange = one_name,
     .faults = [](WindowsFileFaults& f) { f.fail("flush_file_buffers", ERROR_WRITE_PROTECT); },
     .outcome = WriteOutcome::failed,
     .reason = "The disk is write-protected",
     .bytes = old_bytes},
    {.what = "an append whose flush and cut back fail",
     .rewrite = false,
     .arrange = one_name,
     .faults =
         [](WindowsFileFaults& f) {
           f.fail("flush_file_buffers", ERROR_WRITE_PROTECT);
           f.fail("set_end_of_file", ERROR_WRITE_PROTECT);
         },
     .outcome = WriteOutcome::failed,
     .reason = "The disk is write-protected; the file may still hold the listing",
     .bytes = old_bytes + listing},
    {.what = "the first append, whose write fails",
     .rewrite = false,
     .arrange = nothing,
     .faults = [](WindowsFileFaults& f) { f.fail("write_at", ERROR_DISK_FULL); },
     .outcome = WriteOutcome::failed,
     .reason = "There is not enough space on the disk",
     .bytes = "<missing>"},
    {.what = "a replace whose new file cannot be written",
     .rewrite = true,
     .arrange = one_name,
     .faults = [](WindowsFileFaults& f) { f.fail("write_at", ERROR_DISK_FULL); },
     .outcome = WriteOutcome::failed,
     .reason = "There is not enough space on the disk",
     .bytes = old_bytes},
    {.what = "a replace whose new file cannot be flushed",
     .rewrite = true,
     .arrange = one_name,
     .faults = [](WindowsFileFaults& f) { f.fail("flush_file_buffers", ERROR_WRITE_PROTECT); },
     .outcome = WriteOutcome::failed,
     .reason = "The disk is write-protected",
     .bytes = old_bytes},
    {.what = "a replace in a folder that cannot be written",
     .rewrite = true,
     .arrange = one_name,
     .faults =
         [](WindowsFileFaults& f) { f.fail_always("create_file", ERROR_ACCESS_DENIED, new_file); },
     .outcome = WriteOutcome::failed,
     .reason = "Access is denied",
     .bytes = old_bytes},
    {.what = "a replace whose new file a scanner holds for a moment",
     .rewrite = true,
     .arrange = one_name,
     .faults = [](WindowsFileFaults& f) { f.fail("replace_file", ERROR_SHARING_VIOLATION, 1, 3); },
     .outcome = WriteOutcome::written,
     .bytes = listing,
     .waits = true},
    {.what = "a replace whose new file a scanner holds too long",
     .rewrite = true,
     .arrange = one_name,
     .faults = [](WindowsFileFaults& f) { f.fail_always("replace_file", ERROR_SHARING_VIOLATION); },
     .outcome = WriteOutcome::failed,
     .reason = in_use,
     .bytes = old_bytes,
     .waits = true},
    {.what = "a replace that removed the old file but could not rename the new one",
     .rewrite = true,
     .arrange = one_name,
     .faults =
         [](WindowsFileFaults& f) {
           f.before("replace_file", [](int) { ::DeleteFileW(L"data1.txt"); });
           f.fail("replace_file", ERROR_UNABLE_TO_MOVE_REPLACEMENT);
         },
     .outcome = WriteOutcome::written,
     .bytes = listing},
    // Another desk's replace, under way in the same folder, puts its new
    // file at the name this one's ReplaceFileW had just emptied: this
    // write starts again and replaces that file.
    {.what = "a replace whose rename meets another desk's new file",
     .rewrite = true,
     .arrange = one_name,
     .faults =
         [](WindowsFileFaults& f) {
           f.before("replace_file", [](int nth) {
             if (nth == 1) {
               write_file("data1.txt", theirs);
             }
           });
           f.fail("replace_file", ERROR_UNABLE_TO_MOVE_REPLACEMENT);
         },
     .outcome = WriteOutcome::written,
     .bytes = listing},
    // Another desk's replace has taken the old file away and not yet put
    // its new one in place.
    {.what = "a replace while another desk's replace has no file at the name",
     .rewrite = true,
     .arrange = one_name,
     .faults =
         [](WindowsFileFaults& f) {
           f.before("replace_file", [](int nth) {
             if (nth == 1) {
               ::DeleteFileW(L"data1.txt");
             }
           });
         },
     .outcome = WriteOutcome::written,
     .bytes = listing},
    // The fourth open of data1.txt is the one that flushes its new name.
    {.what = "a replace whose new name another desk's replace has taken away",
     .rewrite = true,
     .arrange = one_name,
     .faults =
         [](WindowsFileFaults& f) {
           f.fail("create_file", ERROR_FILE_NOT_FOUND, 4, 1, L"\\data1.txt");
         },
     .outcome = WriteOutcome::written,
     .bytes = listing},
    {.what = "a replace whose new name cannot be flushed",
     .rewrite = true,
     .arrange = one_name,
     .faults = [](WindowsFileFaults& f) { f.fail("flush_file_buffers", ERROR_WRITE_PROTECT, 2); },
     .outcome = WriteOutcome::written_not_flushed,
     .reason = "The disk is write-protected",
     .bytes = listing},
    {.what = "a first roster while another desk creates one",
     .rewrite = true,
     .arrange = nothing,
     .faults =
         [](WindowsFileFaults& f) {
           f.before("move_file", [](int nth) {
             if (nth == 1) {
               write_file("data1.txt", theirs);
             }
           });
         },
     .outcome = WriteOutcome::written,
     .bytes = listing},
    // The file that came meanwhile is looked at as any other: this one may
    // not be written over.
    {.what = "a first roster while another program makes a read-only one",
     .rewrite = true,
     .arrange = nothing,
     .faults =
         [](WindowsFileFaults& f) {
           f.before("move_file", [](int nth) {
             if (nth == 1) {
               write_file("data1.txt", theirs);
               ::SetFileAttributesW(L"data1.txt", FILE_ATTRIBUTE_READONLY);
             }
           });
         },
     .outcome = WriteOutcome::failed,
     .reason = "The file is read-only",
     .bytes = theirs},
    {.what = "a file with two names whose write fails",
     .rewrite = true,
     .arrange = two_names,
     .faults = [](WindowsFileFaults& f) { f.fail("write_at", ERROR_DISK_FULL); },
     .outcome = WriteOutcome::failed,
     .reason = "There is not enough space on the disk",
     .bytes = old_bytes},
    {.what = "a file with two names whose write takes part",
     .rewrite = true,
     .arrange = two_names,
     .faults = [](WindowsFileFaults& f) { f.cut_write(1, 5); },
     .outcome = WriteOutcome::failed,
     .reason = "Only part of the listing was taken",
     .bytes = old_bytes},
    {.what = "a file with two names that cannot be cut",
     .rewrite = true,
     .arrange = two_names,
     .faults = [](WindowsFileFaults& f) { f.fail("set_end_of_file", ERROR_WRITE_PROTECT); },
     .outcome = WriteOutcome::failed,
     .reason = "The disk is write-protected",
     .bytes = old_bytes},
    {.what = "a file with two names whose old content cannot be put back",
     .rewrite = true,
     .arrange = two_names,
     .faults =
         [](WindowsFileFaults& f) {
           f.cut_write(1, 5);
           f.fail("write_at", ERROR_WRITE_PROTECT, 2);
         },
     .outcome = WriteOutcome::failed,
     .reason = "Only part of the listing was taken; the file is left incomplete",
     .bytes = listing.substr(0, 5) + old_bytes.substr(5)},
};

class WindowsFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WindowsFaults, AreReportedAndLeaveNoNewFile) {
  const FaultCase& c = GetParam();
  TempDir dir;
  c.arrange();
  const std::set<std::wstring> others_before = others();
  WindowsFileFaults faults;
  c.faults(faults);
  const WriteResult result =
      c.rewrite ? replace_file("data1.txt", listing) : append_file("data1.txt", listing);
  EXPECT_EQ(result.outcome, c.outcome) << result.reason;
  EXPECT_EQ(result.reason, c.reason);
  EXPECT_EQ(faults.waited() > 0, c.waits) << faults.waited();
  EXPECT_EQ(file_bytes("data1.txt"), c.bytes);
  if (fs::exists("other.txt")) {
    EXPECT_EQ(file_bytes("other.txt"), c.bytes);
  }
  EXPECT_EQ(others(), others_before);
  clear_attributes();
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowsFaults, ::testing::ValuesIn(fault_cases), ByWhat());

// The operator's notice while a write waits: how often it was told, and
// when on the layer's clock.
struct Told {
  const WindowsFileFaults* faults = nullptr;
  int times = 0;
  ULONGLONG at = 0;
};

WaitNotice notice_to(Told& told) {
  return {[](void* listener) {
            auto* t = static_cast<Told*>(listener);
            ++t->times;
            t->at = t->faults->waited();
          },
          &told};
}

const auto patience_ms = static_cast<ULONGLONG>(write_patience.count());
const auto notice_ms = static_cast<ULONGLONG>(wait_notice_after.count());
const auto step_ms = static_cast<ULONGLONG>(wait_step.count());

// Which of the two writes a row makes.
struct WriteCase {
  const char* what;
  bool rewrite;  // false: an append
};

void PrintTo(const WriteCase& row, std::ostream* out) { *out << row.what; }

const WriteCase both_writes[] = {
    {.what = "rewritten", .rewrite = true},
    {.what = "appended", .rewrite = false},
};

// A program that holds data1.txt so that neither write may open it.
class WindowsProgramInTheWay : public ::testing::TestWithParam<WriteCase> {};

// Another program in the way is waited out for a bounded time only, by
// either write, and the operator is told once why the desk stands still.
TEST_P(WindowsProgramInTheWay, PatienceIsBoundedAndTold) {
  const bool rewrite = GetParam().rewrite;
  TempDir dir;
  one_name();
  hold(L"data1.txt", GENERIC_READ, FILE_SHARE_READ);
  const WindowsFileFaults faults;
  Told told{&faults};
  const WriteResult result = rewrite ? replace_file("data1.txt", listing, notice_to(told))
                                     : append_file("data1.txt", listing, notice_to(told));
  let_go();
  EXPECT_EQ(result.reason, in_use);
  EXPECT_GE(faults.waited(), patience_ms);
  EXPECT_LE(faults.waited(), patience_ms + step_ms);
  EXPECT_EQ(told.times, 1);
  EXPECT_GE(told.at, notice_ms);
  EXPECT_LT(told.at, notice_ms + step_ms);
}

// A sharing violation that comes and goes: a program that held data1.txt
// lets it go after a few waits, too soon for the operator to be told.
TEST_P(WindowsProgramInTheWay, LetsGoInTime) {
  const bool rewrite = GetParam().rewrite;
  TempDir dir;
  one_name();
  hold(L"data1.txt", GENERIC_READ, FILE_SHARE_READ);
  WindowsFileFaults faults;
  faults.before("sleep", [](int nth) {
    if (nth == 3) {
      let_go();
    }
  });
  Told told{&faults};
  const WriteResult result = rewrite ? replace_file("data1.txt", listing, notice_to(told))
                                     : append_file("data1.txt", listing, notice_to(told));
  let_go();
  EXPECT_EQ(result.outcome, WriteOutcome::written) << result.reason;
  EXPECT_EQ(file_bytes("data1.txt"), rewrite ? listing : old_bytes + listing);
  EXPECT_EQ(told.times, 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, WindowsProgramInTheWay, ::testing::ValuesIn(both_writes),
                         ByWhat());

// What Windows denies for good, met where the name's own attributes did not
// show it (through a link, or come since they were read): reported at
// once, by either write. A denial that can pass is waited out.
struct DenialCase {
  const char* what;
  const char* name;
  std::function<void(WindowsFileFaults&)> arrange;
  const char* reason;
  bool waits = false;  // for another program, before the result
};

void PrintTo(const DenialCase& row, std::ostream* out) { *out << row.what; }

const DenialCase denial_cases[] = {
    {.what = "a link to a directory",
     .name = "data1.txt",
     .arrange =
         [](WindowsFileFaults& f) {
           ASSERT_TRUE(::CreateDirectoryW(L"data1.txt", nullptr));
           f.link_at(L"\\data1.txt");
         },
     .reason = "Is a directory"},
    {.what = "a link to a read-only file",
     .name = "data1.txt",
     .arrange =
         [](WindowsFileFaults& f) {
           one_name();
           ASSERT_TRUE(::SetFileAttributesW(L"data1.txt", FILE_ATTRIBUTE_READONLY));
           f.link_at(L"\\data1.txt");
         },
     .reason = "The file is read-only"},
    {.what = "a device",
     .name = "NUL",
     .arrange = [](WindowsFileFaults&) {},
     .reason = "Not a regular file"},
    {.what = "a file being deleted",
     .name = "data1.txt",
     .arrange = [](WindowsFileFaults&) { one_name(); },
     .reason = "Access is denied",
     .waits = true},
};

void check_denial(const DenialCase& c, bool rewrite) {
  TempDir dir;
  WindowsFileFaults faults;
  c.arrange(faults);
  const std::set<std::wstring> others_before = others();
  const std::wstring name(c.name, c.name + std::strlen(c.name));
  faults.fail_always("create_file", ERROR_ACCESS_DENIED, L"\\" + name);
  const WriteResult result = rewrite ? replace_file(c.name, listing) : append_file(c.name, listing);
  EXPECT_EQ(result.outcome, WriteOutcome::failed);
  EXPECT_EQ(result.reason, c.reason);
  EXPECT_EQ(faults.waited() > 0, c.waits) << faults.waited();
  EXPECT_EQ(others(), others_before);
  clear_attributes();
}

class WindowsLastingDenial : public ::testing::TestWithParam<DenialCase> {};

TEST_P(WindowsLastingDenial, IsToldAtOnceByARewrite) { check_denial(GetParam(), true); }
TEST_P(WindowsLastingDenial, IsToldAtOnceByAnAppend) { check_denial(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(Denials, WindowsLastingDenial, ::testing::ValuesIn(denial_cases),
                         ByWhat());

// Another desk holds the lock and appends its own listing meanwhile: this
// one's listing goes after it, at the end the file has once locked.
TEST(WindowsFileLayer, AppendWaitsForAnotherDesksLock) {
  TempDir dir;
  one_name();
  hold(L"data1.txt", GENERIC_READ | GENERIC_WRITE, share_all);
  OVERLAPPED at{};
  ASSERT_TRUE(::LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &at));
  WindowsFileFaults faults;
  faults.before("sleep", [](int nth) {
    if (nth != 3) {
      return;
    }
    OVERLAPPED end{};
    end.Offset = static_cast<DWORD>(old_bytes.size());
    DWORD put_bytes = 0;
    ::WriteFile(held, theirs.data(), static_cast<DWORD>(theirs.size()), &put_bytes, &end);
    OVERLAPPED whole{};
    ::UnlockFileEx(held, 0, MAXDWORD, MAXDWORD, &whole);
    let_go();
  });
  EXPECT_EQ(append_file("data1.txt", listing).outcome, WriteOutcome::written);
  let_go();
  EXPECT_EQ(file_bytes("data1.txt"), old_bytes + theirs + listing);
}

// Another desk puts a new data1.txt in place between this one's open and its
// lock: the listing goes into the file that has the name, not the old one.
TEST(WindowsFileLayer, AppendFollowsAFileReplacedBeforeTheLock) {
  TempDir dir;
  one_name();
  WindowsFileFaults faults;
  faults.before("lock_file", [](int nth) {
    if (nth == 1) {
      write_file("theirs.txt", theirs);
      ASSERT_TRUE(::ReplaceFileW(L".\\data1.txt", L".\\theirs.txt", nullptr, 0, nullptr, nullptr));
    }
  });
  EXPECT_EQ(append_file("data1.txt", listing).outcome, WriteOutcome::written);
  EXPECT_EQ(file_bytes("data1.txt"), theirs + listing);
}

// Another desk that puts a new data1.txt in place before every lock is
// given up on after a bounded number of tries, or sooner once the patience
// is spent where each of its replaces takes a while, by either write; its
// file is left as it put it.
struct ReplacedCase {
  const char* what;
  ULONGLONG each_takes_ms;  // on the layer's clock
  int tries;
};

void PrintTo(const ReplacedCase& row, std::ostream* out) { *out << row.what; }

constexpr ReplacedCase replaced_cases[] = {
    {.what = "0 ms each", .each_takes_ms = 0, .tries = 100},
    {.what = "400 ms each", .each_takes_ms = 400, .tries = 25},
};

void check_replaced_before_every_lock(const ReplacedCase& c, bool rewrite) {
  TempDir dir;
  one_name();
  WindowsFileFaults faults;
  faults.before("lock_file", [&faults, &c](int) {
    write_file("theirs.txt", theirs);
    ASSERT_TRUE(::ReplaceFileW(L".\\data1.txt", L".\\theirs.txt", nullptr, 0, nullptr, nullptr));
    faults.sleep(static_cast<DWORD>(c.each_takes_ms));
  });
  const WriteResult result =
      rewrite ? replace_file("data1.txt", listing) : append_file("data1.txt", listing);
  EXPECT_EQ(result.outcome, WriteOutcome::failed);
  EXPECT_EQ(result.reason, "The file keeps being replaced");
  EXPECT_EQ(faults.count("lock_file"), c.tries);
  EXPECT_EQ(file_bytes("data1.txt"), theirs);
  EXPECT_FALSE(fs::exists("theirs.txt"));
}

class WindowsFileReplacedBeforeEveryLock : public ::testing::TestWithParam<ReplacedCase> {};

TEST_P(WindowsFileReplacedBeforeEveryLock, IsGivenUpOnByARewrite) {
  check_replaced_before_every_lock(GetParam(), true);
}
TEST_P(WindowsFileReplacedBeforeEveryLock, IsGivenUpOnByAnAppend) {
  check_replaced_before_every_lock(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Replaces, WindowsFileReplacedBeforeEveryLock,
                         ::testing::ValuesIn(replaced_cases), ByWhat());

}  // namespace
}  // namespace noxel::testing
