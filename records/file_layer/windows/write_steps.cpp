#include "records/file_layer/windows/write_steps.h"

#include <algorithm>
#include <iterator>

#include "records/file_layer/windows/file_calls.h"
#include "records/file_layer/failure_reasons.h"

namespace noxel {

namespace {

constexpr auto patience_ms = static_cast<ULONGLONG>(write_patience.count());
constexpr auto notice_ms = static_cast<ULONGLONG>(wait_notice_after.count());

}  // namespace

Patience::Patience(WaitNotice notice) : start_(windows_file_calls.tick()), notice_(notice) {}

ULONGLONG Patience::spent() const { return windows_file_calls.tick() - start_; }

bool Patience::used_up() const { return spent() >= patience_ms; }

bool Patience::wait() {
  if (used_up()) {
    return false;
  }
  windows_file_calls.sleep(retry_step_ms);
  if (!told_ && spent() >= notice_ms) {
    told_ = true;
    if (notice_.tell != nullptr) {
      notice_.tell(notice_.listener);
    }
  }
  return true;
}

bool comes_and_goes(int error) {
  static constexpr DWORD passing[] = {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED,
                                      ERROR_LOCK_VIOLATION, ERROR_UNABLE_TO_REMOVE_REPLACED,
                                      ERROR_USER_MAPPED_FILE};
  return std::any_of(std::begin(passing), std::end(passing),
                     [error](DWORD e) { return static_cast<int>(e) == error; });
}

int write_whole_at(HANDLE file, std::string_view bytes, ULONGLONG offset) {
  if (bytes.size() > MAXDWORD) {
    return static_cast<int>(ERROR_FILE_TOO_LARGE);
  }
  const auto size = static_cast<DWORD>(bytes.size());
  DWORD put = 0;
  if (windows_file_calls.write_at(file, bytes.data(), size, &put, offset) == 0) {
    return last_error();
  }
  return put == size ? 0 : only_part_taken;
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

int flush(HANDLE file) {
  return windows_file_calls.flush_file_buffers(file) != 0 ? 0 : last_error();
}

int take_back(HANDLE file, ULONGLONG size) {
  if (windows_file_calls.set_end_of_file(file, size) == 0) {
    return last_error();
  }
  return flush(file);
}

}  // namespace noxel
