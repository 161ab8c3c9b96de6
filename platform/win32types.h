#pragma once
// The types and constants of the operating-system surface, in the Windows API's own
// shape. On Windows they come from the system headers; elsewhere they are declared
// here with the same names, widths and values, so that the code above the platform
// layer reads the same on both.

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
// <windows.h> first: the others build on what it declares.
#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>
// The records hold single-byte names: where UNICODE is defined (Qt's targets define it),
// the ToolHelp names would otherwise stand for the wide-character record and calls.
#undef PROCESSENTRY32
#undef PPROCESSENTRY32
#undef LPPROCESSENTRY32
#undef Process32First
#undef Process32Next
#else

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using INT = int;
using BOOL = int;
using CHAR = char;
using HANDLE = void *;
using HWND = void *;
using HINSTANCE = void *;
using LPCSTR = const char *;
// Windows's wide characters are UTF-16 code units.
using WCHAR = char16_t;
using LPCWSTR = const WCHAR *;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

// A snapshot that could not be taken.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

inline constexpr DWORD TH32CS_SNAPPROCESS = 2;
inline constexpr DWORD PROCESS_TERMINATE = 0x0001;
inline constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr INT SW_SHOWNORMAL = 1;
inline constexpr INT SW_SHOWMAXIMIZED = 3;
inline constexpr std::size_t MAX_PATH = 260;

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// The error codes the Linux layer reports through GetLastError.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_NO_MORE_FILES = 18;
inline constexpr DWORD ERROR_BAD_LENGTH = 24;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_NOT_FOUND = 1168;

// ShellExecuteW's results: above 32 is success.
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_PNF = 3;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_OOM = 8;
inline constexpr int SE_ERR_ASSOCINCOMPLETE = 27;
inline constexpr int SE_ERR_DDEFAIL = 29;
inline constexpr int SE_ERR_NOASSOC = 31;

// The ToolHelp process entry, single-byte-character layout: 296 bytes, little-endian,
// no gaps. Copied whole, byte for byte.
struct PROCESSENTRY32 {
    DWORD dwSize;              // set to sizeof(PROCESSENTRY32) before the first call
    DWORD cntUsage;            // unused by the system; always 0 here
    DWORD th32ProcessID;       // the process identifier
    DWORD th32DefaultHeapID;   // no counterpart here; 0
    DWORD th32ModuleID;        // no counterpart here; 0
    DWORD cntThreads;          // threads of the process
    DWORD th32ParentProcessID; // identifier of the parent
    LONG pcPriClassBase;       // base priority of its threads
    DWORD dwFlags;             // the kernel's process flags
    CHAR szExeFile[MAX_PATH];  // the process's name, NUL-terminated
};

#endif

namespace platform {

// True where a record's szExeFile may carry a directory path (Windows); the Linux
// module writes bare names, some of which contain '/' and ':' (kernel threads).
#ifdef _WIN32
inline constexpr bool kRecordHoldsPath = true;
#else
inline constexpr bool kRecordHoldsPath = false;
#endif

} // namespace platform

#if !defined(_WIN32) || !defined(_WIN64)
// The 32-bit program's record: on 64-bit Windows the heap identifier is pointer-wide
// and the system's record is 304 bytes, so these hold for the 32-bit target and for
// every build of our own declaration.
static_assert(sizeof(PROCESSENTRY32) == 296);
static_assert(offsetof(PROCESSENTRY32, dwSize) == 0);
static_assert(offsetof(PROCESSENTRY32, cntUsage) == 4);
static_assert(offsetof(PROCESSENTRY32, th32ProcessID) == 8);
static_assert(offsetof(PROCESSENTRY32, th32DefaultHeapID) == 12);
static_assert(offsetof(PROCESSENTRY32, th32ModuleID) == 16);
static_assert(offsetof(PROCESSENTRY32, cntThreads) == 20);
static_assert(offsetof(PROCESSENTRY32, th32ParentProcessID) == 24);
static_assert(offsetof(PROCESSENTRY32, pcPriClassBase) == 28);
static_assert(offsetof(PROCESSENTRY32, dwFlags) == 32);
static_assert(offsetof(PROCESSENTRY32, szExeFile) == 36);
static_assert(sizeof(PROCESSENTRY32::szExeFile) == MAX_PATH);
static_assert(TH32CS_SNAPPROCESS == 2 && PROCESS_TERMINATE == 1);
static_assert(SW_SHOWNORMAL == 1 && SW_SHOWMAXIMIZED == 3 && MAX_PATH == 260);
#endif
