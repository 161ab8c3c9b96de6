# 32-bit Windows, the program's own target, with Debian's mingw-w64
# (g++-mingw-w64-i686-posix). Its programs run under Debian's 32-bit Wine (package
# wine32:i386, beside wine64 for the prefix's own processes) where its loader runs: on a
# kernel that runs 32-bit programs, or under qemu-i386 where tests/windows/emulate_wine32.sh
# put it there; elsewhere its tests are built, not run.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZEMBROT_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

find_program(ZEMBROT_WINE32 NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(ZEMBROT_WINE32)
    execute_process(COMMAND ${ZEMBROT_WINE32} --version RESULT_VARIABLE wine32_runs
                    OUTPUT_QUIET ERROR_QUIET)
    if(wine32_runs EQUAL 0)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEMBROT_WINE32})
    endif()
endif()
