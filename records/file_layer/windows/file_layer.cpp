// The file layer on Windows. A replace passes through these states, and a
// kill in any of them leaves what it says:
//   locked     the old file is open and locked; nothing has changed.
//   new file   a new file beside it, .data1.txt.XXXXXX, is written and
//              flushed; the old file is as it was (a kill leaves the new
//              file behind, holding the newest roster). Then the old file
//              is closed, its lock going with it, as ReplaceFileW needs: a
//              desk that writes it in between comes before this rewrite,
//              which drops that as any later rewrite would.
//   renamed    ReplaceFileW (or, with no old file, MoveFileExW with
//              MOVEFILE_WRITE_THROUGH) has put the new file where the old
//              one was, with the old one's access list and attributes. A
//              rename that meets another desk's new file there, or for a
//              moment no file at all, removes this one's new file and
//              starts the write again from the lock.
// A file that cannot be replaced without losing something (a second name,
// a link, a viewer holding it that forbids its removal) is written in place
// under its lock instead: a kill in the middle of that write can leave the
// new listing followed by the old one's end. An append writes the listing at
// the end under the lock in one write; a write that fails or takes part of
// it, and a flush that fails, cut the file back to where it ended.
#include <string>
#include <string_view>
#include <windows.h>

#include "records/file_layer/windows/file_calls.h"
#include "records/file_layer/windows/names.h"
#include "records/file_layer/windows/target.h"
#include "records/file_layer/windows/write_steps.h"
#include "records/file_layer/write_loop.h"

