# Shared part of the mingw-w64 cross toolchains; the including file sets
# ZEMBROT_MINGW_TRIPLET and CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)

# Debian's -posix compilers: std::thread and std::mutex over winpthreads.
set(CMAKE_C_COMPILER ${ZEMBROT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEMBROT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEMBROT_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZEMBROT_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained programs: no libstdc++, libgcc or winpthread DLL to ship beside them.
# Programs that link Qt's DLLs share the runtime DLLs with them instead
# (ZEMBROT_MINGW_STATIC=OFF), so that one C++ runtime serves the whole process.
if(NOT DEFINED ZEMBROT_MINGW_STATIC OR ZEMBROT_MINGW_STATIC)
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
