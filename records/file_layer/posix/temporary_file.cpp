#include "records/file_layer/posix/temporary_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include "records/file_layer/posix/file_calls.h"
#include "records/file_layer/posix/target.h"

namespace noxel {

namespace {

// Where a file with no name is reached by a path, to give it one.
constexpr char descriptors[] = "/proc/self/fd";
constexpr int tries_for_a_free_name = 100;

// The new file is its owner's alone until it has the mode it is to keep.
constexpr mode_t owner_only = 0600;

// The hidden name's random letters, at its end.
constexpr std::size_t random_letters = 6;

// Where the system has no random bytes to give, a counter spread over the
// letters by this odd step.
constexpr unsigned counter_spread = 37;

std::string hidden_name_pattern(const std::string& path) {
  return folder_of(path) + "/." + base_name_of(path) + ".XXXXXX";
}

// Fills the X's at the end of `pattern` with letters and digits.
void fill_pattern(std::string& pattern) {
  static constexpr char letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static unsigned counter = 0;
  unsigned char noise[random_letters] = {};
  if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
    for (unsigned char& byte : noise) {
      byte =
          static_cast<unsigned char>(static_cast<unsigned>(getpid()) + ++counter * counter_spread);
    }
  }
  const std::size_t start = pattern.size() - sizeof noise;
  for (std::size_t i = 0; i < sizeof noise; ++i) {
    pattern[start + i] = letters[noise[i] % (sizeof letters - 1)];
  }
}

}  // namespace

int create_temporary(const std::string& path, TemporaryFile& temp) {
  if (posix_file_calls.access(descriptors, X_OK) == 0) {
    temp.fd = posix_file_calls.open(folder_of(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                                    owner_only);
    if (temp.fd >= 0) {
      temp.name.clear();
      return 0;
    }
    // File systems and kernels without unnamed files say so in these ways.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return errno;
    }
  }
  std::string pattern = hidden_name_pattern(path);
  temp.fd = posix_file_calls.mkostemp(pattern.data(), O_CLOEXEC);
  if (temp.fd < 0) {
    return errno;
  }
  temp.name = pattern;
  return 0;
}

int give_the_name(TemporaryFile& temp, const std::string& path, bool path_is_free) {
  if (!temp.name.empty()) {
    if (posix_file_calls.rename(temp.name.c_str(), path.c_str()) != 0) {
      return errno;
    }
    temp.name.clear();
    return 0;
  }
  const std::string self = std::string(descriptors) + "/" + std::to_string(temp.fd);
  if (path_is_free) {
    return posix_file_calls.link(self.c_str(), path.c_str()) == 0 ? 0 : errno;
  }
  // A name of its own first, since a link never replaces; the rename then
  // puts it over the file at once.
  std::string name = hidden_name_pattern(path);
  for (int tries = 0;; ++tries) {
    fill_pattern(name);
    if (posix_file_calls.link(self.c_str(), name.c_str()) == 0) {
      break;
    }
    if (errno != EEXIST || tries == tries_for_a_free_name) {
      return errno;
    }
  }
  if (posix_file_calls.rename(name.c_str(), path.c_str()) != 0) {
    const int error = errno;
    posix_file_calls.unlink(name.c_str());
    return error;
  }
  return 0;
}

void discard(TemporaryFile& temp) {
  if (!temp.name.empty()) {
    posix_file_calls.unlink(temp.name.c_str());
    temp.name.clear();
  }
  if (temp.fd >= 0) {
    posix_file_calls.close(temp.fd);
    temp.fd = -1;
  }
}

}  // namespace noxel