namespace noxel {

namespace {

using std::chrono::milliseconds;

constexpr int tries_for_a_free_name = 100;

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Noise for the new file's name: the process, the time and a count, mixed
// by odd multipliers (Knuth's multiplicative hash for the time).
constexpr unsigned process_shift = 20;
constexpr unsigned long long time_mixer = 2654435761ULL;
constexpr unsigned long long count_mixer = 40503ULL;

unsigned long long salt() {
  static unsigned long long counter = 0;
  return (static_cast<unsigned long long>(::GetCurrentProcessId()) << process_shift) ^
         (windows_file_calls.tick() * time_mixer) ^ ++counter * count_mixer;
}

// Makes `call` (a Win32 call that says TRUE or FALSE) until it succeeds or
// fails with an error that does not come and go where `path` leads, or the
// patience is spent.
template <typename Call>
StepResult patiently_call(Patience& patience, const std::wstring& path, Call call) {
  return patiently(patience,
                   [&] { return call() != 0 ? go_on() : waiting_on(last_error(), path); });
}

// What a racing desk leaves a rename to meet: its own new file already
// given the name, or for a moment no file at all (its ReplaceFileW between
// taking the old file away and putting its new one there). The write then
// starts again, as it does when the file was replaced before the lock.
bool another_desk_came_between(const StepResult& step) {
  return step.failure == Failure::system_error &&
         (step.error == ERROR_ALREADY_EXISTS || step.error == ERROR_FILE_EXISTS ||
          step.error == ERROR_FILE_NOT_FOUND);
}

// What a rename of the new file `name` into the file's name ends the step
// with: a failure removes the new file, and starts the write again where
// another desk came between.
StepResult after_renaming(const StepResult& step, const std::wstring& name) {
  if (step.next != Next::go_on) {
    windows_file_calls.delete_file(name.c_str());
  }
  return another_desk_came_between(step) ? start_again() : step;
}

// A new file beside `path` holding `bytes`, flushed and closed: its name in
// `name`. On a failure no new file stays. A name nobody had cannot be held
// by another program, so a refusal to create it is the folder's own and
// lasts: it is not waited out.
StepResult write_new_file(const std::wstring& path, std::string_view bytes, std::wstring& name) {
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int tries = 0; file == INVALID_HANDLE_VALUE; ++tries) {
    name = new_file_name(path, salt());
    file = windows_file_calls.create_file(name.c_str(), GENERIC_WRITE, share_all, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE) {
      const int error = last_error();
      if (error != ERROR_FILE_EXISTS || tries == tries_for_a_free_name) {
        return failed(error);
      }
    }
  }
  StepResult step = write_whole_at(file, bytes, 0);
  if (step.next == Next::go_on) {
    step = step_of(flush_to_disk(file));
  }
  if (windows_file_calls.close_handle(file) == 0 && step.next == Next::go_on) {
    step = failed(last_error());
  }
  if (step.next != Next::go_on) {
    windows_file_calls.delete_file(name.c_str());
  }
  return step;
}

// Flushes the new name too: NTFS writes a file's metadata, its name among
// it, to disk with the file. A name already taken away again by another
// desk's replace holds nothing of this write to flush.
int flush_name_of(const std::wstring& path) {
  HANDLE file =
      windows_file_calls.create_file(path.c_str(), GENERIC_WRITE, share_all, OPEN_EXISTING, 0);
  if (file == INVALID_HANDLE_VALUE) {
    const int error = last_error();
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  const int error = flush_to_disk(file);
  windows_file_calls.close_handle(file);
  return error;
}

// Puts a new file holding the listing where the old file was; the old one
// is closed first, as ReplaceFileW needs. On failure the old file is as it
// was and the new one is gone.
StepResult replace_whole(WindowsTarget& target, std::string_view bytes, Patience& patience) {
  std::wstring name;
  const StepResult written = write_new_file(target.path, bytes, name);
  close_target(target);
  if (written.next != Next::go_on) {
    return written;
  }
  StepResult step = patiently_call(patience, target.path, [&] {
    return windows_file_calls.replace_file(target.path.c_str(), name.c_str());
  });
  // The old file is gone but the new one kept its own name.
  if (step.failure == Failure::system_error && step.error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
    step = patiently_call(patience, target.path, [&] {
      return windows_file_calls.move_file(name.c_str(), target.path.c_str(),
                                          MOVEFILE_WRITE_THROUGH);
    });
  }
  return after_renaming(step, name);
}

// Nothing at `path`: a new file, given the name once it is whole and
// flushed, never over a file that another program put there meanwhile.
StepResult create_whole(const std::wstring& path, std::string_view bytes, Patience& patience) {
  std::wstring name;
  if (const StepResult written = write_new_file(path, bytes, name); written.next != Next::go_on) {
    return written;
  }
  const StepResult step = patiently_call(patience, path, [&] {
    return windows_file_calls.move_file(name.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
  });
  return after_renaming(step, name);
}

// The listing over the file's old content, cut to its length. On failure
// the old content is put back.
StepResult write_in_place(WindowsTarget& target, std::string_view bytes) {
  std::string old;
  if (const int error = read_whole(target.file, target.size, old); error != 0) {
    return failed(error);
  }
  StepResult step = write_whole_at(target.file, bytes, 0);
  if (step.next == Next::go_on &&
      windows_file_calls.set_end_of_file(target.file, bytes.size()) == 0) {
    step = failed(last_error());
  }
  if (step.next == Next::go_on) {
    step = step_of(flush_to_disk(target.file));
  }
  if (step.next != Next::go_on && (write_whole_at(target.file, old, 0).next != Next::go_on ||
                                   cut_back(target.file, old.size()) != 0)) {
    step.left = Left::incomplete;
  }
  return step;
}

// The listing at the end of the file, where it ended when it was locked.
StepResult append_locked(WindowsTarget& target, std::string_view bytes) {
  StepResult step = write_whole_at(target.file, bytes, target.size);
  if (step.next == Next::go_on) {
    step = step_of(flush_to_disk(target.file));
  }
  if (step.next != Next::go_on && cut_back(target.file, target.size) != 0) {
    step.left = Left::maybe_the_listing;
  }
  return step;
}

// Writes the listing to the target in the way its kind says.
StepResult write_there(WindowsTarget& target, Operation operation, std::string_view bytes,
                       Patience& patience) {
  if (target.kind == TargetKind::nothing) {
    return create_whole(target.path, bytes, patience);
  }
  if (target.kind == TargetKind::to_replace) {
    return replace_whole(target, bytes, patience);
  }
  return operation == Operation::append ? append_locked(target, bytes)
                                        : write_in_place(target, bytes);
}

// A file replaced by a new one has its new name flushed too.
int flush_new_name(WindowsTarget& target) {
  return target.kind == TargetKind::to_replace ? flush_name_of(target.path) : 0;
}

// Closes the target; a file this write made goes again when the write
// failed and the file is still empty and still named.
void end_write(WindowsTarget& target, bool failed) {
  BY_HANDLE_FILE_INFORMATION now{};
  if (failed && target.created && target.file != INVALID_HANDLE_VALUE &&
      windows_file_calls.get_file_information(target.file, &now) != 0 && now.nFileSizeLow == 0 &&
      now.nFileSizeHigh == 0 && still_named(now, target.path)) {
    windows_file_calls.delete_file(target.path.c_str());
  }
  close_target(target);
}

constexpr TargetSteps<WindowsTarget> windows_steps = {
    .find = find_target,
    .write = write_there,
    .flush_name = flush_new_name,
    .close = end_write,
    .clock = {.now =
                  [] {
                    return std::optional(
                        milliseconds(static_cast<milliseconds::rep>(windows_file_calls.tick())));
                  },
              .pause =
                  [](milliseconds length) {
                    windows_file_calls.sleep(static_cast<DWORD>(length.count()));
                  }},
};

}  // namespace

WriteResult platform_write(const char* path, Operation operation, std::string_view bytes,
                           WaitNotice notice) {
  return write_loop(windows_steps, path, operation, bytes, notice);
}

}  // namespace noxel
