// The file layer with its system calls made to fail or recorded: every
// failure reported with nothing half-written and no temporary file left,
// the order the calls come in, the signals held around them, a kill at any
// of them, and two desks appending at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <poll.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "records/file_layer/file_layer.h"
#include "tests/support/case_name.h"
#include "tests/support/file_layer/expect_result.h"
#include "tests/support/file_layer/posix/file_faults.h"
#include "tests/support/file_layer/posix/file_size_limit.h"
#include "tests/support/folder_names.h"
#include "tests/support/scripted_console.h"
#include "tests/support/write_outcome.h"

namespace noxel::testing {
namespace {

namespace fs = std::filesystem;

const std::string old_bytes = "old\r\n";
const std::string listing = "new listing\r\n";
// Longer than the room left in a small file's first block.
const std::string long_listing = std::string(5000, 'x') + "\r\n";

// On Linux O_TMPFILE contains the bit of O_DIRECTORY, so the first test alone would also count an
// unnamed file's open as a folder's. The second test takes those out; opens_unnamed below picks
// exactly them.
bool opens_folder(const FileCall& call) {
  return call.name == "open" && (call.flags & O_DIRECTORY) != 0 &&
         (call.flags & O_TMPFILE) != O_TMPFILE;
}

// Compares with the whole mask, since a plain folder open shares one of its bits and would pass a
// test for any bit.
bool opens_unnamed(const FileCall& call) {
  return call.name == "open" && (call.flags & O_TMPFILE) == O_TMPFILE;
}

// An fsync of a folder opened to flush it: the descriptor was last given
// by such an open.
std::function<bool(const FileCall&)> folder_fsync(const PosixFileFaults& faults) {
  // Keeps a reference to the faults and reads their record each time it is asked, so the faults
  // have to outlive the returned function. A folder's flush looks like any other fsync; the
  // earlier call that gave the descriptor tells them apart.
  return [&faults](const FileCall& call) {
    if (call.name != "fsync") {
      return false;
    }
    // Walks back from the call just before this one, because the kernel hands out closed
    // descriptor numbers again: if 5 was first the new file and later the folder, the later open
    // decides. The index is compared before it is lowered, so call 0 is still looked at and the
    // count does not wrap.
    for (std::size_t i = call.index; i-- > 0;) {
      const FileCall& earlier = faults.calls()[i];
      if ((earlier.name == "open" || earlier.name == "mkostemp") && earlier.result == call.fd) {
        return opens_folder(earlier);
      }
    }
    return false;
  };
}

// What stands under data1.txt before the write. It decides the way a rewrite is expected to go: a
// single name is taken over by a new file, while a file with two names is written in place, so
// that the other name goes on leading to the same bytes.
enum class Target { missing, single, two_links, null_device, link_to_file, link_to_nothing };
enum class Operation { rewrite, append };

// Whether data1.txt is the same file afterwards, for the rows that say.
enum class Inode { any, same, new_one };

// One fault and what is expected after it. reason and synced together choose the outcome: no
// reason means written, a reason with synced means failed, and a reason without it means
// written_not_flushed, the new bytes in place but the folder's flush not done. data1 is
// "<missing>" where no file is left.
struct FaultCase {
  const char* what;
  Target target;
  Operation operation;
  std::function<void(PosixFileFaults&)> plant;
  const char* reason = nullptr;  // nullptr: written
  bool synced = true;            // false: written, the folder not flushed
  std::string data1;             // afterwards
  Inode inode = Inode::any;
  std::string bytes = listing;  // the listing written
};

void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.what; }

// The names are relative, so a TempDir has to be made first for the files to land in it.
// Target::missing passes by every branch and leaves nothing.
void arrange(Target target) {
  if (target == Target::null_device) {
    fs::create_symlink("/dev/null", "data1.txt");
    return;
  }
  if (target == Target::link_to_file || target == Target::link_to_nothing) {
    fs::create_symlink("kept.txt", "data1.txt");
  }
  if (target == Target::link_to_file) {
    write_file("kept.txt", old_bytes);
    ASSERT_EQ(::chmod("kept.txt", 0640), 0);
  }
  if (target == Target::single || target == Target::two_links) {
    write_file("data1.txt", old_bytes);
    // Set by chmod, which no umask narrows; the tests later look for 0640 to learn whether the
    // mode was kept.
    ASSERT_EQ(::chmod("data1.txt", 0640), 0);
  }
  if (target == Target::two_links) {
    ASSERT_EQ(::link("data1.txt", "other.txt"), 0);
  }
}

const std::string rewritten = listing;
// 5 bytes and then 13, as one undisturbed append leaves them. It is built when the program starts,
// in the order of the definitions, so it has to stay below the two strings it joins and above the
// tables that copy it.
const std::string appended = old_bytes + listing;

WriteResult write_listing(Operation operation, const std::string& bytes = listing) {
  return operation == Operation::rewrite ? replace_file("data1.txt", bytes)
                                         : append_file("data1.txt", bytes);
}

// Every reservation refused, as on a full disk.
void disk_full(PosixFileFaults& f) {
  // Refuses every fallocate. In a row below, fail("fallocate", ENOSPC) is expected to let the
  // append of 5002 bytes through, while this turns it away. The 13-byte listing gets in even here,
  // as it fits the room the file already has.
  f.fail_when([](const FileCall& c) { return c.name == "fallocate"; }, ENOSPC);
}

bool opens_to_read_and_write(const FileCall& call) {
  return call.name == "open" && (call.flags & O_ACCMODE) == O_RDWR;
}

// The first write cut short; a second write (which a kill could catch)
// would show by its own reason.
void cut_short(PosixFileFaults& f) {
  // The first write takes 4 bytes of the listing. The rows expect the reason for lack of space and
  // not that of EIO, which shows that no second write was tried; a writer that looped until all
  // was out would report "Input/output error".
  f.cut_write(1, 4);
  f.fail("write", EIO, 2);
}

// A file system without extended attributes, such as ramfs.
void no_extended_attributes(PosixFileFaults& f) {
  f.fail_when([](const FileCall& c) { return c.name == "flistxattr"; }, EOPNOTSUPP);
}

// A system without /proc, where a file with no name cannot be reached.
void no_proc(PosixFileFaults& f) {
  f.fail_when(
      [](const FileCall& c) {
        // The source is looked at too: when an unnamed file is linked into the folder, /proc
        // stands in the name it comes from and not in the one it gets.
        return c.path.starts_with("/proc/") || c.from.starts_with("/proc/");
      },
      ENOENT);
}

// As the kernel answers every lookup through a link it will not follow: a
// link another user planted in a shared folder, under fs.protected_symlinks.
void refuse_the_link(PosixFileFaults& f) {
  f.fail_when(
      [](const FileCall& c) {
        // lstat is left alone: it looks at the link itself without following it, so the write can
        // still learn that a link stands there, and has to give up at the refusal of what lies
        // behind.
        return (c.name == "open" || c.name == "stat") && c.path == "data1.txt";
      },
      EACCES);
}

// As the kernel answers an open that could create the file when the file
// there is another user's, in a shared sticky folder, under
// fs.protected_regular.
void refuse_as_anothers_file(PosixFileFaults& f) {
  f.fail_when(
      [](const FileCall& c) {
        // Opens without O_CREAT are let through, so a write that tried again without the flag
        // would get in and change the file; the rows expect the refusal to stand.
        return c.name == "open" && c.path == "data1.txt" && (c.flags & O_CREAT) != 0;
      },
      EACCES);
}

// The first call named `status` after the write made the file fails, as a
// fault injected at one system call would.
std::function<void(PosixFileFaults&)> fails_once_the_file_is_made(const char* status) {
  // Makes the plant for a row. The name is copied into both lambdas, but f is held by reference
  // and must outlive the hook. The flag failed lives inside the hook, so each planting starts
  // afresh and fails one call.
  return [status](PosixFileFaults& f) {
    f.fail_when(
        [&f, status, failed = false](const FileCall& c) mutable {
          // An open that could create and that succeeded. Calls before it pass, so the earlier
          // looks at the name work, and the failure lands when an empty file is already there,
          // which the write then has to remove.
          const auto made = [](const FileCall& o) {
            return (o.flags & O_CREAT) != 0 && o.result >= 0;
          };
          if (failed || c.name != status || f.find("open", made) < 0) {
            return false;
          }
          failed = true;
          return true;
        },
        EIO);
  };
}

// Rows without a reason expect the write to succeed in spite of the fault. Where there is one, it
// begins with the system's text for an errno, such as "Input/output error" for EIO, or for a short
// write that of ENOSPC. Text after a semicolon tells what the file may hold when it could not be
// put back.
const FaultCase fault_cases[] = {
    {.what = "the new file's fsync fails",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail("fsync", EIO); },
     .reason = "Input/output error",
     .data1 = old_bytes},
    {.what = "the rename fails",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail("rename", EIO); },
     .reason = "Input/output error",
     .data1 = old_bytes},
    {.what = "naming the new file fails",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail("link", EIO); },
     .reason = "Input/output error",
     .data1 = old_bytes},
    {.what = "a new file's name is refused",
     .target = Target::missing,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail("link", ENOSPC); },
     .reason = "No space left on device",
     .data1 = "<missing>"},
    {.what = "a full disk refuses the new file before a byte",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = disk_full,
     .reason = "No space left on device",
     .data1 = old_bytes},
    {.what = "a full disk refuses the append before a byte",
     .target = Target::single,
     .operation = Operation::append,
     .plant = disk_full,
     .reason = "No space left on device",
     .data1 = old_bytes,
     .bytes = long_listing},
    {.what = "a full disk refuses the rewrite in place",
     .target = Target::two_links,
     .operation = Operation::rewrite,
     .plant = disk_full,
     .reason = "No space left on device",
     .data1 = old_bytes,
     .bytes = long_listing},
    {.what = "a full disk takes an append that fits the room the file has",
     .target = Target::single,
     .operation = Operation::append,
     .plant = disk_full,
     .data1 = appended},
    {.what = "a disk with no room ahead of the listing takes it",
     .target = Target::single,
     .operation = Operation::append,
     .plant = [](PosixFileFaults& f) { f.fail("fallocate", ENOSPC); },
     .data1 = old_bytes + long_listing,
     .bytes = long_listing},
    {.what = "a file system that cannot reserve",
     .target = Target::single,
     .operation = Operation::append,
     .plant = [](PosixFileFaults& f) { f.fail("fallocate", EOPNOTSUPP); },
     .data1 = old_bytes + long_listing,
     .bytes = long_listing},
    {.what = "a file system without locks",
     .target = Target::single,
     .operation = Operation::append,
     .plant = [](PosixFileFaults& f) { f.fail("flock", ENOLCK); },
     .data1 = appended},
    {.what = "a file system that does not lock",
     .target = Target::two_links,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail("flock", EOPNOTSUPP); },
     .data1 = rewritten},
    {.what = "the wait for the lock is interrupted",
     .target = Target::single,
     .operation = Operation::append,
     .plant = [](PosixFileFaults& f) { f.fail("flock", EINTR); },
     .data1 = appended},
    {.what = "the append's fsync fails",
     .target = Target::single,
     .operation = Operation::append,
     .plant = [](PosixFileFaults& f) { f.fail("fsync", EIO); },
     .reason = "Input/output error",
     .data1 = old_bytes},
    {.what = "the append is cut short: cut back off, never written on",
     .target = Target::single,
     .operation = Operation::append,
     .plant = cut_short,
     .reason = "No space left on device",
     .data1 = old_bytes},
    {.what = "the rewrite in place is cut short: put back, never written on",
     .target = Target::two_links,
     .operation = Operation::rewrite,
     .plant = cut_short,
     .reason = "No space left on device",
     .data1 = old_bytes},
    {.what = "the new file is cut short: never written on",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = cut_short,
     .reason = "No space left on device",
     .data1 = old_bytes},
    {.what = "a device takes the listing in parts",
     .target = Target::null_device,
     .operation = Operation::append,
     .plant = [](PosixFileFaults& f) { f.cut_write(1, 2); },
     .data1 = ""},
    {.what = "a device takes part of the listing, then fails",
     .target = Target::null_device,
     .operation = Operation::append,
     .plant =
         [](PosixFileFaults& f) {
           // Two of the 13 bytes are taken, then the next write fails. A device cannot be cut back
           // as a file can, so the reason says that a part went out. data1 is empty because
           // /dev/null reads as empty.
           f.cut_write(1, 2);
           f.fail("write", EIO, 2);
         },
     .reason = "Only part of the listing was taken",
     .data1 = ""},
    {.what = "the rewrite in place fails at fsync",
     .target = Target::two_links,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail("fsync", EIO); },
     .reason = "Input/output error",
     .data1 = old_bytes},
    {.what = "a close that fails after the append's fsync",
     .target = Target::single,
     .operation = Operation::append,
     .plant =
         [](PosixFileFaults& f) {
           // The bytes were flushed by then, so a failing close takes nothing from them, and the
           // append still counts as written.
           f.fail_when([](const FileCall& c) { return c.name == "close"; }, EIO);
         },
     .data1 = appended},
    {.what = "a close that fails after the new file's fsync",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant =
         [](PosixFileFaults& f) {
           f.fail_when([](const FileCall& c) { return c.name == "close"; }, EIO);
         },
     .data1 = rewritten},
    {.what = "the folder's fsync fails after the rename",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail_when(folder_fsync(f), EIO); },
     .reason = "Input/output error",
     .synced = false,
     .data1 = rewritten},
    {.what = "the folder's fsync fails after an append creates the file",
     .target = Target::missing,
     .operation = Operation::append,
     .plant = [](PosixFileFaults& f) { f.fail_when(folder_fsync(f), EIO); },
     .reason = "Input/output error",
     .synced = false,
     .data1 = listing},
    {.what = "a folder that cannot be flushed says EINVAL",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail_when(folder_fsync(f), EINVAL); },
     .data1 = rewritten},
    {.what = "the file's state cannot be read",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail("lstat", EIO); },
     .reason = "Input/output error",
     .data1 = old_bytes},
    {.what = "no unnamed files here (EOPNOTSUPP)",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail_when(opens_unnamed, EOPNOTSUPP); },
     .data1 = rewritten},
    {.what = "no unnamed files here (EISDIR)",
     .target = Target::missing,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail_when(opens_unnamed, EISDIR); },
     .data1 = rewritten},
    {.what = "a link the kernel refuses, to a file, is not rewritten through",
     .target = Target::link_to_file,
     .operation = Operation::rewrite,
     .plant = refuse_the_link,
     .reason = "Permission denied",
     .data1 = old_bytes},
    {.what = "a link the kernel refuses, to a file, is not appended through",
     .target = Target::link_to_file,
     .operation = Operation::append,
     .plant = refuse_the_link,
     .reason = "Permission denied",
     .data1 = old_bytes},
    {.what = "a link the kernel refuses, to nothing, creates nothing by a rewrite",
     .target = Target::link_to_nothing,
     .operation = Operation::rewrite,
     .plant = refuse_the_link,
     .reason = "Permission denied",
     .data1 = "<missing>"},
    {.what = "a link the kernel refuses, to nothing, creates nothing by an append",
     .target = Target::link_to_nothing,
     .operation = Operation::append,
     .plant = refuse_the_link,
     .reason = "Permission denied",
     .data1 = "<missing>"},
    {.what = "the append's fsync fails and so does its cut back",
     .target = Target::single,
     .operation = Operation::append,
     .plant =
         [](PosixFileFaults& f) {
           // Cutting the file back is how the listing is taken off again; with ftruncate failing
           // too, all 18 bytes stay and the reason has to say so.
           f.fail("fsync", EIO);
           f.fail("ftruncate", EIO);
         },
     .reason = "Input/output error; the file may still hold the listing",
     .data1 = appended},
    {.what = "a failed first append leaves no empty file",
     .target = Target::missing,
     .operation = Operation::append,
     .plant = [](PosixFileFaults& f) { f.fail("fsync", EIO); },
     .reason = "Input/output error",
     .data1 = "<missing>"},
    {.what = "a failed first append through a link leaves no empty file",
     .target = Target::link_to_nothing,
     .operation = Operation::append,
     .plant = [](PosixFileFaults& f) { f.fail("fsync", EIO); },
     .reason = "Input/output error",
     .data1 = "<missing>"},
    {.what = "a first append failing at the new file's state leaves no empty file",
     .target = Target::missing,
     .operation = Operation::append,
     .plant = fails_once_the_file_is_made("fstat"),
     .reason = "Input/output error",
     .data1 = "<missing>"},
    {.what = "a first append through a link failing at the new file's state leaves no empty file",
     .target = Target::link_to_nothing,
     .operation = Operation::append,
     .plant = fails_once_the_file_is_made("fstat"),
     .reason = "Input/output error",
     .data1 = "<missing>"},
    {.what = "a failed first rewrite through a link, written in place, leaves no file",
     .target = Target::link_to_nothing,
     .operation = Operation::rewrite,
     .plant =
         [](PosixFileFaults& f) {
           // The refused fchown turns the rewrite away from a new file and into the place the link
           // names. The link led to nothing, so the write makes kept.txt, and when the fsync then
           // fails that file has to go again, leaving the link alone.
           f.fail("fchown", EPERM);
           f.fail("fsync", EIO);
         },
     .reason = "Input/output error",
     .data1 = "<missing>"},
    {.what = "another user's file the kernel refuses is not rewritten",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = refuse_as_anothers_file,
     .reason = "Permission denied",
     .data1 = old_bytes},
    {.what = "another user's file the kernel refuses is not appended to",
     .target = Target::single,
     .operation = Operation::append,
     .plant = refuse_as_anothers_file,
     .reason = "Permission denied",
     .data1 = old_bytes},
    {.what =
         "a rewrite in place of a file that may not be read, failing at fsync, holds the listing",
     .target = Target::two_links,
     .operation = Operation::rewrite,
     .plant =
         [](PosixFileFaults& f) {
           // Denies the open that can also read, so the rewrite has no copy of the old bytes. When
           // the fsync then fails there is nothing to put back, and the file is expected to hold
           // the whole new listing.
           f.fail_when(opens_to_read_and_write, EACCES);
           f.fail("fsync", EIO);
         },
     .reason = "Input/output error; the file may still hold the listing",
     .data1 = listing},
    {.what = "a rewrite in place of a file not read back, failing at fsync, holds the listing",
     .target = Target::two_links,
     .operation = Operation::rewrite,
     .plant =
         [](PosixFileFaults& f) {
           f.fail("pread", EIO);
           f.fail("fsync", EIO);
         },
     .reason = "Input/output error; the file may still hold the listing",
     .data1 = listing},
    {.what = "a rewrite in place of a file that may not be read, cut short, is left incomplete",
     .target = Target::two_links,
     .operation = Operation::rewrite,
     .plant =
         [](PosixFileFaults& f) {
           // No copy to put back, and only 4 bytes written: "new " lies over "old\r", and the
           // fifth byte of the old file, "\n", is still there. Hence "new \n", which also shows
           // that the file was not emptied before the write.
           f.fail_when(opens_to_read_and_write, EACCES);
           cut_short(f);
         },
     .reason = "No space left on device; the file is left incomplete",
     .data1 = "new \n"},
    {.what = "a rewrite in place of a file that may not be read, taking nothing, leaves it whole",
     .target = Target::two_links,
     .operation = Operation::rewrite,
     .plant =
         [](PosixFileFaults& f) {
           // A first write that takes 0 bytes changes nothing, so the reason carries no warning
           // about the file, although the old bytes could not have been put back.
           f.fail_when(opens_to_read_and_write, EACCES);
           f.cut_write(1, 0);
         },
     .reason = "No space left on device",
     .data1 = old_bytes},
    {.what = "a file that may be written but not read is still rewritten in place",
     .target = Target::two_links,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail_when(opens_to_read_and_write, EACCES); },
     .data1 = rewritten,
     .inode = Inode::same},
    {.what = "no extended attributes here (EOPNOTSUPP): the file is still replaced",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = no_extended_attributes,
     .data1 = rewritten,
     .inode = Inode::new_one},
    {.what = "no /proc: the new file takes the name through a hidden one",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = no_proc,
     .data1 = rewritten,
     .inode = Inode::new_one},
    {.what = "no /proc: a new roster is still made",
     .target = Target::missing,
     .operation = Operation::rewrite,
     .plant = no_proc,
     .data1 = rewritten},
    {.what = "the folder cannot be opened to flush it",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant = [](PosixFileFaults& f) { f.fail_when(opens_folder, EACCES); },
     .reason = "Permission denied",
     .synced = false,
     .data1 = rewritten},
    {.what = "no unnamed files, and the rename fails",
     .target = Target::single,
     .operation = Operation::rewrite,
     .plant =
         [](PosixFileFaults& f) {
           // With unnamed files refused, the new file is made under a hidden name. The failing
           // rename leaves that name to be removed, and the check of the folder at the end of the
           // test sees whether it was.
           f.fail_when(opens_unnamed, EINVAL);
           f.fail("rename", EIO);
         },
     .reason = "Input/output error",
     .data1 = old_bytes},
};

