# 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix). Its programs
# run under Debian's 64-bit Wine (package wine64) where it is installed.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ZEMBROT_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

find_program(ZEMBROT_WINE64 NAMES wine64 PATHS /usr/lib/wine)
if(ZEMBROT_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEMBROT_WINE64})
endif()
