// The file each record file's name led to when this desk last found it the
// long way: the kernel had judged it then as a file opened to be created
// (its protections of others' files in shared folders), and the write
// locked and checked it. An append to a name it knows opens what stands
// there without first asking what that is, and keeps it only when it is
// that same file still, with the same owner: a file another user put in
// its place, even one that took its inode number, is found the long way.
#pragma once

#include <optional>
#include <sys/stat.h>

namespace noxel {

struct KnownFile {
  dev_t device;
  ino_t inode;
  uid_t owner;
};

// What `name` led to, if this desk knows.
std::optional<KnownFile> known_file(const char* name);

// `name` leads to the file whose state is `st`.
void remember_file(const char* name, const struct stat& st);

// Whether `st` is the state of the known file.
bool is_known(const KnownFile& file, const struct stat& st);

// Forgets every name: a new folder, or a test's fresh start.
void forget_known_files();

}  // namespace noxel
