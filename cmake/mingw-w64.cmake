# Cross-builds noxel.exe for 64-bit Windows with Debian's mingw-w64 (the
# POSIX threading flavour, whose C++ runtime has std::thread and friends),
# and runs the built tests under Wine in a prefix of the build's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(noxel_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${noxel_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${noxel_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${noxel_mingw}-windres)

# Libraries and headers come from the cross tree only; programs run here.
set(CMAKE_FIND_ROOT_PATH /usr/${noxel_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest (and the test discovery) run every built program through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine_run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
