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
//              MOVEFILE_WRITE_THROUGH) has put the new file in its place,
//              with the old one's access list and attributes. A rename
//              that meets another desk's new file there, or for a moment
//              no file at all, removes this one's new file and starts the
//              write again from the lock.
// A file that cannot be replaced without losing something (a second name,
// a link, a viewer holding it that forbids its removal) is written in place
// under its lock instead: a kill in the middle of that write can leave the
// new listing followed by the old one's end. An append writes the listing at
// the end under the lock in one write; a write that fails or takes part of
// it, and a flush that fails, cut the file back to where it ended.
#include <string>
#include <string_view>
#include <windows.h>

#include "records/file_layer/file_layer.h"
#include "records/file_layer/windows/file_calls.h"
#include "records/file_layer/windows/names.h"
#include "records/file_layer/windows/target.h"
#include "records/file_layer/windows/write_steps.h"
#include "records/file_layer/failure_reasons.h"

namespace noxel {

namespace {

// Another desk replacing the file again and again is given up on after
// this many tries, or sooner once the patience is spent.
constexpr int tries_while_replaced = 100;
constexpr int tries_for_a_free_name = 100;

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Calls `step` until it succeeds or fails with an error that does not come
// and go where `path` leads, or the patience is used up. Returns 0 or the
// failure.
template <typename Step>
int patiently(Patience& patience, const std::wstring& path, Step step) {
  for (;;) {
    if (step() != 0) {
      return 0;
    }
    if (const int failure = wait_out(last_error(), path, patience); failure != 0) {
      return failure;
    }
  }
}

// What a racing desk leaves a rename to meet: its own new file already
// given the name, or for a moment no file at all (its ReplaceFileW between
// taking the old file away and putting its new one in place). The write
// then starts again, as it does when the file was replaced before the lock.
bool another_desk_came_between(int error) {
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
         error == ERROR_FILE_NOT_FOUND;
}

unsigned long long salt() {
  static unsigned long long counter = 0;
  return (static_cast<unsigned long long>(::GetCurrentProcessId()) << 20U) ^
         (windows_file_calls.tick() * 2654435761ULL) ^ ++counter * 40503ULL;
}

// A new file beside `path` holding `bytes`, flushed and closed: its name in
// `name`. Returns 0 or the error; on an error no new file stays. A name
// nobody had cannot be held by another program, so a refusal to create it
// is the folder's own and lasts: it is not waited out.
int write_new_file(const std::wstring& path, std::string_view bytes, std::wstring& name) {
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int tries = 0; file == INVALID_HANDLE_VALUE; ++tries) {
    name = new_file_name(path, salt());
    file = windows_file_calls.create_file(name.c_str(), GENERIC_WRITE, share_all, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE) {
      const int error = last_error();
      if (error != ERROR_FILE_EXISTS || tries == tries_for_a_free_name) {
        return error;
      }
    }
  }
  int error = write_whole_at(file, bytes, 0);
  if (error == 0) {
    error = flush(file);
  }
  if (windows_file_calls.close_handle(file) == 0 && error == 0) {
    error = last_error();
  }
  if (error != 0) {
    windows_file_calls.delete_file(name.c_str());
  }
  return error;
}

// Flushes the new name too: NTFS writes a file's metadata, its name among
// it, to disk with the file. A name already taken away again by another
// desk's replace holds nothing of this write to flush.
int flush_name(const std::wstring& path) {
  HANDLE file =
      windows_file_calls.create_file(path.c_str(), GENERIC_WRITE, share_all, OPEN_EXISTING, 0);
  if (file == INVALID_HANDLE_VALUE) {
    const int error = last_error();
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  const int error = flush(file);
  windows_file_calls.close_handle(file);
  return error;
}

// Puts a new file holding the listing in the place of the old file; the old
// one is closed first, as ReplaceFileW needs. On failure the old file is as
// it was and the new one is gone; start_again when another desk came
// between.
int replace_whole(WindowsPlace& place, std::string_view bytes, Patience& patience) {
  std::wstring name;
  if (const int error = write_new_file(place.path, bytes, name); error != 0) {
    close_place(place);
    return error;
  }
  close_place(place);
  int error = patiently(patience, place.path, [&] {
    return windows_file_calls.replace_file(place.path.c_str(), name.c_str());
  });
  // The old file is gone but the new one kept its own name.
  if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
    error = patiently(patience, place.path, [&] {
      return windows_file_calls.move_file(name.c_str(), place.path.c_str(), MOVEFILE_WRITE_THROUGH);
    });
  }
  if (error != 0) {
    windows_file_calls.delete_file(name.c_str());
  }
  return another_desk_came_between(error) ? start_again : error;
}

// Nothing at `path`: a new file, given the name once it is whole and
// flushed, never over a file that another program put there meanwhile
// (start_again then).
int create_whole(const std::wstring& path, std::string_view bytes, Patience& patience) {
  std::wstring name;
  if (const int error = write_new_file(path, bytes, name); error != 0) {
    return error;
  }
  const int error = patiently(patience, path, [&] {
    return windows_file_calls.move_file(name.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
  });
  if (error != 0) {
    windows_file_calls.delete_file(name.c_str());
  }
  return another_desk_came_between(error) ? start_again : error;
}

// The listing over the file's old content, cut to its length. On failure
// the old content is put back.
int write_in_place(WindowsPlace& place, std::string_view bytes) {
  std::string old;
  if (const int error = read_whole(place.file, place.size, old); error != 0) {
    return error;
  }
  int error = write_whole_at(place.file, bytes, 0);
  if (error == 0 && windows_file_calls.set_end_of_file(place.file, bytes.size()) == 0) {
    error = last_error();
  }
  if (error == 0) {
    error = flush(place.file);
  }
  if (error != 0 &&
      (write_whole_at(place.file, old, 0) != 0 || take_back(place.file, old.size()) != 0)) {
    return failure_leaving(error, LeftInFile::incomplete);
  }
  return error;
}

// The listing at the end of the file, where it ended when it was locked.
int append_locked(WindowsPlace& place, std::string_view bytes) {
  int error = write_whole_at(place.file, bytes, place.size);
  if (error == 0) {
    error = flush(place.file);
  }
  if (error == 0) {
    return 0;
  }
  if (take_back(place.file, place.size) != 0) {
    return failure_leaving(error, LeftInFile::maybe_the_listing);
  }
  if (place.created) {
    // An empty file this append made goes again.
    windows_file_calls.delete_file(place.path.c_str());
  }
  return error;
}

// Writes the listing where `place` says, in the way its kind says.
int write_there(WindowsPlace& place, WindowsOperation operation, std::string_view bytes,
                Patience& patience) {
  switch (place.kind) {
    case WindowsPlaceKind::nothing:
      return create_whole(place.path, bytes, patience);
    case WindowsPlaceKind::to_replace:
      return replace_whole(place, bytes, patience);
    case WindowsPlaceKind::in_place:
      return operation == WindowsOperation::append ? append_locked(place, bytes)
                                                   : write_in_place(place, bytes);
    case WindowsPlaceKind::refused:
      break;
  }
  return place.refusal;
}

// The result once the listing is in the file: a file replaced by a new one
// has its new name flushed too.
WriteResult after_writing(const WindowsPlace& place) {
  const int error = place.kind == WindowsPlaceKind::to_replace ? flush_name(place.path) : 0;
  return error == 0 ? written() : written_not_flushed(error);
}

// The loop both writes share: the place found, opened and locked, and
// written as its kind says; found again while another program changes it,
// as long as the patience lasts.
WriteResult write_at(const char* path, WindowsOperation operation, std::string_view bytes,
                     WaitNotice notice) {
  std::wstring name;
  if (const int error = windows_path(path, name); error != 0) {
    return write_failed(error);
  }
  Patience patience(notice);
  for (int replaced = 0;;) {
    WindowsPlace place;
    int error = find_place(name, operation, patience, place);
    if (error == 0) {
      error = write_there(place, operation, bytes, patience);
    }
    close_place(place);
    if (error == start_again) {
      if (++replaced == tries_while_replaced || patience.used_up()) {
        return write_failed(keeps_being_replaced);
      }
    } else if (error != waited) {
      return error == 0 ? after_writing(place) : write_failed(error);
    }
  }
}

}  // namespace

WriteResult replace_file(const char* path, std::string_view bytes, WaitNotice notice) {
  return write_at(path, WindowsOperation::replace, bytes, notice);
}

WriteResult append_file(const char* path, std::string_view bytes, WaitNotice notice) {
  return write_at(path, WindowsOperation::append, bytes, notice);
}

}  // namespace noxel