class InjectedFault : public ::testing::TestWithParam<FaultCase> {};

// Each row: its fault planted in one write, and what the write left.
TEST_P(InjectedFault, IsReportedAndLeavesAWholeFileAndNoTemporary) {
  const FaultCase& c = GetParam();
  TempDir dir;
  arrange(c.target);
  struct stat before {};
  ::stat("data1.txt", &before);
  WriteResult result;
  {
    // The faults last for this block only, so the checks below read files, modes and names with
    // nothing planted.
    PosixFileFaults faults;
    c.plant(faults);
    result = write_listing(c.operation, c.bytes);
  }
  expect_result(result, c.reason,
                c.synced ? WriteOutcome::failed : WriteOutcome::written_not_flushed);
  EXPECT_EQ(file_bytes("data1.txt"), c.data1);
  if (c.target == Target::single || c.target == Target::two_links ||
      c.target == Target::link_to_file) {
    // stat follows links, so for link_to_file this is the mode of kept.txt.
    struct stat st {};
    ASSERT_EQ(::stat("data1.txt", &st), 0);
    // A new file has to take over the old one's mode; left with a mode of its own it would show
    // here.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (c.inode != Inode::any) {
      // The old file still stood while the new one was made, so the two cannot share an inode
      // number, and equal numbers mean that the same file was written.
      EXPECT_EQ(st.st_ino == before.st_ino, c.inode == Inode::same);
    }
  }
  if (c.target == Target::two_links) {
    // Both names lead to one file. Had the rewrite put a new file under data1.txt, other.txt would
    // still hold the old bytes.
    EXPECT_EQ(file_bytes("other.txt"), c.data1);
  }
  std::set<std::string> expected;
  const bool link = c.target == Target::link_to_file || c.target == Target::link_to_nothing;
  // A dangling link reads as "<missing>", yet the link itself is still a name in the folder. A
  // failed append through link_to_nothing must leave data1.txt and no kept.txt; a success through
  // a link leaves both. A hidden temporary name left behind makes the two sets differ.
  if (c.data1 != "<missing>" || link) {
    expected.insert("data1.txt");
  }
  if (c.target == Target::two_links) {
    expected.insert("other.txt");
  }
  if (link && c.data1 != "<missing>") {
    expected.insert("kept.txt");
  }
  EXPECT_EQ(folder_names(), expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, InjectedFault, ::testing::ValuesIn(fault_cases), ByWhat());

