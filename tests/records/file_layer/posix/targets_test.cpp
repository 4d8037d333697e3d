// What each kind of place at data1.txt becomes after a rewrite and after an
// append: its bytes, mode, owner, inode and links. A place that needs an
// operator who is not root is written by a child that becomes uid and gid
// 65534 first, so that root runs every row too. Each type of file the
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
#include "tests/support/folder_names.h"
#include "tests/support/scripted_console.h"
#include "tests/support/write_outcome.h"

namespace noxel::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;
const std::string old_bytes = "old\r\n";
const std::string listing = "new\r\n";
const std::string longer_roster = "an older and longer roster\r\n";

bool as_root() { return ::geteuid() == 0; }

// The operator of the rows that need one who is not root.
uid_t operator_id() { return as_root() ? nobody : ::geteuid(); }

// The folder the program runs in, inside the test's own directory.
const char* const shop = "shop";

void make_shop(uid_t owner, mode_t mode) {
  ASSERT_EQ(::mkdir(shop, mode), 0);
  ASSERT_EQ(::chmod(shop, mode), 0);
  if (as_root()) {
    ASSERT_EQ(::chown(shop, owner, owner), 0);
  }
}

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
  ASSERT_EQ(::setxattr(path.c_str(), note_name, "2", 1, 0), 0) << std::strerror(errno);
}

bool has_note(const std::string& path) {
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
    const bool dropped =
        !as_operator || !as_root() ||
        (::setgroups(1, &group) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0);
    if (!dropped || ::chdir(shop) != 0) {
      _exit(2);
    }
    const WriteResult result = write();
    const std::string report = std::to_string(static_cast<int>(result.outcome)) + result.reason;
    const ssize_t put = ::write(fds[1], report.data(), report.size());
    _exit(put == static_cast<ssize_t>(report.size()) ? 0 : 3);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t got = 0; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writing child failed";
  if (report.empty()) {
    return {WriteOutcome::failed, "no report"};
  }
  return {static_cast<WriteOutcome>(report[0] - '0'), report.substr(1)};
}

// The operator, root, or whoever runs the test (and so set the place up).
enum class Who { the_operator, root, tester };

struct After {
  const char* reason;  // nullptr: the listing is written
  std::string bytes;   // of the file looked at
  mode_t mode;
  Who owner;
  bool same_inode;  // as before the write
  nlink_t links;
};

struct PlaceCase {
  const char* what;
  bool root_arranges;  // needs root to set up (someone else's file, a device node)
  bool as_operator;    // written by an operator who is not root
  std::function<void()> arrange;
  const char* look;  // the file looked at afterwards, in the shop
  bool acl;          // an ACL on it, before and after
  After rewritten;
  After appended;
  bool note = false;         // a user's note on it, before and after
  bool append_only = false;  // the shop takes new names but lets none go (chattr +a)
};

