# Cross-building for 64-bit Windows with Debian's mingw-w64 (the -posix compilers, whose C++
# runtime has std::thread). KOLUMBRA_WINDOWS_DEPS names the folder that static SDL2 and libpng
# were installed into (tools/windows/build_deps.sh); the programs built run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Each program under Wine bounded in time, its output through files (tools/windows/under_wine.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/under_wine.sh)

set(KOLUMBRA_MINGW_ROOT /usr/x86_64-w64-mingw32)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KOLUMBRA_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH ${KOLUMBRA_MINGW_ROOT} ${KOLUMBRA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib linked in, as SDL2 and libpng are.
set(ZLIB_USE_STATIC_LIBS ON)