// A power cut right after the rename must not find an empty roster: the new
// file is flushed before it takes the name, by either way of making it.
struct NewFileCase {
  const char* what;
  bool unnamed;  // false: made under a hidden name
  Target target;
};

void PrintTo(const NewFileCase& row, std::ostream* out) { *out << row.what; }

class ReplaceNewFile : public ::testing::TestWithParam<NewFileCase> {};

// Reads the order out of the recorded calls instead of cutting the power: made, then flushed, then
// named, then the folder flushed, each as an index into the record.
TEST_P(ReplaceNewFile, IsOnDiskBeforeItTakesTheName) {
  const NewFileCase& c = GetParam();
  TempDir dir;
  arrange(c.target);
  PosixFileFaults faults;
  if (!c.unnamed) {
    faults.fail_when(opens_unnamed, EOPNOTSUPP);
  }
  ASSERT_EQ(replace_file("data1.txt", listing).outcome, WriteOutcome::written);
  const long made =
      c.unnamed
          ? faults.find("open", [](const FileCall& o) { return opens_unnamed(o) && o.result >= 0; })
          : faults.find("mkostemp");
  ASSERT_GE(made, 0);
  const int fd = static_cast<int>(faults.calls()[static_cast<std::size_t>(made)].result);
  const long flushed = faults.find("fsync", [fd](const FileCall& o) { return o.fd == fd; });
  // A call that was not made is found as a negative index, so the maximum is the one that was.
  // Where both were made it is the later: an unnamed file is linked under a hidden name first and
  // then renamed over the old one.
  const long named = std::max(faults.find("link"), faults.find("rename"));
  EXPECT_GE(flushed, 0) << "the new file is never flushed";
  EXPECT_LT(flushed, named);
  // The new name lives in the folder, so it needs a flush of its own after the naming; an earlier
  // one would not cover it.
  EXPECT_GT(faults.find("fsync", folder_fsync(faults)), named)
      << "the folder is not flushed after the new name";
}