// The shop made append-only while it lives, and made plain again after, so
// that it can be removed.
class AppendOnlyShop {
 public:
  explicit AppendOnlyShop(bool wanted) {
    if (!wanted) {
      return;
    }
    fd_ = ::open(shop, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) {
      return;
    }
    flags |= FS_APPEND_FL;
    set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ~AppendOnlyShop() {
    int flags = 0;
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

std::string read_back(const std::string& path) {
  if (fs::is_fifo(path)) {
    std::string got;
    char buffer[64];
    for (ssize_t n = 0; (n = ::read(pipe_reader, buffer, sizeof buffer)) > 0;) {
      got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_reader);
    pipe_reader = -1;
    return got;
  }
  return fs::is_regular_file(path) || fs::is_character_file(path) ? file_bytes(path) : "";
}

void check_place(const PlaceCase& c, bool rewrite) {
  const After& want = rewrite ? c.rewritten : c.appended;
  SCOPED_TRACE(std::string(c.what) + (rewrite ? ", rewritten" : ", appended"));
  if (c.root_arranges && !as_root()) {
    GTEST_SKIP() << "needs root to set up";
  }
  TempDir dir;
  ASSERT_EQ(::chmod(".", 0755), 0);
  c.arrange();
  const AppendOnlyShop append_only(c.append_only);
  if (c.append_only && !append_only.set()) {
    GTEST_SKIP() << "the file system keeps no append-only folders";
  }
  const std::string look = std::string(shop) + "/" + c.look;
  const bool data1_was_link = fs::is_symlink(std::string(shop) + "/data1.txt");
  struct stat before {};
  const bool existed = ::stat(look.c_str(), &before) == 0;

  const WriteResult result = written_by_child(c.as_operator, [rewrite] {
    return rewrite ? replace_file("data1.txt", listing) : append_file("data1.txt", listing);
  });
  if (want.reason != nullptr) {
    EXPECT_EQ(result.outcome, WriteOutcome::failed);
    EXPECT_EQ(result.reason, want.reason);
  } else {
    EXPECT_EQ(result.outcome, WriteOutcome::written) << result.reason;
  }
  EXPECT_EQ(read_back(look), want.bytes);
  struct stat after {};
  ASSERT_EQ(::stat(look.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, want.mode);
  const uid_t owner = want.owner == Who::root     ? 0
                      : want.owner == Who::tester ? ::geteuid()
                                                  : operator_id();
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(after.st_nlink, want.links);
  if (existed) {
    EXPECT_EQ(after.st_ino == before.st_ino, want.same_inode);
  }
  EXPECT_EQ(has_acl(look), c.acl);
  EXPECT_EQ(has_note(look), c.note);
  EXPECT_EQ(fs::is_symlink(std::string(shop) + "/data1.txt"), data1_was_link);
  // Nothing else is left in the shop: no temporary file.
  for (const std::string& name : folder_names(shop)) {
    EXPECT_NE(name.front(), '.') << "left behind: " << name;
  }
}

// The shop belongs to the operator unless a row says otherwise.
void operators_shop() { make_shop(operator_id(), 0755); }

const PlaceCase places[] = {
    {"nothing there",
     false,
     true,
     [] { operators_shop(); },
     "data1.txt",
     false,
     {nullptr, listing, 0644, Who::the_operator, false, 1},
     {nullptr, listing, 0644, Who::the_operator, false, 1}},
    {"the operator's file with one link",
     false,
     true,
     [] {
       operators_shop();
       put_file("data1.txt", 0640, operator_id());
     },
     "data1.txt",
     false,
     {nullptr, listing, 0640, Who::the_operator, false, 1},
     {nullptr, old_bytes + listing, 0640, Who::the_operator, true, 1}},
    {"another user's file, written by root, keeps its owner",
     true,
     false,
     [] {
       operators_shop();
       put_file("data1.txt", 0604, nobody);
     },
     "data1.txt",
     false,
     {nullptr, listing, 0604, Who::the_operator, false, 1},
     {nullptr, old_bytes + listing, 0604, Who::the_operator, true, 1}},
    {"a file with a second name shares the listing",
     false,
     true,
     [] {
       operators_shop();
       put_file("data1.txt", 0644, operator_id());
       ASSERT_EQ(::link("shop/data1.txt", "shop/other.txt"), 0);
     },
     "other.txt",
     false,
     {nullptr, listing, 0644, Who::the_operator, true, 2},
     {nullptr, old_bytes + listing, 0644, Who::the_operator, true, 2}},
    {"a file with a second name and a longer roster is cut to the listing",
     false,
     true,
     [] {
       operators_shop();
       put_file("data1.txt", 0644, operator_id());
       write_file("shop/data1.txt", longer_roster);
       ASSERT_EQ(::link("shop/data1.txt", "shop/other.txt"), 0);
     },
     "other.txt",
     false,
     {nullptr, listing, 0644, Who::the_operator, true, 2},
     {nullptr, longer_roster + listing, 0644, Who::the_operator, true, 2}},
    {"a file the operator may write but not read",
     true,  // read back by root
     true,
     [] {
       operators_shop();
       put_file("data1.txt", 0200, operator_id());
     },
     "data1.txt",
     false,
     {nullptr, listing, 0200, Who::the_operator, false, 1},
     {nullptr, old_bytes + listing, 0200, Who::the_operator, true, 1}},
    {"a file with a second name that may be written but not read, holding a longer roster",
     true,  // read back by root
     true,
     [] {
       operators_shop();
       put_file("data1.txt", 0200, operator_id());
       write_file("shop/data1.txt", longer_roster);
       ASSERT_EQ(::link("shop/data1.txt", "shop/other.txt"), 0);
     },
     "other.txt",
     false,
     {nullptr, listing, 0200, Who::the_operator, true, 2},
     {nullptr, longer_roster + listing, 0200, Who::the_operator, true, 2}},
    {"a file with a user's note keeps it",
     false,
     true,
     [] {
       operators_shop();
       put_file("data1.txt", 0644, operator_id());
       put_note("data1.txt");
     },
     "data1.txt",
     false,
     {nullptr, listing, 0644, Who::the_operator, true, 1},
     {nullptr, old_bytes + listing, 0644, Who::the_operator, true, 1},
     true},
    {"a file in a folder with a default ACL gains no ACL",
     false,
     true,
     [] {
       operators_shop();
       put_file("data1.txt", 0644, operator_id());
       put_acl("", true);
     },
     "data1.txt",
     false,
     {nullptr, listing, 0644, Who::the_operator, true, 1},
     {nullptr, old_bytes + listing, 0644, Who::the_operator, true, 1}},
    {"a file with an ACL keeps it",
     false,
     true,
     [] {
       operators_shop();
       put_file("data1.txt", 0664, operator_id());
       put_acl("data1.txt");
     },
     "data1.txt",
     true,
     {nullptr, listing, 0664, Who::the_operator, true, 1},
     {nullptr, old_bytes + listing, 0664, Who::the_operator, true, 1}},
    {"root's writable file in the operator's folder stays root's",
     true,
     true,
     [] {
       operators_shop();
       put_file("data1.txt", 0666, 0);
     },
     "data1.txt",
     false,
     {nullptr, listing, 0666, Who::root, true, 1},
     {nullptr, old_bytes + listing, 0666, Who::root, true, 1}},
    {"the operator's file in a folder the operator cannot write",
     true,
     true,
     [] {
       make_shop(0, 0755);
       put_file("data1.txt", 0644, operator_id());
     },
     "data1.txt",
     false,
     {nullptr, listing, 0644, Who::the_operator, true, 1},
     {nullptr, old_bytes + listing, 0644, Who::the_operator, true, 1}},
    {"a folder that takes new names but replaces none has the file written in place",
     true,
     true,
     [] {
       operators_shop();
       put_file("data1.txt", 0640, operator_id());
     },
     "data1.txt",
     false,
     {nullptr, listing, 0640, Who::the_operator, true, 1},
     {nullptr, old_bytes + listing, 0640, Who::the_operator, true, 1},
     false,
     true},
    {"a link to a missing file creates it",
     false,
     true,
     [] {
       operators_shop();
       fs::create_symlink("kept.txt", "shop/data1.txt");
     },
     "kept.txt",
     false,
     {nullptr, listing, 0644, Who::the_operator, false, 1},
     {nullptr, listing, 0644, Who::the_operator, false, 1}},
    {"a chain of links leads to the file written",
     false,
     true,
     [] {
       operators_shop();
       fs::create_directory("shop/sub");
       if (as_root()) {
         ASSERT_EQ(::chown("shop/sub", nobody, nobody), 0);
       }
       put_file("sub/kept.txt", 0640, operator_id());
       fs::create_symlink("sub/link.txt", "shop/data1.txt");
       fs::create_symlink("kept.txt", "shop/sub/link.txt");
     },
     "sub/kept.txt",
     false,
     {nullptr, listing, 0640, Who::the_operator, false, 1},
     {nullptr, old_bytes + listing, 0640, Who::the_operator, true, 1}},
    {"a link to /dev/null throws the listing away",
     false,
     true,
     [] {
       operators_shop();
       fs::create_symlink("/dev/null", "shop/data1.txt");
     },
     "data1.txt",
     false,
     {nullptr, "", 0666, Who::root, true, 1},
     {nullptr, "", 0666, Who::root, true, 1}},
    {"a pipe someone reads gets the listing",
     false,
     true,
     [] {
       operators_shop();
       ASSERT_EQ(::mkfifo("shop/data1.txt", 0644), 0);
       if (as_root()) {
         ASSERT_EQ(::chown("shop/data1.txt", nobody, nobody), 0);
       }
       pipe_reader = ::open("shop/data1.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
     },
     "data1.txt",
     false,
     {nullptr, listing, 0644, Who::the_operator, true, 1},
     {nullptr, listing, 0644, Who::the_operator, true, 1}},
    {"a pipe nobody reads",
     false,
     true,
     [] {
       operators_shop();
       ASSERT_EQ(::mkfifo("shop/data1.txt", 0666), 0);
       ASSERT_EQ(::chmod("shop/data1.txt", 0666), 0);
     },
     "data1.txt",
     false,
     {"Nobody reads the pipe", "", 0666, Who::tester, true, 1},
     {"Nobody reads the pipe", "", 0666, Who::tester, true, 1}},
    {"a directory",
     false,
     true,
     [] {
       operators_shop();
       fs::create_directory("shop/data1.txt");
       ASSERT_EQ(::chmod("shop/data1.txt", 0777), 0);
     },
     "data1.txt",
     false,
     {"Is a directory", "", 0777, Who::tester, true, 2},
     {"Is a directory", "", 0777, Who::tester, true, 2}},
    {"a block device",
     true,
     false,
     [] {
       operators_shop();
       ASSERT_EQ(::mknod("shop/data1.txt", S_IFBLK | 0600, makedev(7, 250)), 0);
     },
     "data1.txt",
     false,
     {"Is a block device", "", 0600, Who::root, true, 1},
     {"Is a block device", "", 0600, Who::root, true, 1}},
    {"a socket",
     false,
     true,
     [] {
       operators_shop();
       const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       std::strcpy(address.sun_path, "shop/data1.txt");
       ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
       ::close(fd);
       ASSERT_EQ(::chmod("shop/data1.txt", 0755), 0);
     },
     "data1.txt",
     false,
     {"Is a socket", "", 0755, Who::tester, true, 1},
     {"Is a socket", "", 0755, Who::tester, true, 1}},
    {"a link loop",
     false,
     true,
     [] {
       operators_shop();
       fs::create_symlink("data2.txt", "shop/data1.txt");
       fs::create_symlink("data1.txt", "shop/data2.txt");
       put_file("witness.txt", 0644, operator_id());
     },
     "witness.txt",
     false,
     {"Too many levels of symbolic links", old_bytes, 0644, Who::the_operator, true, 1},
     {"Too many levels of symbolic links", old_bytes, 0644, Who::the_operator, true, 1}},
    {"a file the operator may not write",
     false,
     true,
     [] {
       operators_shop();
       put_file("data1.txt", 0444, operator_id());
     },
     "data1.txt",
     false,
     {"Permission denied", old_bytes, 0444, Who::the_operator, true, 1},
     {"Permission denied", old_bytes, 0444, Who::the_operator, true, 1}},
};

void PrintTo(const PlaceCase& row, std::ostream* out) { *out << row.what; }

class PlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, Rewritten) { check_place(GetParam(), true); }
TEST_P(PlaceTest, Appended) { check_place(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(Kinds, PlaceTest, ::testing::ValuesIn(places),
                         [](const ::testing::TestParamInfo<PlaceCase>& row) {
                           return case_name(row.param.what);
                         });

}  // namespace
}  // namespace noxel::testing
