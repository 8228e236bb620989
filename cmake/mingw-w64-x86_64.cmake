# Cross-compiling the core, zabc and the core's tests for 64-bit Windows with Debian's MinGW-w64
# (the POSIX-threads flavour, which std::thread and std::mutex need). Everything is linked
# statically, so the executables run without any DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZAB_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZAB_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZAB_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZAB_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZAB_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests (and their discovery) run under Wine, headless, in a throwaway prefix inside the build
# folder so that nothing of the user's own Wine set-up is touched or relied on.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