const NewFileCase new_file_cases[] = {
    {.what = "unnamed, new file", .unnamed = true, .target = Target::missing},
    {.what = "unnamed, over the old one", .unnamed = true, .target = Target::single},
    {.what = "hidden name, new file", .unnamed = false, .target = Target::missing},
    {.what = "hidden name, over the old one", .unnamed = false, .target = Target::single},
};

INSTANTIATE_TEST_SUITE_P(Ways, ReplaceNewFile, ::testing::ValuesIn(new_file_cases), ByWhat());

// One write of a listing to a target as `arrange` leaves it.
struct WriteCase {
  const char* what;
  Target target;
  Operation operation;
};

void PrintTo(const WriteCase& row, std::ostream* out) { *out << row.what; }

// One write per listing, so another writer's listing never lands between
// two parts of it.
class EachListing : public ::testing::TestWithParam<WriteCase> {};

TEST_P(EachListing, GoesOutInOneWrite) {
  const WriteCase& c = GetParam();
  TempDir dir;
  arrange(c.target);
  PosixFileFaults faults;
  const WriteResult result = write_listing(c.operation);
  EXPECT_EQ(result.outcome, WriteOutcome::written) << result.reason;
  EXPECT_EQ(faults.count("write"), 1u);
  EXPECT_EQ(faults.count("pwrite"), 0u);
  // An append that made the file flushes the folder that now names it.
  const bool new_name = c.operation == Operation::rewrite ? c.target != Target::two_links
                                                          : c.target == Target::missing;
  // A write that puts a new name in the folder opens the folder to flush it. A rewrite does so
  // except with two_links, where the file is written in place; an append does so only when it had
  // to create data1.txt.
  EXPECT_EQ(faults.find("open", opens_folder) >= 0, new_name);
}

const WriteCase each_listing_cases[] = {
    {.what = "a new roster", .target = Target::missing, .operation = Operation::rewrite},
    {.what = "a roster replaced", .target = Target::single, .operation = Operation::rewrite},
    {.what = "a roster written in place",
     .target = Target::two_links,
     .operation = Operation::rewrite},
    {.what = "an append", .target = Target::single, .operation = Operation::append},
    {.what = "an append creating the file",
     .target = Target::missing,
     .operation = Operation::append},
};

INSTANTIATE_TEST_SUITE_P(Writes, EachListing, ::testing::ValuesIn(each_listing_cases), ByWhat());

class SignalsThatEndTheProgram : public ::testing::TestWithParam<WriteCase> {};

