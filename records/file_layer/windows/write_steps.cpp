/*
 * Wraps the file calls so that a failure comes back as a value: a StepResult from the write, a
 * Win32 error or 0 from the read, the flush and the cut. last_error is read right after the
 * failing call, before another can overwrite it. The caller keeps the handle; nothing here closes
 * it.
 */
#include "records/file_layer/windows/write_steps.h"

#include <algorithm>
#include <iterator>

#include "records/file_layer/windows/file_calls.h"

namespace noxel {

bool comes_and_goes(int error) {
  static constexpr DWORD passing[] = {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED,
                                      ERROR_LOCK_VIOLATION, ERROR_UNABLE_TO_REMOVE_REPLACED,
                                      ERROR_USER_MAPPED_FILE};
  return std::any_of(std::begin(passing), std::end(passing),
                     [error](DWORD e) { return static_cast<int>(e) == error; });
}

StepResult write_whole_at(HANDLE file, std::string_view bytes, ULONGLONG offset) {
  // The call takes a DWORD count, so a larger size would lose its high bits in the cast below.
  if (bytes.size() > MAXDWORD) {
    return failed(static_cast<int>(ERROR_FILE_TOO_LARGE));
  }
  const auto size = static_cast<DWORD>(bytes.size());
  DWORD put = 0;
  if (windows_file_calls.write_at(file, bytes.data(), size, &put, offset) == 0) {
    return failed(last_error());
  }
  return put == size ? go_on() : failed(Failure::only_part_taken);
}

int read_whole(HANDLE file, ULONGLONG size, std::string& bytes) {
  if (size > MAXDWORD) {
    return static_cast<int>(ERROR_FILE_TOO_LARGE);
  }
  bytes.assign(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    DWORD part = 0;
    const auto wanted = static_cast<DWORD>(bytes.size() - got);
    if (windows_file_calls.read_at(file, bytes.data() + got, wanted, &part, got) == 0) {
      const int error = last_error();
      // The file can end before size bytes, shown by this error or by a read of zero; both keep
      // what was got.
      if (error == ERROR_HANDLE_EOF) {
        break;
      }
      return error;
    }
    if (part == 0) {
      break;
    }
    got += part;
  }
  bytes.resize(got);
  return 0;
}

int flush_to_disk(HANDLE file) {
  return windows_file_calls.flush_file_buffers(file) != 0 ? 0 : last_error();
}

int cut_back(HANDLE file, ULONGLONG size) {
  if (windows_file_calls.set_end_of_file(file, size) == 0) {
    return last_error();
  }
  // The new length is flushed too, so 0 means both calls succeeded.
  return flush_to_disk(file);
}

}  // namespace noxel
