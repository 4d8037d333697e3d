// The file layer under the record files: a replace that keeps the old file
// until the new one is whole, permission bits, appends, and what the operator
// sees when a roster write fails.
#include "records/file_layer/file_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/file_layer/posix/file_faults.h"
#include "tests/support/file_layer/posix/file_size_limit.h"
#include "tests/support/folder_names.h"
#include "tests/support/scripted_console.h"
#include "tests/support/write_outcome.h"

namespace noxel::testing {
namespace {

namespace fs = std::filesystem;

// The bytes of the file, or "<directory>" when a directory stands there.
std::string what_is(const char* path) {
  // The directory check comes first, so file_bytes is asked only about other paths. For a path
  // with nothing at it the rows expect "<missing>" back.
  return fs::is_directory(path) ? "<directory>" : file_bytes(path);
}

// stat follows links, so this is the mode of the file a link leads to. The mask drops the file
// type and keeps the permission, set-id and sticky bits. When stat fails the test is marked failed
// and the zeroed struct gives 0.
mode_t mode_of(const char* path) {
  struct stat st {};
  EXPECT_EQ(::stat(path, &st), 0) << path;
  return st.st_mode & 07777;
}

// Sets the process's umask for one scope. umask() can only be read by setting it, so the
// constructor keeps the value it hands back and the destructor restores it. A copy would restore
// it a second time, perhaps after another mask was set.
class UmaskFor {
 public:
  explicit UmaskFor(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskFor() { ::umask(previous_); }
  UmaskFor(const UmaskFor&) = delete;
  UmaskFor& operator=(const UmaskFor&) = delete;

 private:
  mode_t previous_;
};

struct PermissionCase {
  const char* what;
  // Signed, unlike mode_t, so that -1 can stand for a missing file.
  int existing_mode;  // -1: no file yet
  mode_t umask;
  mode_t expected;
};

// googletest finds this overload by the row's type and prints the text in a failure message
// instead of the raw bytes of the struct.
void PrintTo(const PermissionCase& row, std::ostream* out) { *out << row.what; }

class ReplacePermissionBits : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(ReplacePermissionBits, OfAnExistingFileAndOfANewOne) {
  const PermissionCase& c = GetParam();
  TempDir dir;
  if (c.existing_mode >= 0) {
    // The old file is set up before the umask changes, and chmod ignores the umask, so the file
    // has exactly the row's bits when the replace starts.
    write_file("data1.txt", "old");
    ASSERT_EQ(::chmod("data1.txt", static_cast<mode_t>(c.existing_mode)), 0);
  }
  // Must outlive both writes below: the replace and the append are each checked against this mask.
  const UmaskFor mask(c.umask);
  const WriteResult result = replace_file("data1.txt", "new\r\n");
  EXPECT_EQ(result.outcome, WriteOutcome::written) << result.reason;
  EXPECT_EQ(file_bytes("data1.txt"), "new\r\n");
  // An existing file keeps its own bits even where the umask would take some away: 0604 under
  // umask 077 stays 0604, not 0600. A new file gets 0666 less the umask, so 022 gives 0644.
  EXPECT_EQ(mode_of("data1.txt"), c.expected);
  // The umask stands for the files made after: a billing log is never
  // made writable by everyone.
  EXPECT_EQ(append_file("data2.txt", "log\r\n").outcome, WriteOutcome::written);
  EXPECT_EQ(mode_of("data2.txt"), 0666 & ~c.umask);
  // Comparing the whole set of names, not just looking for the two files, also catches a temporary
  // left in the folder.
  EXPECT_EQ(folder_names(), (std::set<std::string>{"data1.txt", "data2.txt"}));
}

const PermissionCase permission_cases[] = {
    {.what = "existing 0640", .existing_mode = 0640, .umask = 022, .expected = 0640},
    {.what = "existing 0604 under a tighter umask",
     .existing_mode = 0604,
     .umask = 077,
     .expected = 0604},
    {.what = "existing 0666 under umask 022",
     .existing_mode = 0666,
     .umask = 022,
     .expected = 0666},
    {.what = "new under umask 022", .existing_mode = -1, .umask = 022, .expected = 0644},
    {.what = "new under umask 077", .existing_mode = -1, .umask = 077, .expected = 0600},
    {.what = "new under umask 0", .existing_mode = -1, .umask = 0, .expected = 0666},
};

INSTANTIATE_TEST_SUITE_P(Modes, ReplacePermissionBits, ::testing::ValuesIn(permission_cases),
                         ByWhat());

// A listing far past a file-size limit of 100 bytes, and a roster past one
// of 1,024.
const std::string big(4096, 'x');
// 1,097 characters and the line end make 1,099 bytes, 75 more than the limit of 1,024.
const std::string long_roster = std::string(1097, 'r') + "\r\n";

struct ReplaceFailureCase {
  const char* what;
  std::function<void()> arrange;
  // Runs the write under whatever fault the row needs. A limit is a local of the lambda, so it is
  // lifted again before the test looks at the folder.
  std::function<WriteResult()> replace;
  // An errno value. The reason must be exactly strerror's text for it.
  int error;
  std::set<std::string> names;  // in the directory afterwards
  std::string data1;            // afterwards
};

void PrintTo(const ReplaceFailureCase& row, std::ostream* out) { *out << row.what; }

class ReplaceFailure : public ::testing::TestWithParam<ReplaceFailureCase> {};

TEST_P(ReplaceFailure, LeavesTheOldFileAndNoTemporary) {
  const ReplaceFailureCase& c = GetParam();
  TempDir dir;
  c.arrange();
  const WriteResult result = c.replace();
  EXPECT_EQ(result.outcome, WriteOutcome::failed);
  EXPECT_EQ(result.reason, std::strerror(c.error));
  EXPECT_EQ(folder_names(), c.names);
  EXPECT_EQ(what_is("data1.txt"), c.data1);
}

const ReplaceFailureCase replace_failure_cases[] = {
    {.what = "a directory named data1.txt",
     .arrange = [] { fs::create_directory("data1.txt"); },
     .replace = [] { return replace_file("data1.txt", "new"); },
     .error = EISDIR,
     .names = {"data1.txt"},
     .data1 = "<directory>"},
    {.what = "the disk fills during the write",
     .arrange = [] { write_file("data1.txt", "old\r\n"); },
     .replace =
         [] {
           // The limit stands in for a full disk: only 100 of the 4,096 bytes can be written, and
           // the old roster must still be whole afterwards.
           const FileSizeLimit limit(100);
           return replace_file("data1.txt", big);
         },
     .error = EFBIG,
     .names = {"data1.txt"},
     .data1 = "old\r\n"},
    {.what = "a directory that does not exist",
     .arrange = [] {},
     .replace = [] { return replace_file("nowhere/data1.txt", "new"); },
     .error = ENOENT,
     .names = {},
     .data1 = "<missing>"},
    // Written in place, and refused before its first byte: under a limit
    // of 1,024 bytes the old roster could not be put back.
    {.what = "a file with a second name, past the file-size limit",
     .arrange =
         [] {
           // Set up before the limit, because these 1,099 bytes could not be written under it. The
           // second link is what rules out a replace: a new file under data1.txt would leave
           // other.txt with the old roster.
           write_file("data1.txt", long_roster);
           ASSERT_EQ(::link("data1.txt", "other.txt"), 0);
         },
     .replace =
         [] {
           const FileSizeLimit limit(1024);
           return replace_file("data1.txt", long_roster + "new\r\n");
         },
     .error = EFBIG,
     .names = {"data1.txt", "other.txt"},
     .data1 = long_roster},
};

INSTANTIATE_TEST_SUITE_P(Faults, ReplaceFailure, ::testing::ValuesIn(replace_failure_cases),
                         ByWhat());

struct AppendCase {
  const char* what;
  const char* before;  // nullptr: no file
  std::string after;
  mode_t mode;
  // Rows that name no limit run without one.
  rlim_t size_limit = RLIM_INFINITY;
};

void PrintTo(const AppendCase& row, std::ostream* out) { *out << row.what; }

class AppendWritten : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendWritten, AddsAfterWhatIsThereOrCreatesTheFile) {
  const AppendCase& c = GetParam();
  TempDir dir;
  const UmaskFor mask(022);
  // 0640 differs from the 0644 a new file gets under umask 022, so the mode checked at the end
  // tells an append to the old file from a file made anew.
  if (c.before != nullptr) {
    write_file("data1.txt", c.before);
    ASSERT_EQ(::chmod("data1.txt", 0640), 0);
  }
  // Set after the old content is written, so it bears only on the append. In the exact-limit row 5
  // old bytes and 5 new ones make 10, and a file may grow to its limit but not past it.
  const FileSizeLimit limit(c.size_limit);
  const WriteResult result = append_file("data1.txt", "new\r\n");
  EXPECT_EQ(result.outcome, WriteOutcome::written) << result.reason;
  EXPECT_EQ(file_bytes("data1.txt"), c.after);
  EXPECT_EQ(mode_of("data1.txt"), c.mode);
}

const AppendCase append_cases[] = {
    {.what = "after the existing content",
     .before = "old\r\n",
     .after = "old\r\nnew\r\n",
     .mode = 0640},
    {.what = "a missing file is created", .before = nullptr, .after = "new\r\n", .mode = 0644},
    {.what = "up to the file-size limit exactly",
     .before = "old\r\n",
     .after = "old\r\nnew\r\n",
     .mode = 0640,
     .size_limit = 10},
};

INSTANTIATE_TEST_SUITE_P(Files, AppendWritten, ::testing::ValuesIn(append_cases), ByWhat());

TEST(AppendFile, CutShortByAFullDiskIsReportedAndLeavesNoHalfListing) {
  TempDir dir;
  write_file("data1.txt", "old\r\n");
  WriteResult result;
  {
    // With 5 bytes already there, 95 of the 4,096 fit before the limit stops the write. The inner
    // block lifts the limit before the file is checked.
    const FileSizeLimit limit(100);
    result = append_file("data1.txt", big);
  }
  EXPECT_EQ(result.outcome, WriteOutcome::failed);
  EXPECT_EQ(result.reason, std::strerror(EFBIG));
  // The part that did fit is cut back off: no half listing stays.
  EXPECT_EQ(file_bytes("data1.txt"), "old\r\n");
}

TEST(AppendFile, ToADirectoryIsReported) {
  TempDir dir;
  fs::create_directory("data1.txt");
  const WriteResult result = append_file("data1.txt", "new\r\n");
  EXPECT_EQ(result.outcome, WriteOutcome::failed);
  EXPECT_EQ(result.reason, std::strerror(EISDIR));
}

// A listing larger than a pipe takes in one piece (36 names of 20
// four-byte characters make 4,327 bytes) waits for the room to take it
// whole, with no signal held meanwhile; when no room comes it fails with
// nothing of it sent.
struct PipeReaderCase {
  const char* what;
  bool read_meanwhile;  // false: nobody reads while the listing waits
};

void PrintTo(const PipeReaderCase& row, std::ostream* out) { *out << row.what; }

class AppendToAPipe : public ::testing::TestWithParam<PipeReaderCase> {};

TEST_P(AppendToAPipe, AListingReachesItWholeOrNotAtAll) {
  const bool read_meanwhile = GetParam().read_meanwhile;
  // 4,327 bytes, more than PIPE_BUF (4,096 on Linux), so the kernel does not promise to take it in
  // one piece.
  const std::string listing = std::string(4325, 'n') + "\r\n";
  TempDir dir;
  ASSERT_EQ(::mkfifo("data2.txt", 0644), 0);
  // The reader is opened first: a non-blocking open for writing fails with ENXIO while a pipe has
  // no reader, whereas one for reading succeeds at once.
  const int reader = ::open("data2.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int filler = ::open("data2.txt", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_GE(filler, 0);
  // Less room left than the listing needs.
  const std::string fill(static_cast<std::size_t>(::fcntl(filler, F_GETPIPE_SZ)) - 2000, 'f');
  ASSERT_EQ(::write(filler, fill.data(), fill.size()), static_cast<ssize_t>(fill.size()));
  std::string got;
  // Collects bytes until the fill and the listing are both in, or until about `for_ms`
  // milliseconds have passed with nothing to read. Only empty reads count as waiting, so with 0 it
  // drains the pipe and stops at the first empty read.
  const auto read_what_came = [&](int for_ms) {
    char buffer[4096];
    for (int waited = 0; waited <= for_ms && got.size() < fill.size() + listing.size();) {
      const ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n > 0) {
        got.append(buffer, static_cast<std::size_t>(n));
      } else {
        ::usleep(1000);
        ++waited;
      }
    }
  };
  std::thread slow_reader;
  if (read_meanwhile) {
    // The pause of 200 ms lets the append meet the full pipe before anything is read, so it has to
    // wait for room.
    slow_reader = std::thread([&] {
      ::usleep(200000);
      read_what_came(5000);
    });
  }
  bool held_while_waiting = false;
  WriteResult result;
  {
    PosixFileFaults faults;
    // Looks at the signal mask just before each poll the layer makes. With a null new set
    // sigprocmask changes nothing and only reports the mask. SIGINT blocked at that point would
    // keep the operator's interrupt waiting as long as the pipe stays full.
    faults.before_each([&](const FileCall& call) {
      sigset_t now;
      sigprocmask(SIG_BLOCK, nullptr, &now);
      if (call.name == "poll" && sigismember(&now, SIGINT) == 1) {
        held_while_waiting = true;
      }
    });
    result = append_file("data2.txt", listing);
  }
  // The thread writes to `got` and reads from `reader`, so it must be joined before either is
  // touched here. Without a thread, the pipe is drained now to show what was sent.
  if (slow_reader.joinable()) {
    slow_reader.join();
  } else {
    read_what_came(0);
  }
  ::close(filler);
  ::close(reader);
  EXPECT_FALSE(held_while_waiting);
  if (read_meanwhile) {
    EXPECT_EQ(result.outcome, WriteOutcome::written) << result.reason;
    EXPECT_EQ(got, fill + listing);
  } else {
    EXPECT_EQ(result.outcome, WriteOutcome::failed);
    EXPECT_EQ(result.reason, "No room for the whole listing");
    // Not one byte of the listing may follow the fill. A partial write would show here even if the
    // result said failed.
    EXPECT_EQ(got, fill);
  }
}

const PipeReaderCase pipe_reader_cases[] = {
    {.what = "a slow reader", .read_meanwhile = true},
    {.what = "no reader reads", .read_meanwhile = false},
};

INSTANTIATE_TEST_SUITE_P(Readers, AppendToAPipe, ::testing::ValuesIn(pipe_reader_cases), ByWhat());

// A listing of at most PIPE_BUF bytes reaches a pipe whole or not at all by
// itself, so a pipe of a page or two, too small for the room a longer
// listing is given, still gets it.
struct PipeSizeCase {
  const char* what;
  int pipe_size;  // bytes
};

void PrintTo(const PipeSizeCase& row, std::ostream* out) { *out << row.what; }

class AppendToASmallPipe : public ::testing::TestWithParam<PipeSizeCase> {};

TEST_P(AppendToASmallPipe, GetsAShortListing) {
  const int pipe_size = GetParam().pipe_size;
  TempDir dir;
  ASSERT_EQ(::mkfifo("data2.txt", 0644), 0);
  const int reader = ::open("data2.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // F_SETPIPE_SZ returns the size actually set, which the kernel may round up. The comparison
  // makes sure the row runs with the size it names.
  ASSERT_EQ(::fcntl(reader, F_SETPIPE_SZ, pipe_size), pipe_size);
  const std::string listing = "User information(5/3/1995)(4:20)\r\n";
  const WriteResult result = append_file("data2.txt", listing);
  char got[128] = {};
  const ssize_t n = ::read(reader, got, sizeof got);
  ::close(reader);
  EXPECT_EQ(result.outcome, WriteOutcome::written) << result.reason;
  // A failed read gives -1, which as a size_t would be a huge length. It is taken as an empty
  // string, so the comparison fails plainly.
  EXPECT_EQ(std::string(got, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), listing);
}

const PipeSizeCase pipe_size_cases[] = {
    {.what = "4096 bytes of pipe", .pipe_size = 4096},
    {.what = "8192 bytes of pipe", .pipe_size = 8192},
};

INSTANTIATE_TEST_SUITE_P(Sizes, AppendToASmallPipe, ::testing::ValuesIn(pipe_size_cases), ByWhat());

// Another user's pipe in a shared sticky folder is refused as the kernel
// refuses it to a program that could create the file there
// (fs.protected_fifos): the listing fails, and nothing reaches the pipe.
TEST(AppendFile, APipeTheKernelRefusesGetsNothing) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("data2.txt", 0666), 0);
  const int reader = ::open("data2.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  WriteResult result;
  {
    PosixFileFaults faults;
    // The refusal is simulated, so no second user or sticky folder is needed. Only an open of
    // data2.txt with O_CREAT fails. One without the flag still goes through, and a listing sent
    // that way would be found in the pipe below.
    faults.fail_when(
        [](const FileCall& c) {
          return c.name == "open" && c.path == "data2.txt" && (c.flags & O_CREAT) != 0;
        },
        EACCES);
    result = append_file("data2.txt", "User information(5/3/1995)(4:20)\r\n");
  }
  char got[64];
  const ssize_t n = ::read(reader, got, sizeof got);
  ::close(reader);
  EXPECT_EQ(result.outcome, WriteOutcome::failed);
  EXPECT_EQ(result.reason, std::strerror(EACCES));
  // An empty pipe reads as 0 when no writer has it open and as -1 when one does. Both mean that
  // nothing arrived.
  EXPECT_LE(n, 0) << "the pipe got a listing";
}

TEST(RosterWriteFailure, IsReportedAndTheDialogueGoesOnWithEveryEntry) {
  const std::string failed =
      "Could not write data1.txt: " + std::string(std::strerror(EISDIR)) +
      ".\nThe entries are still kept in memory.\n\nPress any key to continue.....";
  TempDir dir;
  // A directory in the roster's place makes each write of it fail with EISDIR, for root as well,
  // which permission bits would not do.
  fs::create_directory("data1.txt");
  Session s;
  // The whole dialogue is scripted before run(). The last key() of this line and of the next
  // answers the failure message, which holds the dialogue until a key is pressed.
  s.port.key().type("1").type("2").type("Alfa").at(14, 10).type("Bravo").at(14, 15).key();
  s.port.type("1").type("3").type("Charlie").at(14, 20).key();
  // Listing the entries after two failed writes shows that all three are still in memory. Then 7
  // leaves the program.
  s.port.type("2").key().type("7");
  s.run();
  EXPECT_EQ(s.port.script_error, "");
  EXPECT_EQ(s.status, 0);
  const std::vector<std::string> expected = {
      "Enter selection number:\n\n1. Input\n2. Exit\n1\n",
      "Enter number of entry ('0' to cancel):2\n\nName (One string only):Alfa\n"
      "\nName (One string only):Bravo\n",
      failed,
      main_menu + "1\n",
      "Entry number ('0' to cancel):3\n\nName (One string only):Charlie\n",
      failed,
      main_menu + "2\n",
      "Name[1] Alfa\nIn[1]   2:10\n\nName[2] Bravo\nIn[2]   2:15\n\n"
      "Name[3] Charlie\nIn[3]   2:20\n\n\nPress any key to continue........",
      main_menu + "7\n",
      "Thank you."};
  // Guards the begin() + 1 below, which skips the first screen and must not be formed on an empty
  // list.
  ASSERT_GE(s.screens().size(), 1u);
  EXPECT_EQ(std::vector<std::string>(s.screens().begin() + 1, s.screens().end()), expected);
  EXPECT_EQ(s.desk.entry_count, 3);
  EXPECT_TRUE(fs::is_directory("data1.txt"));
}

}  // namespace
}  // namespace noxel::testing