// Reads the signal mask from inside the hook, which runs just before each call and so sees what
// the call itself runs under. Signals are held during the write, so that none ends the program
// with half a listing out. They are free at flock, which may last long and has to stay open to
// Ctrl+C.
TEST_P(SignalsThatEndTheProgram, WaitWhileAListingIsWrittenNotWhileTheLockIsAwaited) {
  const WriteCase& c = GetParam();
  const int ending_signals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGTSTP, SIGUSR1, SIGUSR2,
                                SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGRTMIN};
  // Signals by which a broken program stops. POSIX leaves it undefined what follows when a fault
  // raises SIGSEGV, SIGBUS, SIGFPE or SIGILL while it is blocked.
  const int crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
  TempDir dir;
  arrange(c.target);
  // All three start as false, so a write or a lock that was not asked for at all fails the test
  // instead of passing unseen.
  bool all_held_in_write = false;
  bool crash_let_through = false;
  bool none_held_at_lock = false;
  {
    PosixFileFaults faults;
    faults.before_each([&](const FileCall& call) {
      sigset_t now;
      sigprocmask(SIG_BLOCK, nullptr, &now);
      if (call.name == "write") {
        all_held_in_write = true;
        for (const int sig : ending_signals) {
          all_held_in_write = all_held_in_write && sigismember(&now, sig) == 1;
        }
        crash_let_through = true;
        for (const int sig : crashes) {
          crash_let_through = crash_let_through && sigismember(&now, sig) == 0;
        }
      }
      if (call.name == "flock") {
        none_held_at_lock = sigismember(&now, SIGINT) == 0 && sigismember(&now, SIGTERM) == 0;
      }
    });
    const WriteResult result = write_listing(c.operation);
    EXPECT_EQ(result.outcome, WriteOutcome::written) << result.reason;
  }
  EXPECT_TRUE(all_held_in_write);
  EXPECT_TRUE(crash_let_through);
  EXPECT_TRUE(none_held_at_lock);
  sigset_t after;
  sigprocmask(SIG_BLOCK, nullptr, &after);
  EXPECT_EQ(sigismember(&after, SIGINT), 0) << "Ctrl+C stays held after the write";
}

const WriteCase signal_cases[] = {
    {.what = "rewrite", .target = Target::single, .operation = Operation::rewrite},
    {.what = "append", .target = Target::single, .operation = Operation::append},
    {.what = "rewrite in place", .target = Target::two_links, .operation = Operation::rewrite},
    {.what = "append in place", .target = Target::two_links, .operation = Operation::append},
};

INSTANTIATE_TEST_SUITE_P(Writes, SignalsThatEndTheProgram, ::testing::ValuesIn(signal_cases),
                         ByWhat());

// A kill -9 just before any call of a rewrite leaves the roster whole, old
// or new, and no temporary name, except between the naming and the rename.
TEST(ReplaceFile, AKillAtAnyCallLeavesNoTemporaryName) {
  std::vector<FileCall> calls;
  {
    TempDir dir;
    arrange(Target::single);
    PosixFileFaults faults;
    ASSERT_EQ(replace_file("data1.txt", listing).outcome, WriteOutcome::written);
    calls = faults.calls();
  }
  // k equal to the number of calls means no kill at all: the hook's count does not reach it, and
  // the child finishes its write.
  for (std::size_t k = 0; k <= calls.size(); ++k) {
    const std::string at = k < calls.size() ? calls[k].name : "the end";
    SCOPED_TRACE("killed before call " + std::to_string(k) + ", " + at);
    TempDir dir;
    arrange(Target::single);
    const pid_t pid = ::fork();
    if (pid == 0) {
      PosixFileFaults faults;
      std::size_t seen = 0;
      faults.before_each([&seen, k](const FileCall&) {
        if (seen++ == k) {
          // _exit runs no destructors and no exit handlers, so like a kill it leaves the folder as
          // the last call left it. The child may not return into the test either: its TempDir and
          // the tests that follow belong to the parent.
          _exit(9);
        }
      });
      replace_file("data1.txt", listing);
      _exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string data1 = file_bytes("data1.txt");
    EXPECT_TRUE(data1 == old_bytes || data1 == listing) << data1;
    std::set<std::string> names = folder_names();
    names.erase("data1.txt");
    // The new file is linked under a hidden name and then renamed over the old one, so a kill just
    // before the rename is the one moment when that name may be left. The name in the message is
    // read only when the check fails, and then the set is not empty.
    if (at != "rename") {
      EXPECT_TRUE(names.empty()) << "left behind: " << *names.begin();
    }
    // What a kill leaves is hidden beside the roster.
    for (const std::string& name : names) {
      EXPECT_TRUE(name.starts_with(".data1.txt.")) << "left in sight: " << name;
    }
  }
}

// Where another desk tells that it found the lock held.
int refusals_told_to = -1;

// In a child: writes as another desk would, with none of
// this one's descriptors (so none of its locks), the real calls and no
// signal held, and ends with 0 when its listing is written. Each lock
// refused to it is told by a byte into `tell_refusals`, when given.
[[noreturn]] void write_as_another_desk(const std::function<WriteResult()>& write,
                                        int tell_refusals = -1) {
  if (tell_refusals >= 0) {
    // Descriptor 3 is a known place, so close_range below can close all from 4 up without touching
    // the pipe. A flock belongs to the open file that fork shares: a copy kept here would go on
    // holding the parent's lock after the parent closed its own.
    refusals_told_to = ::dup2(tell_refusals, 3);
    // The listener stops reading once told, while this desk may still be
    // refused again: a refusal told to nobody must not end it (as noxel
    // itself ignores SIGPIPE).
    ::signal(SIGPIPE, SIG_IGN);
  }
  ::close_range(tell_refusals >= 0 ? 4 : 3, ~0U, 0);
  // fork copied the parent's planted faults and hooks; without this the other desk would meet the
  // same faults and run the hook again.
  posix_file_calls = real_posix_file_calls();
  if (tell_refusals >= 0) {
    // Captures nothing, so the descriptor comes from refusals_told_to. The refusal itself is
    // passed on unchanged after the byte is sent.
    posix_file_calls.flock = [](int fd, int operation) {
      const int result = ::flock(fd, operation);
      if (result != 0 && errno == EWOULDBLOCK) {
        const ssize_t told = ::write(refusals_told_to, "r", 1);
        static_cast<void>(told);
        // write may have changed errno, and the caller reads it to tell a held lock from an error.
        errno = EWOULDBLOCK;
      }
      return result;
    };
  }
  sigset_t none;
  sigemptyset(&none);
  // The mask comes over with fork, and the hook that forks may run while the parent holds its
  // signals.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  _exit(write().outcome == WriteOutcome::written ? 0 : 1);
}

// What another desk writes into data1.txt, or does to it.
const std::string others_listing = "the other desk's listing\r\n";

WriteResult other_appends() { return append_file("data1.txt", others_listing); }

WriteResult other_replaces() { return replace_file("data1.txt", others_listing); }

WriteResult other_removes() {
  // A default WriteResult counts as written, on which the other desk's exit status depends.
  return ::unlink("data1.txt") == 0 ? WriteResult{} : WriteResult{WriteOutcome::failed};
}

// Keeps the file's one name, elsewhere.
WriteResult other_moves_away() {
  // The file keeps a link count of one, so a check of that count alone would not notice that
  // data1.txt is gone.
  return ::rename("data1.txt", "moved.txt") == 0 ? WriteResult{}
                                                 : WriteResult{WriteOutcome::failed};
}

// Whether a line of the kernel's list of locks holds both `a` and `b`.
bool lock_listed(const std::string& a, const std::string& b) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Desk A's fsync fails while desk B, another process, tries to append its
// own listing. A's cut back must remove A's bytes only: B's listing stays.
TEST(AppendFile, AnotherDesksListingOutlivesThisDesksCutBack) {
  TempDir dir;
  arrange(Target::single);
  pid_t desk_b = -1;
  int b_status = 0;
  WriteResult result;
  {
    PosixFileFaults faults;
    faults.fail("fsync", EIO);
    faults.before_each([&](const FileCall& call) {
      if (call.name != "fsync" || desk_b >= 0) {
        return;
      }
      int refusals[2];
      ASSERT_EQ(::pipe2(refusals, O_CLOEXEC), 0);
      desk_b = ::fork();
      if (desk_b == 0) {
        // Does not return, so the rest of the hook is the parent's alone. The parent closes its
        // copy of the sending end next, as poll would otherwise not see the hang-up when B ends
        // without having been refused.
        write_as_another_desk(other_appends, refusals[1]);
      }
      ::close(refusals[1]);
      // On until B finds the lock held, or has ended without waiting.
      pollfd refused{refusals[0], POLLIN, 0};
      ::poll(&refused, 1, 5000);
      ::close(refusals[0]);
    });
    result = append_file("data1.txt", listing);
  }
  EXPECT_EQ(result.outcome, WriteOutcome::failed);
  ASSERT_GT(desk_b, 0);
  ::waitpid(desk_b, &b_status, 0);
  EXPECT_TRUE(WIFEXITED(b_status) && WEXITSTATUS(b_status) == 0) << "desk B's append failed";
  EXPECT_EQ(file_bytes("data1.txt"), old_bytes + others_listing);
}

// Another desk writes, all of it, just before one call of this desk's
// append: what it wrote stays, and this desk's listing goes where the name
// then leads or, failing, takes back only its own bytes.
struct MeanwhileCase {
  const char* what;
  const char* before;  // this desk's call the other desk writes before
  std::function<void(PosixFileFaults&)> plant;
  std::function<WriteResult()> other_write;
  WriteOutcome outcome;
  std::string reason;
  std::string data1;
  rlim_t size_limit = RLIM_INFINITY;
};

void PrintTo(const MeanwhileCase& row, std::ostream* out) { *out << row.what; }

void no_lock_at_all(PosixFileFaults& f) {
  f.fail("flock", ENOLCK);
  f.fail("fcntl_lock", ENOLCK);
}

class WhatAnotherDeskWritesMeanwhile : public ::testing::TestWithParam<MeanwhileCase> {};

// The hook waits for the other desk to end, so it may run only where this desk holds no lock the
// other needs: before flock, or before fsync in the row where no lock could be had. Elsewhere the
// other desk would wait for a lock that cannot be let go meanwhile.
TEST_P(WhatAnotherDeskWritesMeanwhile, Stays) {
  const MeanwhileCase& c = GetParam();
  TempDir dir;
  arrange(Target::single);
  WriteResult result;
  bool other_written = false;
  {
    const FileSizeLimit limit(c.size_limit);
    PosixFileFaults faults;
    c.plant(faults);
    bool done = false;
    faults.before_each([&](const FileCall& call) {
      if (call.name != c.before || done) {
        return;
      }
      done = true;
      const pid_t desk = ::fork();
      if (desk == 0) {
        write_as_another_desk(c.other_write);
      }
      int status = 0;
      ::waitpid(desk, &status, 0);
      other_written = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    });
    result = append_file("data1.txt", listing);
  }
  EXPECT_TRUE(other_written);
  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.reason, c.reason);
  EXPECT_EQ(file_bytes("data1.txt"), c.data1);
}

