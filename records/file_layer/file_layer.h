// The file layer under the record files: a whole-file replace that never
// leaves a half-written file behind, and a whole-listing append. This is its
// face for every platform; the loop in write_loop.h runs both writes, over
// the steps of the platform's folder (posix/, windows/).
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace noxel {

// How long a write waits for a file another program holds (another desk's
// lock, a virus scanner's open handle) before it is reported as in use by
// another program. Another desk holds the lock only for its own write and
// flush, which a slow or shared disk may stretch to several seconds.
inline constexpr std::chrono::milliseconds write_patience{10'000};

// How long a write waits before the operator is told why the desk stands
// still.
inline constexpr std::chrono::milliseconds wait_notice_after{1'000};

// Told once, from within a write, when it has waited `wait_notice_after`
// for another program; `tell` is left null where nobody is to be told.
struct WaitNotice {
  void (*tell)(void* listener) = nullptr;
  void* listener = nullptr;
};

enum class WriteOutcome {
  written,              // the whole listing is in the file, its name on disk too
  written_not_flushed,  // the listing is in the file, but the folder that
                        // names it could not be flushed: a power cut may lose it
  failed,               // the listing is not in the file
};

struct WriteResult {
  WriteOutcome outcome = WriteOutcome::written;
  std::string reason{};  // for the operator: why it failed or was not flushed
};

// Puts `bytes` in the file `path` names, whole: a new file replaces the old
// one, or where that would lose something of it (its other names, its
// owner, its access list) the old one is written over. On failure the old
// content stays as it was, save where it could not be read to be put back:
// then the reason says the file is left incomplete.
WriteResult replace_file(const char* path, std::string_view bytes, WaitNotice notice = {});

// Appends `bytes` to `path`, created when missing, in one piece under the
// file's lock; a listing cut short is cut back off. Where even that fails,
// the reason says the file may still hold the listing.
WriteResult append_file(const char* path, std::string_view bytes, WaitNotice notice = {});

}  // namespace noxel
