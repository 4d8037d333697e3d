/*
 * Keeps a fixed table of names, each with the device, inode and owner it last led to. A name found
 * the long way is stored here, and a later append looks it up and compares what it opened. The
 * table is one for the whole process.
 */
#include "records/file_layer/posix/known_files.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace noxel {

namespace {

struct KnownName {
  std::string name;
  KnownFile file;
};

// The program writes two record files; a few more names only make room
// for a folder's worth of them.
constexpr std::size_t names_known = 4;

std::array<KnownName, names_known> known{};
std::size_t next_forgotten = 0;

KnownName* find(const char* name) {
  auto* found = std::find_if(known.begin(), known.end(), [name](const KnownName& entry) {
    // An unused entry has an empty name, so it must never match.
    return !entry.name.empty() && entry.name == name;
  });
  return found == known.end() ? nullptr : found;
}

}  // namespace

std::optional<KnownFile> known_file(const char* name) {
  const KnownName* entry = find(name);
  return entry == nullptr ? std::nullopt : std::optional<KnownFile>(entry->file);
}

void remember_file(const char* name, const struct stat& st) {
  KnownName* entry = find(name);
  if (entry == nullptr) {
    entry = &known[next_forgotten];
    // Slots are taken in turn, 0 to 3 and then 0 again: a fifth name overwrites the first.
    next_forgotten = (next_forgotten + 1) % names_known;
    entry->name = name;
  }
  entry->file = {.device = st.st_dev, .inode = st.st_ino, .owner = st.st_uid};
}

bool is_known(const KnownFile& file, const struct stat& st) {
  return file.device == st.st_dev && file.inode == st.st_ino && file.owner == st.st_uid;
}

void forget_known_files() {
  known = {};
  next_forgotten = 0;
}

}  // namespace noxel
