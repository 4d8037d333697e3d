// The two writes on POSIX, and the states a listing passes through in each.
// A kill -9 can land in any of them; every other way out waits, its signal
// held, from the first byte of a listing to its fsync or its take-back.
//
// Finding the place: the kernel opens the name, as if to create it, so its
// protections of links and of others' files in shared folders hold; the
// links are read to where a new file would be named; the file is locked
// and checked to be still named there. A lock another program holds is
// waited for with no signal held, for the patience at most, and the
// operator is told once the wait lasts. Nothing is written yet, but a
// missing file an append makes, or one a link to nothing leads to, is made
// here, empty: a kill from here to its listing leaves it so, and a failure
// removes it again.
//
// Replace by a new file: the new file, unnamed where the system allows,
// else under a hidden name (.data1.txt.XXXXXX) beside the old one; the
// listing written to it and flushed; an unnamed file given a hidden name;
// the hidden name renamed over the old one; the folder flushed. Until the
// rename the old file is whole and untouched, after it the new one is. A
// kill between the naming and the rename leaves the hidden name, holding
// the new roster; a hidden name made from the start leaves, killed before
// the rename, none, part or all of it.
//
// Rewrite in place, under the lock, where a new file would lose something
// of the old one or its folder replaces no name (an append-only one): the
// file-size limit checked and room reserved for the larger of the old and
// the new content, nothing touched yet; the listing written over the old
// content from the start (a kill here can leave the new listing followed
// by the old one's end); the file cut to the listing's length; flushed. A
// failure puts the old content back, or where it could not be read leaves
// the file as it is and says what it holds: maybe the listing, or an
// incomplete file.
//
// Append, under the lock: the limit checked and room reserved; the listing
// written at the end in one write (a kill right after a write cut short can
// leave part of it); flushed. A failure cuts the listing back off while the
// file still ends with it, and otherwise says that it may still be there.
//
// A stream: written whole once it has room, waited for a few seconds at
// most with no signal held.
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "records/file_layer/file_layer.h"
#include "records/file_layer/posix/file_calls.h"
#include "records/file_layer/posix/file_lock.h"
#include "records/file_layer/posix/target.h"
#include "records/file_layer/posix/temporary_file.h"
#include "records/file_layer/posix/write_steps.h"
#include "records/file_layer/failure_reasons.h"

namespace noxel {

namespace {

// Another copy replacing the file again and again is given up on after this.
constexpr int tries_while_replaced = 100;

// Not a failure: the new file cannot keep what the old one has, so the old
// one is written in place instead.
constexpr int write_in_place_instead = -2;

// Writes the listing into the new file, flushes it to disk and gives it the
// file's name; the new file is closed either way.
int write_and_name(TemporaryFile& temp, const std::string& path, std::string_view bytes,
                   bool as_new) {
  int error = write_flushed(temp.fd, bytes);
  if (error == 0) {
    error = put_in_place(temp, path, as_new);
  }
  discard(temp);
  return error;
}

// Whether the new file open on `fd` is what the old one was: its owner,
// group and mode, and, as the old one had none, no extended attribute (a
// folder's default ACL gives one to every new file).
bool carries_the_same(int fd, const struct stat& old) {
  struct stat st {};
  return file_calls.fstat(fd, &st) == 0 && st.st_uid == old.st_uid && st.st_gid == old.st_gid &&
         (st.st_mode & 07777) == (old.st_mode & 07777) && carries_no_attributes(fd);
}

// The listing in a new file that is renamed over the old one, with all
// that the old one had; where the new one cannot have it, nothing.
int replace_whole(const Place& place, std::string_view bytes) {
  const SignalsHeld held;
  TemporaryFile temp;
  if (const int error = create_temporary(place.path, temp); error != 0) {
    return error;
  }
  const bool kept = file_calls.fchown(temp.fd, place.st.st_uid, place.st.st_gid) == 0 &&
                    file_calls.fchmod(temp.fd, place.st.st_mode & 07777) == 0 &&
                    carries_the_same(temp.fd, place.st);
  if (!kept) {
    discard(temp);
    return write_in_place_instead;
  }
  return write_and_name(temp, place.path, bytes, false);
}

// Nothing at the file's place: a new file, given its name once it is
// whole; start_again when another copy created one meanwhile.
int create_whole(const Place& place, std::string_view bytes) {
  const SignalsHeld held;
  TemporaryFile temp;
  if (const int error = create_temporary(place.path, temp); error != 0) {
    return error;
  }
  if (file_calls.fchmod(temp.fd, new_file_mode()) != 0) {
    const int error = errno;
    discard(temp);
    return error;
  }
  const int error = write_and_name(temp, place.path, bytes, true);
  return error == EEXIST ? start_again : error;
}

// Closes the place; a file this write created goes again when the write
// failed, so a failure leaves no empty file where there was none.
void end_write(Place& place, int error) {
  if (error != 0 && error != start_again && place.created) {
    remove_created(place);
  }
  close_place(place);
}

// Writes the listing where `place` says, in the way its kind says; a file
// that turns out not to be replaceable whole is written in place after all.
int write_there(Place& place, Operation operation, std::string_view bytes) {
  switch (place.kind) {
    case PlaceKind::nothing:
      return create_whole(place, bytes);
    case PlaceKind::to_replace:
      if (const int error = replace_whole(place, bytes); error != write_in_place_instead) {
        return error;
      }
      place.kind = PlaceKind::in_place;
      [[fallthrough]];
    case PlaceKind::in_place:
      return operation == Operation::append ? append_locked(place, bytes)
                                            : write_in_place(place, bytes);
    case PlaceKind::stream:
      return write_stream(place, bytes);
    case PlaceKind::refused:
      break;
  }
  return place.refusal;
}

// The result once the listing is in the file: where the file has a new
// name, the folder that holds it is flushed too.
WriteResult after_writing(const Place& place) {
  const bool new_name =
      place.created || place.kind == PlaceKind::nothing || place.kind == PlaceKind::to_replace;
  const int error = new_name ? sync_folder_of(place.path) : 0;
  return error == 0 ? written() : written_not_flushed(error);
}

// The loop both writes share: the place found, opened and locked, and
// written as its kind says; found again while another copy changes it. The
// wait for a lock another program holds is one over all the tries.
WriteResult write_at(const char* path, Operation operation, std::string_view bytes,
                     WaitNotice notice) {
  LockWait wait{.notice = notice};
  for (int tries = 0; tries < tries_while_replaced; ++tries) {
    Place place;
    int error = find_place(path, operation, wait, place);
    if (error == 0) {
      error = write_there(place, operation, bytes);
    }
    end_write(place, error);
    if (error != start_again) {
      return error == 0 ? after_writing(place) : write_failed(error);
    }
  }
  return write_failed(keeps_being_replaced);
}

}  // namespace

WriteResult replace_file(const char* path, std::string_view bytes, WaitNotice notice) {
  return write_at(path, Operation::replace, bytes, notice);
}

WriteResult append_file(const char* path, std::string_view bytes, WaitNotice notice) {
  return write_at(path, Operation::append, bytes, notice);
}

}  // namespace noxel