// In the size-limit row the limit is 5 + 26 + 13 - 1 = 43 bytes. The listing would fit the file as
// it was at first, ending at 18, but after the other desk's append it would end at 44. So the room
// has to be judged once the lock is had, and the listing refused whole, not written one byte
// short.
const MeanwhileCase meanwhile_cases[] = {
    {.what = "it appends while this desk waits for the lock, then this desk's fsync fails",
     .before = "flock",
     .plant = [](PosixFileFaults& f) { f.fail("fsync", EIO); },
     .other_write = other_appends,
     .outcome = WriteOutcome::failed,
     .reason = "Input/output error",
     .data1 = old_bytes + others_listing},
    {.what = "it replaces the file while this desk waits for the lock",
     .before = "flock",
     .plant = [](PosixFileFaults&) {},
     .other_write = other_replaces,
     .outcome = WriteOutcome::written,
     .reason = "",
     .data1 = others_listing + listing},
    {.what = "it removes the file while this desk waits for the lock",
     .before = "flock",
     .plant = [](PosixFileFaults&) {},
     .other_write = other_removes,
     .outcome = WriteOutcome::written,
     .reason = "",
     .data1 = listing},
    {.what = "it moves the file away while this desk waits out another program's lock",
     .before = "flock",
     .plant =
         [](PosixFileFaults& f) {
           // The faked clock spares the real wait. The refusal makes this desk pause, and when it
           // tries again data1.txt is gone from its place, so the listing must go to a new file
           // and not into moved.txt.
           f.fake_time();
           f.fail("flock", EWOULDBLOCK);
         },
     .other_write = other_moves_away,
     .outcome = WriteOutcome::written,
     .reason = "",
     .data1 = listing},
    {.what =
         "it appends while this desk waits for the lock, up to where this desk's listing passes "
         "the file-size limit",
     .before = "flock",
     .plant = [](PosixFileFaults&) {},
     .other_write = other_appends,
     .outcome = WriteOutcome::failed,
     .reason = "File too large",
     .data1 = old_bytes + others_listing,
     .size_limit = old_bytes.size() + others_listing.size() + listing.size() - 1},
    {.what = "no lock to be had: it appends after this desk's write, whose fsync then fails",
     .before = "fsync",
     .plant =
         [](PosixFileFaults& f) {
           // With no lock the other listing lands after this one: 5 + 13 + 26 bytes. Cutting back
           // to 5 would destroy the other's bytes, so the failed listing stays and the reason says
           // that it may.
           no_lock_at_all(f);
           f.fail("fsync", EIO);
         },
     .other_write = other_appends,
     .outcome = WriteOutcome::failed,
     .reason = "Input/output error; the file may still hold the listing",
     .data1 = old_bytes + listing + others_listing},
};

INSTANTIATE_TEST_SUITE_P(Desks, WhatAnotherDeskWritesMeanwhile,
                         ::testing::ValuesIn(meanwhile_cases), ByWhat());

// This desk appended to data1.txt, then something else took the place of
// the file it found there: the next append goes by what stands there now,
// as a first one would.
struct AfterAnAppendCase {
  const char* what;
  std::function<void()> change;  // done to data1.txt between the two appends
  std::function<void(PosixFileFaults&)> plant;
  const char* reason;  // of the second append; nullptr: written
  std::string data1;   // afterwards
};

void PrintTo(const AfterAnAppendCase& row, std::ostream* out) { *out << row.what; }

const std::string others_file = "another user's file\r\n";

class AfterAnAppend : public ::testing::TestWithParam<AfterAnAppendCase> {};

