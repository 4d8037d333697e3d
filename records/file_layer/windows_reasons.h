// What the operator is told when a Win32 call of the file layer fails.
#pragma once

#include <string>
#include <windows.h>

namespace noxel {

// The file layer's own failures, in the Win32 codes that mean them.
inline constexpr DWORD is_read_only = ERROR_FILE_READ_ONLY;
inline constexpr DWORD is_a_directory = 336;            // ERROR_DIRECTORY_NOT_SUPPORTED
inline constexpr DWORD cut_short = ERROR_PARTIAL_COPY;  // a write that took part of it
inline constexpr DWORD keeps_being_replaced = ERROR_ALREADY_EXISTS;

// The reason for `error`, as a sentence with no full stop.
std::string reason_for(DWORD error);

}  // namespace noxel
