# 32-bit Windows, the program's own target, with Debian's mingw-w64
# (g++-mingw-w64-i686-posix). Built here, not run: this machine runs no 32-bit code.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZEMBROT_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