// The fault is planted after the first append, which has to succeed so that there is a file to be
// known. In between, change replaces, removes or lengthens it, and the second append has to look
// again instead of relying on what the first one found.
TEST_P(AfterAnAppend, TheNextAppendGoesByWhatIsThereNow) {
  const AfterAnAppendCase& c = GetParam();
  TempDir dir;
  arrange(Target::single);
  WriteResult result;
  {
    PosixFileFaults faults;
    ASSERT_EQ(append_file("data1.txt", listing).outcome, WriteOutcome::written);
    c.change();
    c.plant(faults);
    result = append_file("data1.txt", listing);
  }
  expect_result(result, c.reason, WriteOutcome::failed);
  EXPECT_EQ(file_bytes("data1.txt"), c.data1);
}

const AfterAnAppendCase after_an_append_cases[] = {
    {.what = "another user's file the kernel refuses, renamed over it",
     .change =
         [] {
           // Made first, so that it cannot take the old file's inode.
           write_file("planted.txt", others_file);
           ASSERT_EQ(::rename("planted.txt", "data1.txt"), 0);
         },
     .plant = refuse_as_anothers_file,
     .reason = "Permission denied",
     .data1 = others_file},
    {.what = "it is removed, and the append that makes it anew fails",
     .change = [] { ASSERT_EQ(::unlink("data1.txt"), 0); },
     .plant = [](PosixFileFaults& f) { f.fail("fsync", EIO); },
     .reason = "Input/output error",
     .data1 = "<missing>"},
    {.what = "it is the same file, another desk appended meanwhile",
     .change = [] { ASSERT_EQ(other_appends().outcome, WriteOutcome::written); },
     .plant = [](PosixFileFaults&) {},
     .reason = nullptr,
     .data1 = appended + others_listing + listing},
};

INSTANTIATE_TEST_SUITE_P(KnownFile, AfterAnAppend, ::testing::ValuesIn(after_an_append_cases),
                         ByWhat());

// Whether a lock of an open file is held on the file with inode `inode`.
bool open_file_locked(ino_t inode) {
  // A line gives the device and then the inode, as in 08:01:123, followed by a space. The colon
  // and the space keep 123 from matching 4123 or 1234.
  return lock_listed("OFDLCK", ":" + std::to_string(inode) + " ");
}

// Where flock is missing (some network file systems), the listing still
// goes out under a lock: one on the open file, which they serve.
class WhereFlockIsMissing : public ::testing::TestWithParam<WriteCase> {};

// Looks for the lock at the moment of the write, in the kernel's own list, since it is gone when
// the call returns. Both rows use two_links, which is written in place, so the inode read
// beforehand is the one to be locked.
TEST_P(WhereFlockIsMissing, TheOpenFileIsLockedForTheWrite) {
  const WriteCase& c = GetParam();
  TempDir dir;
  arrange(c.target);
  struct stat st {};
  ASSERT_EQ(::stat("data1.txt", &st), 0);
  bool locked_at_write = false;
  PosixFileFaults faults;
  faults.fail("flock", ENOLCK);
  faults.before_each([&](const FileCall& call) {
    if (call.name == "write") {
      locked_at_write = open_file_locked(st.st_ino);
    }
  });
  const WriteResult result = write_listing(c.operation);
  EXPECT_EQ(result.outcome, WriteOutcome::written) << result.reason;
  EXPECT_TRUE(locked_at_write);
}

const WriteCase flock_missing_cases[] = {
    {.what = "rewrite in place", .target = Target::two_links, .operation = Operation::rewrite},
    {.what = "append", .target = Target::two_links, .operation = Operation::append},
};

INSTANTIATE_TEST_SUITE_P(Writes, WhereFlockIsMissing, ::testing::ValuesIn(flock_missing_cases),
                         ByWhat());

// How a write waits on the faked clock, told by the notice it is given.
struct Told {
  const PosixFileFaults* faults = nullptr;
  int times = 0;
  std::chrono::milliseconds at{};  // on the faked clock, the last time
};

// The listener travels as a plain pointer, so told must outlive the write, and its faults must be
// set before a notice comes, as the callback reads the clock through them.
WaitNotice notice_to(Told& told) {
  return {[](void* listener) {
            Told& t = *static_cast<Told*>(listener);
            ++t.times;
            t.at = t.faults->time_faked();
          },
          &told};
}

// Another program holds the file's lock: by flock, or where flock is
// missing by a lock on its open file. It is waited for with no signal held
// and within the patience, and the operator is told once it lasts.
struct LockHeldCase {
  const char* what;
  bool flock_missing;
  Operation operation;
  std::chrono::milliseconds let_go;  // when the holder lets go
  const char* reason = nullptr;      // nullptr: written
  std::string data1;
};

void PrintTo(const LockHeldCase& row, std::ostream* out) { *out << row.what; }

class ALockAnotherProgramHolds : public ::testing::TestWithParam<LockHeldCase> {};

