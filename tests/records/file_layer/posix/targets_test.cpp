// What each kind of target at data1.txt becomes after a rewrite and after
// an append: its bytes, mode, owner, inode and links. A target that needs
// an operator who is not root is written by a child that becomes uid and
// gid 65534 first, so that root runs every row too. Each type of file the
// layer tells apart, and each reason it writes a regular file in place
// rather than replace it, has a row here.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <linux/fs.h>
#include <ostream>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "records/file_layer/file_layer.h"
#include "tests/support/case_name.h"
#include "tests/support/file_layer/expect_result.h"
#include "tests/support/folder_names.h"
#include "tests/support/scripted_console.h"
#include "tests/support/write_outcome.h"

namespace noxel::testing {
namespace {

namespace fs = std::filesystem;

// Used as a group id too, wherever a file or the child is given both.
constexpr uid_t nobody = 65534;
const std::string old_bytes = "old\r\n";
const std::string listing = "new\r\n";
// 28 bytes against the listing's 5. `old_bytes` is as long as the listing, so only this roster
// shows whether a file written in place is cut: without the cut, 23 old bytes would follow the
// listing.
const std::string longer_roster = "an older and longer roster\r\n";

// The effective id counts, as that is what the kernel checks for permissions.
bool as_root() { return ::geteuid() == 0; }

// The operator of the rows that need one who is not root.
uid_t operator_id() { return as_root() ? nobody : ::geteuid(); }

// The folder the program runs in, inside the test's own directory.
const char* const shop = "shop";

// mkdir's mode is trimmed by the umask, so chmod sets it exactly. Without root the owner is not
// applied: the shop belongs to the tester, who is then also the operator.
void make_shop(uid_t owner, mode_t mode) {
  ASSERT_EQ(::mkdir(shop, mode), 0);
  ASSERT_EQ(::chmod(shop, mode), 0);
  if (as_root()) {
    ASSERT_EQ(::chown(shop, owner, owner), 0);
  }
}

// The bytes go in before the mode is set, since a mode such as 0444 would keep a tester who is not
// root from writing them. As in make_shop, the owner counts only under root.
void put_file(const std::string& name, mode_t mode, uid_t owner) {
  const std::string path = std::string(shop) + "/" + name;
  write_file(path, old_bytes);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  if (as_root()) {
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
  }
}

// An ACL that lets one more user write the file; with `default_acl`, the
// default ACL of a folder, which every new file in it takes as its own.
void put_acl(const std::string& name, bool default_acl = false) {
  // The attribute's value is the raw bytes of this struct. The fields of an entry take 2 + 2 + 4
  // bytes and the version 4, so there is no padding and the struct can be handed over as it
  // stands, 44 bytes in all.
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  struct {
    std::uint32_t version = 2;
    Entry entries[5] = {{1, 6, 0xffffffff},
                        {2, 6, 4242},
                        {4, 4, 0xffffffff},
                        {0x10, 6, 0xffffffff},
                        {0x20, 4, 0xffffffff}};
  } acl;
  const std::string path = std::string(shop) + "/" + name;
  const char* kind = default_acl ? "system.posix_acl_default" : "system.posix_acl_access";
  ASSERT_EQ(::setxattr(path.c_str(), kind, &acl, sizeof acl, 0), 0) << std::strerror(errno);
}

// A note of the shop's own on the file, as an extended attribute.
constexpr char note_name[] = "user.desk";

void put_note(const std::string& name) {
  const std::string path = std::string(shop) + "/" + name;
  // The value is one byte long, and has_note checks for that length.
  ASSERT_EQ(::setxattr(path.c_str(), note_name, "2", 1, 0), 0) << std::strerror(errno);
}

bool has_note(const std::string& path) {
  // With a null buffer of size 0, getxattr returns the length of the value, or -1 when the
  // attribute is absent. A note kept but emptied would therefore fail as well.
  return ::getxattr(path.c_str(), note_name, nullptr, 0) == 1;
}

bool has_acl(const std::string& path) {
  return ::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0;
}

// A pipe's reading end, open while the row is written.
int pipe_reader = -1;

// Runs `write` in a child, in the shop, as the operator when `as_operator`;
// its result comes back through a pipe.
WriteResult written_by_child(bool as_operator, const std::function<WriteResult()>& write) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::umask(022);
    const gid_t group = nobody;
    // The order matters: setgroups and setgid need root's privilege, which setuid gives up.
    // Clearing the supplementary groups keeps root's own groups from granting the operator access.
    const bool dropped =
        !as_operator || !as_root() ||
        (::setgroups(1, &group) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0);
    // Entering the shop comes after the change of user, so the operator must be able to pass
    // through the folders above it.
    if (!dropped || ::chdir(shop) != 0) {
      // _exit rather than exit, so that the child does not run the test program's exit handlers or
      // flush output buffers copied from the parent.
      _exit(2);
    }
    const WriteResult result = write();
    // The outcome goes first as one digit and the reason follows as plain text. The parent splits
    // them at the first character, so the outcomes' values must stay below 10.
    const std::string report = std::to_string(static_cast<int>(result.outcome)) + result.reason;
    const ssize_t put = ::write(fds[1], report.data(), report.size());
    _exit(put == static_cast<ssize_t>(report.size()) ? 0 : 3);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[256];
  // Ends when the last writing end is closed. The parent has closed its own copy above, as
  // otherwise this read would wait forever. The pipe is emptied before waitpid, so the child
  // cannot be stuck on a full one.
  for (ssize_t got = 0; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Catches a child that could not change user or folder (2), could not send its report (3), or
  // died from a signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writing child failed";
  // Also keeps report[0] below from being read when there is no first character.
  if (report.empty()) {
    return {WriteOutcome::failed, "no report"};
  }
  return {static_cast<WriteOutcome>(report[0] - '0'), report.substr(1)};
}

// The operator, root, or whoever runs the test (and so set the target up).
enum class Who { the_operator, root, tester };

// What one kind of write must leave behind. The defaults describe the usual end: the listing
// written, the file the operator's, with one link.
struct After {
  const char* reason = nullptr;  // nullptr: the listing is written
  std::string bytes;             // of the file looked at
  mode_t mode;
  Who owner = Who::the_operator;
  // False means a new file took the old one's place, true that the old file itself was written or
  // left alone. Not compared when there was no file before.
  bool same_inode;  // as before the write
  nlink_t links = 1;
};

struct TargetCase {
  const char* what;
  bool root_arranges = false;  // needs root to set up (someone else's file, a device node)
  bool as_operator = true;     // written by an operator who is not root
  std::function<void()> arrange;
  // Differs from data1.txt where the effect shows elsewhere: under a second name, at the end of a
  // link, or in a file that merely stands by.
  const char* look;  // the file looked at afterwards, in the shop
  bool acl = false;  // an ACL on it, before and after
  After rewritten;
  After appended;
  bool note = false;         // a user's note on it, before and after
  bool append_only = false;  // the shop takes new names but lets none go (chattr +a)
};

void PrintTo(const TargetCase& row, std::ostream* out) { *out << row.what; }

// The shop made append-only while it lives, and made plain again after, so
// that it can be removed.
class AppendOnlyShop {
 public:
  // Both ioctl calls must succeed for set() to be true. If either fails, an opened descriptor is
  // kept for the destructor to close.
  explicit AppendOnlyShop(bool wanted) {
    if (!wanted) {
      return;
    }
    fd_ = ::open(shop, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) {
      return;
    }
    // Added to the flags just read, so the folder's other flags stay. Setting this one needs
    // privilege, which is why the row that asks for it also needs root.
    flags |= FS_APPEND_FL;
    set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ~AppendOnlyShop() {
    int flags = 0;
    // The flags are read again and only this one is taken off. Left on, it would keep the files in
    // the shop from being deleted.
    if (set_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_APPEND_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  AppendOnlyShop(const AppendOnlyShop&) = delete;
  AppendOnlyShop& operator=(const AppendOnlyShop&) = delete;

  bool set() const { return set_; }

 private:
  int fd_ = -1;
  bool set_ = false;
};

// Reads what reached the target without opening kinds that should not be read. A directory, a
// socket or a block device gives "", which is what their rows expect.
std::string read_back(const std::string& path) {
  if (fs::is_fifo(path)) {
    std::string got;
    char buffer[64];
    // The descriptor is non-blocking, so an empty pipe ends the loop instead of stalling it. In
    // the row where nobody reads it is -1, the read fails at once and the result is empty.
    for (ssize_t n = 0; (n = ::read(pipe_reader, buffer, sizeof buffer)) > 0;) {
      got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_reader);
    pipe_reader = -1;
    return got;
  }
  return fs::is_regular_file(path) || fs::is_character_file(path) ? file_bytes(path) : "";
}

// Writes one row's target and checks what it became; skips the row when it
// cannot be set up here (it needs root, or a file system that keeps
// append-only folders).
void check_target(const TargetCase& c, bool rewrite) {
  const After& want = rewrite ? c.rewritten : c.appended;
  if (c.root_arranges && !as_root()) {
    GTEST_SKIP() << "not set up here: it needs root";
  }
  TempDir dir;
  // The child may be uid 65534, which has to pass through the test's directory to reach the shop.
  EXPECT_EQ(::chmod(".", 0755), 0);
  c.arrange();
  // Set after arrange, which creates the shop. Declared after `dir`, so it is destroyed first and
  // the flag is off before the directory is removed.
  const AppendOnlyShop append_only(c.append_only);
  if (c.append_only && !append_only.set()) {
    GTEST_SKIP() << "not set up here: this file system keeps no append-only folder";
  }
  const std::string look = std::string(shop) + "/" + c.look;
  // Looks at the name itself and does not follow it. Compared again at the end, it shows that a
  // write through a link did not put a file in the link's place.
  const bool data1_was_link = fs::is_symlink(std::string(shop) + "/data1.txt");
  struct stat before {};
  // stat follows links, so a link to a missing file counts as nothing there, and the inode
  // comparison is skipped.
  const bool existed = ::stat(look.c_str(), &before) == 0;

  const WriteResult result = written_by_child(c.as_operator, [rewrite] {
    return rewrite ? replace_file("data1.txt", listing) : append_file("data1.txt", listing);
  });
  expect_result(result, want.reason);
  EXPECT_EQ(read_back(look), want.bytes);
  struct stat after {};
  if (::stat(look.c_str(), &after) != 0) {
    ADD_FAILURE() << look << " is gone";
    return;
  }
  EXPECT_EQ(after.st_mode & 07777, want.mode);
  const uid_t owner = want.owner == Who::root     ? 0
                      : want.owner == Who::tester ? ::geteuid()
                                                  : operator_id();
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(after.st_nlink, want.links);
  if (existed) {
    // A replacement is made while the old file still exists, so the two cannot share an inode
    // number. Equal numbers therefore mean the file was not replaced.
    EXPECT_EQ(after.st_ino == before.st_ino, want.same_inode);
  }
  EXPECT_EQ(has_acl(look), c.acl);
  EXPECT_EQ(has_note(look), c.note);
  EXPECT_EQ(fs::is_symlink(std::string(shop) + "/data1.txt"), data1_was_link);
  // Nothing else is left in the shop: no temporary file.
  for (const std::string& name : folder_names(shop)) {
    // A leftover temporary is known by its leading dot, which none of the names the rows create
    // has.
    EXPECT_NE(name.front(), '.') << "left behind: " << name;
  }
}

class Targets : public ::testing::TestWithParam<TargetCase> {};

// Each row runs twice, once for each kind of write, and each run arranges the target anew in its
// own directory.
TEST_P(Targets, Rewritten) { check_target(GetParam(), true); }
TEST_P(Targets, Appended) { check_target(GetParam(), false); }

// The shop belongs to the operator unless a row says otherwise.
void operators_shop() { make_shop(operator_id(), 0755); }

const TargetCase targets[] = {
    {.what = "nothing there",
     .arrange = [] { operators_shop(); },
     .look = "data1.txt",
     .rewritten = {.bytes = listing, .mode = 0644, .same_inode = false},
     .appended = {.bytes = listing, .mode = 0644, .same_inode = false}},
    {.what = "the operator's file with one link",
     .arrange =
         [] {
           operators_shop();
           // A new file would get 0644 under the child's umask of 022, so 0640 after the rewrite
           // shows that the old file's mode was carried over.
           put_file("data1.txt", 0640, operator_id());
         },
     .look = "data1.txt",
     .rewritten = {.bytes = listing, .mode = 0640, .same_inode = false},
     .appended = {.bytes = old_bytes + listing, .mode = 0640, .same_inode = true}},
    {.what = "another user's file, written by root, keeps its owner",
     .root_arranges = true,
     .as_operator = false,
     .arrange =
         [] {
           operators_shop();
           // The writer is root, so a replacement starts out as root's and must be given to the
           // old owner. The expected owner is the operator, which under root is this same 65534.
           put_file("data1.txt", 0604, nobody);
         },
     .look = "data1.txt",
     .rewritten = {.bytes = listing, .mode = 0604, .same_inode = false},
     .appended = {.bytes = old_bytes + listing, .mode = 0604, .same_inode = true}},
    {.what = "a file with a second name shares the listing",
     .arrange =
         [] {
           operators_shop();
           put_file("data1.txt", 0644, operator_id());
           // The check looks through other.txt. A replaced data1.txt would leave this name with
           // the old bytes, so both names show the listing only if the file is written in place.
           ASSERT_EQ(::link("shop/data1.txt", "shop/other.txt"), 0);
         },
     .look = "other.txt",
     .rewritten = {.bytes = listing, .mode = 0644, .same_inode = true, .links = 2},
     .appended = {.bytes = old_bytes + listing, .mode = 0644, .same_inode = true, .links = 2}},
    {.what = "a file with a second name and a longer roster is cut to the listing",
     .arrange =
         [] {
           operators_shop();
           put_file("data1.txt", 0644, operator_id());
           // Written over the file put_file made: the owner and mode stay and the content grows to
           // 28 bytes.
           write_file("shop/data1.txt", longer_roster);
           ASSERT_EQ(::link("shop/data1.txt", "shop/other.txt"), 0);
         },
     .look = "other.txt",
     .rewritten = {.bytes = listing, .mode = 0644, .same_inode = true, .links = 2},
     .appended = {.bytes = longer_roster + listing, .mode = 0644, .same_inode = true, .links = 2}},
    {.what = "a file the operator may write but not read",
     .root_arranges = true,  // read back by root
     .arrange =
         [] {
           operators_shop();
           // A replacement needs nothing from the old content, so a file that cannot be read can
           // still be replaced.
           put_file("data1.txt", 0200, operator_id());
         },
     .look = "data1.txt",
     .rewritten = {.bytes = listing, .mode = 0200, .same_inode = false},
     .appended = {.bytes = old_bytes + listing, .mode = 0200, .same_inode = true}},
    {.what = "a file with a second name that may be written but not read, holding a longer roster",
     .root_arranges = true,  // read back by root
     .arrange =
         [] {
           operators_shop();
           // The second link calls for writing in place, and here the writer cannot read the old
           // roster first. The rewrite must still succeed and leave only the listing.
           put_file("data1.txt", 0200, operator_id());
           write_file("shop/data1.txt", longer_roster);
           ASSERT_EQ(::link("shop/data1.txt", "shop/other.txt"), 0);
         },
     .look = "other.txt",
     .rewritten = {.bytes = listing, .mode = 0200, .same_inode = true, .links = 2},
     .appended = {.bytes = longer_roster + listing, .mode = 0200, .same_inode = true, .links = 2}},
    {.what = "a file with a user's note keeps it",
     .arrange =
         [] {
           operators_shop();
           put_file("data1.txt", 0644, operator_id());
           // A new file would come without this attribute, so the rewrite keeps the old inode.
           put_note("data1.txt");
         },
     .look = "data1.txt",
     .rewritten = {.bytes = listing, .mode = 0644, .same_inode = true},
     .appended = {.bytes = old_bytes + listing, .mode = 0644, .same_inode = true},
     .note = true},
    {.what = "a file in a folder with a default ACL gains no ACL",
     .arrange =
         [] {
           operators_shop();
           put_file("data1.txt", 0644, operator_id());
           // The empty name makes the path "shop/", the folder itself. It comes after put_file, or
           // the file would take the default ACL when created. A replacement made in this folder
           // would take it too, hence the write in place.
           put_acl("", true);
         },
     .look = "data1.txt",
     .rewritten = {.bytes = listing, .mode = 0644, .same_inode = true},
     .appended = {.bytes = old_bytes + listing, .mode = 0644, .same_inode = true}},
    {.what = "a file with an ACL keeps it",
     .arrange =
         [] {
           operators_shop();
           put_file("data1.txt", 0664, operator_id());
           // With an access ACL the group bits of the mode show the ACL's mask, so the 0664 of
           // this row has to agree with the entries in put_acl.
           put_acl("data1.txt");
         },
     .look = "data1.txt",
     .acl = true,
     .rewritten = {.bytes = listing, .mode = 0664, .same_inode = true},
     .appended = {.bytes = old_bytes + listing, .mode = 0664, .same_inode = true}},
    {.what = "root's writable file in the operator's folder stays root's",
     .root_arranges = true,
     .arrange =
         [] {
           operators_shop();
           // The operator may write this file but cannot give a new one to root. A replacement
           // would change the owner, so the content is written into the old file.
           put_file("data1.txt", 0666, 0);
         },
     .look = "data1.txt",
     .rewritten = {.bytes = listing, .mode = 0666, .owner = Who::root, .same_inode = true},
     .appended =
         {.bytes = old_bytes + listing, .mode = 0666, .owner = Who::root, .same_inode = true}},
    {.what = "the operator's file in a folder the operator cannot write",
     .root_arranges = true,
     .arrange =
         [] {
           // The operator cannot create a temporary in root's folder, yet the file itself is
           // writable, which leaves writing in place.
           make_shop(0, 0755);
           put_file("data1.txt", 0644, operator_id());
         },
     .look = "data1.txt",
     .rewritten = {.bytes = listing, .mode = 0644, .same_inode = true},
     .appended = {.bytes = old_bytes + listing, .mode = 0644, .same_inode = true}},
    {.what = "a folder that takes new names but replaces none has the file written in place",
     .root_arranges = true,
     .arrange =
         [] {
           // The append-only flag is set on the folder, not on the file, so the file's bytes can
           // still be changed. A named temporary made here could not be removed again, and the
           // search for dotted names would find it.
           operators_shop();
           put_file("data1.txt", 0640, operator_id());
         },
     .look = "data1.txt",
     .rewritten = {.bytes = listing, .mode = 0640, .same_inode = true},
     .appended = {.bytes = old_bytes + listing, .mode = 0640, .same_inode = true},
     .note = false,
     .append_only = true},
    {.what = "a link to a missing file creates it",
     .arrange =
         [] {
           operators_shop();
           // A relative target is resolved from the link's own folder, so the file to be created
           // is shop/kept.txt.
           fs::create_symlink("kept.txt", "shop/data1.txt");
         },
     .look = "kept.txt",
     .rewritten = {.bytes = listing, .mode = 0644, .same_inode = false},
     .appended = {.bytes = listing, .mode = 0644, .same_inode = false}},
    {.what = "a chain of links leads to the file written",
     .arrange =
         [] {
           operators_shop();
           fs::create_directory("shop/sub");
           if (as_root()) {
             // The replacement happens in the folder of the file at the end of the chain, so the
             // operator needs to be able to write there too.
             ASSERT_EQ(::chown("shop/sub", nobody, nobody), 0);
           }
           put_file("sub/kept.txt", 0640, operator_id());
           fs::create_symlink("sub/link.txt", "shop/data1.txt");
           // Resolved from shop/sub, where this link stands. The chain runs from data1.txt to
           // sub/link.txt to sub/kept.txt, and a target taken from the shop would miss the file.
           fs::create_symlink("kept.txt", "shop/sub/link.txt");
         },
     .look = "sub/kept.txt",
     .rewritten = {.bytes = listing, .mode = 0640, .same_inode = false},
     .appended = {.bytes = old_bytes + listing, .mode = 0640, .same_inode = true}},
    {.what = "a link to /dev/null throws the listing away",
     .arrange =
         [] {
           operators_shop();
           // The owner, the mode and the inode looked at are those of the device itself. They show
           // that the rewrite wrote to it and did not put a regular file in its place.
           fs::create_symlink("/dev/null", "shop/data1.txt");
         },
     .look = "data1.txt",
     .rewritten = {.bytes = "", .mode = 0666, .owner = Who::root, .same_inode = true},
     .appended = {.bytes = "", .mode = 0666, .owner = Who::root, .same_inode = true}},
    {.what = "a pipe someone reads gets the listing",
     .arrange =
         [] {
           operators_shop();
           ASSERT_EQ(::mkfifo("shop/data1.txt", 0644), 0);
           if (as_root()) {
             // Mode 0644 lets only the owner write, so under root the pipe is given to the
             // operator.
             ASSERT_EQ(::chown("shop/data1.txt", nobody, nobody), 0);
           }
           // Opened by the parent before the child writes, so the pipe has a reader. O_NONBLOCK
           // keeps this open from waiting for a writer.
           pipe_reader = ::open("shop/data1.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         },
     .look = "data1.txt",
     .rewritten = {.bytes = listing, .mode = 0644, .same_inode = true},
     .appended = {.bytes = listing, .mode = 0644, .same_inode = true}},
    {.what = "a pipe nobody reads",
     .arrange =
         [] {
           operators_shop();
           ASSERT_EQ(::mkfifo("shop/data1.txt", 0666), 0);
           // mkfifo's mode is trimmed by the umask. The chmod lets any user write, so the refusal
           // comes from the missing reader and not from permissions.
           ASSERT_EQ(::chmod("shop/data1.txt", 0666), 0);
         },
     .look = "data1.txt",
     .rewritten = {.reason = "Nobody reads the pipe",
                   .bytes = "",
                   .mode = 0666,
                   .owner = Who::tester,
                   .same_inode = true},
     .appended = {.reason = "Nobody reads the pipe",
                  .bytes = "",
                  .mode = 0666,
                  .owner = Who::tester,
                  .same_inode = true}},
    {.what = "a directory",
     .arrange =
         [] {
           operators_shop();
           // An empty directory usually counts two links, its name and its own ".", which is why
           // these rows expect 2.
           fs::create_directory("shop/data1.txt");
           ASSERT_EQ(::chmod("shop/data1.txt", 0777), 0);
         },
     .look = "data1.txt",
     .rewritten = {.reason = "Is a directory",
                   .bytes = "",
                   .mode = 0777,
                   .owner = Who::tester,
                   .same_inode = true,
                   .links = 2},
     .appended = {.reason = "Is a directory",
                  .bytes = "",
                  .mode = 0777,
                  .owner = Who::tester,
                  .same_inode = true,
                  .links = 2}},
    {.what = "a block device",
     .root_arranges = true,
     .as_operator = false,
     .arrange =
         [] {
           operators_shop();
           // Root does the writing here, so permissions cannot be what stops it: the reason must
           // name the type of the file.
           ASSERT_EQ(::mknod("shop/data1.txt", S_IFBLK | 0600, makedev(7, 250)), 0);
         },
     .look = "data1.txt",
     .rewritten = {.reason = "Is a block device",
                   .bytes = "",
                   .mode = 0600,
                   .owner = Who::root,
                   .same_inode = true},
     .appended = {.reason = "Is a block device",
                  .bytes = "",
                  .mode = 0600,
                  .owner = Who::root,
                  .same_inode = true}},
    {.what = "a socket",
     .arrange =
         [] {
           operators_shop();
           const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
           sockaddr_un address{};
           address.sun_family = AF_UNIX;
           std::strcpy(address.sun_path, "shop/data1.txt");
           // bind creates the socket's file, which stays after the descriptor is closed. Nobody
           // listens on it, and the target is still there to be recognised.
           ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
           ::close(fd);
           ASSERT_EQ(::chmod("shop/data1.txt", 0755), 0);
         },
     .look = "data1.txt",
     .rewritten = {.reason = "Is a socket",
                   .bytes = "",
                   .mode = 0755,
                   .owner = Who::tester,
                   .same_inode = true},
     .appended = {.reason = "Is a socket",
                  .bytes = "",
                  .mode = 0755,
                  .owner = Who::tester,
                  .same_inode = true}},
    {.what = "a link loop",
     .arrange =
         [] {
           operators_shop();
           fs::create_symlink("data2.txt", "shop/data1.txt");
           fs::create_symlink("data1.txt", "shop/data2.txt");
           // stat cannot follow the loop, so data1.txt has nothing to look at. This untouched file
           // gives the checks a target, and the link check still covers data1.txt itself.
           put_file("witness.txt", 0644, operator_id());
         },
     .look = "witness.txt",
     .rewritten = {.reason = "Too many levels of symbolic links",
                   .bytes = old_bytes,
                   .mode = 0644,
                   .same_inode = true},
     .appended = {.reason = "Too many levels of symbolic links",
                  .bytes = old_bytes,
                  .mode = 0644,
                  .same_inode = true}},
    {.what = "a file the operator may not write",
     .arrange =
         [] {
           operators_shop();
           // The operator owns the folder, so a rename over this file would succeed. The refusal
           // has to come from the file's own mode, and the old bytes stay for the rewrite as for
           // the append.
           put_file("data1.txt", 0444, operator_id());
         },
     .look = "data1.txt",
     .rewritten =
         {.reason = "Permission denied", .bytes = old_bytes, .mode = 0444, .same_inode = true},
     .appended =
         {.reason = "Permission denied", .bytes = old_bytes, .mode = 0444, .same_inode = true}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, Targets, ::testing::ValuesIn(targets), ByWhat());

}  // namespace
}  // namespace noxel::testing