TEST_P(ALockAnotherProgramHolds, IsWaitedForWithinThePatience) {
  const LockHeldCase& c = GetParam();
  TempDir dir;
  arrange(Target::single);
  // A separate open of the file: flock and open-file locks belong to the open and not to the
  // process, so this one stands in the way of the write just as another program's would.
  int holder = ::open("data1.txt", O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  // The zeroes set start and length to 0, which means up to the end however far the file grows,
  // and l_pid to 0, which F_OFD_SETLK requires.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(c.flock_missing ? ::fcntl(holder, F_OFD_SETLK, &whole) : ::flock(holder, LOCK_EX), 0);
  bool held_in_a_pause = false;
  Told told;
  WriteResult result;
  {
    PosixFileFaults faults;
    told.faults = &faults;
    faults.fake_time();
    if (c.flock_missing) {
      faults.fail_when([](const FileCall& call) { return call.name == "flock"; }, ENOLCK);
    }
    faults.before_each([&](const FileCall& call) {
      if (call.name != "poll") {
        return;
      }
      sigset_t now;
      sigprocmask(SIG_BLOCK, nullptr, &now);
      held_in_a_pause = held_in_a_pause || sigismember(&now, SIGINT) == 1;
      // The holder lets go by the faked clock, so the wait costs no real time. Closing the
      // descriptor drops either kind of lock, and -1 keeps it from being closed twice.
      if (holder >= 0 && faults.time_faked() >= c.let_go) {
        ::close(holder);
        holder = -1;
      }
    });
    result = c.operation == Operation::rewrite ? replace_file("data1.txt", listing, notice_to(told))
                                               : append_file("data1.txt", listing, notice_to(told));
    if (c.reason != nullptr) {
      // Giving up early would report the same reason; this makes sure that the whole patience was
      // spent.
      EXPECT_GE(faults.time_faked(), write_patience);
    }
  }
  if (holder >= 0) {
    ::close(holder);
  }
  expect_result(result, c.reason);
  EXPECT_EQ(file_bytes("data1.txt"), c.data1);
  EXPECT_EQ(folder_names(), std::set<std::string>{"data1.txt"});
  EXPECT_FALSE(held_in_a_pause) << "Ctrl+C is held while the desk waits";
  // The row's own times decide whether a notice is due: letting go at half of wait_notice_after
  // means none, at twice it means one, and not one for each try.
  const bool to_tell = c.let_go > wait_notice_after;
  EXPECT_EQ(told.times, to_tell ? 1 : 0);
  if (to_tell) {
    EXPECT_GE(told.at, wait_notice_after);
  }
}

// Twice the patience, so the holder is still there when the write gives up.
constexpr std::chrono::milliseconds for_good = write_patience * 2;
const char* const in_use = "The file is in use by another program";

const LockHeldCase lock_held_cases[] = {
    {.what = "let go before the operator is told",
     .flock_missing = false,
     .operation = Operation::append,
     .let_go = wait_notice_after / 2,
     .data1 = appended},
    {.what = "let go after the operator is told",
     .flock_missing = false,
     .operation = Operation::rewrite,
     .let_go = wait_notice_after * 2,
     .data1 = rewritten},
    {.what = "held for good, by an append",
     .flock_missing = false,
     .operation = Operation::append,
     .let_go = for_good,
     .reason = in_use,
     .data1 = old_bytes},
    {.what = "held for good, by a rewrite",
     .flock_missing = false,
     .operation = Operation::rewrite,
     .let_go = for_good,
     .reason = in_use,
     .data1 = old_bytes},
    {.what = "a lock of the open file, let go",
     .flock_missing = true,
     .operation = Operation::append,
     .let_go = wait_notice_after * 2,
     .data1 = appended},
    {.what = "a lock of the open file, held for good",
     .flock_missing = true,
     .operation = Operation::append,
     .let_go = for_good,
     .reason = in_use,
     .data1 = old_bytes},
};

INSTANTIATE_TEST_SUITE_P(Holders, ALockAnotherProgramHolds, ::testing::ValuesIn(lock_held_cases),
                         ByWhat());

// Another program holds the record file's lock for good. At each write the
// dialogue makes, the operator is told why the desk stands still, on a line
// of its own and at once, and then that the file is in use; every entry
// stays in memory.
struct WaitCase {
  const char* what;
  bool roster_there;  // data1.txt there from the start
  std::function<void(ScriptedConsole&)> after_alfa;
  const char* file;
  std::string waiting;  // the screen the notice ends
  std::string data1;
  int entries;  // in memory afterwards
};

void PrintTo(const WaitCase& row, std::ostream* out) { *out << row.what; }

class RecordFileWait : public ::testing::TestWithParam<WaitCase> {};

// Every flock is refused, on a faked clock, so a write that needs the lock waits out its patience
// without real delay. The keys enter Alfa at 14:10 and then whatever the row adds.
TEST_P(RecordFileWait, TheOperatorIsToldWhileTheDeskWaitsThenThatTheFileIsInUse) {
  const WaitCase& c = GetParam();
  TempDir dir;
  if (c.roster_there) {
    write_file("data1.txt", old_bytes);
  }
  PosixFileFaults faults;
  faults.fake_time();
  faults.fail_when([](const FileCall& call) { return call.name == "flock"; }, EWOULDBLOCK);
  Session s;
  s.port.key().type("1").type("1").type("Alfa").at(14, 10);
  c.after_alfa(s.port);
  s.port.key();
  run_to_exit(s);
  // Finds the screen by its whole text, so the notice has to be the last thing on it and to have
  // been shown before the wait ended. The screen after it has to be the failure message.
  const auto waiting = std::find(s.screens().begin(), s.screens().end(), c.waiting);
  ASSERT_NE(waiting, s.screens().end()) << "no screen ends with the notice";
  ASSERT_NE(waiting + 1, s.screens().end());
  EXPECT_EQ(waiting[1], "Could not write " + std::string(c.file) +
                            ": The file is in use by another program.\n"
                            "The entries are still kept in memory.\n\n"
                            "Press any key to continue.....");
  EXPECT_EQ(s.desk.entry_count, c.entries);
  EXPECT_EQ(file_bytes("data1.txt"), c.data1);
  EXPECT_EQ(file_bytes("data2.txt"), "<missing>");
}

const std::string alfa_roster =
    crlf("5/3/1995(2:7)\n*****************   \nName[1]\tAlfa\nIn[1]\t2:10\n\n");
const std::string notice_1 = "Waiting for data1.txt: it is in use by another program...\n";

// Where no roster is there at the start, the first one is expected to get through although every
// flock is refused; the notice comes at the next write. So the row that adds Bravo ends with two
// entries in memory and Alfa alone in data1.txt. In the billing row the roster is already whole
// and the wait is for data2.txt.
const WaitCase wait_cases[] = {
    {.what = "the first roster",
     .roster_there = true,
     .after_alfa = [](ScriptedConsole&) {},
     .file = "data1.txt",
     .waiting =
         "Enter number of entry ('0' to cancel):1\n\nName (One string only):Alfa\n" + notice_1,
     .data1 = old_bytes,
     .entries = 1},
    {.what = "an added entry's roster",
     .roster_there = false,
     .after_alfa = [](ScriptedConsole& port) { port.type("1").type("2").type("Bravo").at(14, 20); },
     .file = "data1.txt",
     .waiting = "Entry number ('0' to cancel):2\n\nName (One string only):Bravo\n" + notice_1,
     .data1 = alfa_roster,
     .entries = 2},
    {.what = "a modification",
     .roster_there = false,
     .after_alfa =
         [](ScriptedConsole& port) { port.type("5").type("1").type("1").type("Delta").key(); },
     .file = "data1.txt",
     .waiting =
         "Name[1] Alfa\nIn[1]   2:10\n\nStill want to modify?\n1.Yes\n2.No\n1\n\n"
         "Name (One string only):Delta\nEntry modified.\n\nPress any key to continue.......\n" +
         notice_1,
     .data1 = alfa_roster,
     .entries = 1},
    {.what = "a billing listing",
     .roster_there = false,
     .after_alfa =
         [](ScriptedConsole& port) { port.type("6").type("1").type("3").type("5").key(); },
     .file = "data2.txt",
     .waiting = "Usage: 0 hour[s] 0 minute[s].\nEnter charge per hour: RM3\nTotal charge: RM0.00\n"
                "Payment: RM5\nBalance: RM5.00\n"
                "Waiting for data2.txt: it is in use by another program...\n",
     .data1 = alfa_roster,
     .entries = 1},
};

INSTANTIATE_TEST_SUITE_P(Writes, RecordFileWait, ::testing::ValuesIn(wait_cases), ByWhat());

// Only the folder's fsync fails, so the roster is complete in data1.txt, and the message must not
// say that it could not be written. The fourth screen is read by its index, hence the check of the
// count before it.
TEST(RosterWriteFailure, ANameThatMayNotSurviveAPowerCutIsReported) {
  TempDir dir;
  PosixFileFaults faults;
  faults.fail_when(folder_fsync(faults), EIO);
  Session s;
  s.port.key().type("1").type("1").type("Alfa").at(14, 10).key();
  run_to_exit(s);
  ASSERT_GE(s.screens().size(), 4u);
  EXPECT_EQ(s.screens()[3],
            "data1.txt is written but may not survive a power cut: Input/output error.\n\n"
            "Press any key to continue.....");
  EXPECT_EQ(file_bytes("data1.txt"),
            crlf("5/3/1995(2:7)\n*****************   \nName[1]\tAlfa\nIn[1]\t2:10\n\n"));
}

}  // namespace
}  // namespace noxel::testing
