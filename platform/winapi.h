#pragma once
// The operating-system surface the program uses, declared once as a porting contract.
// On Windows the kernel and shell calls are the system's own; on Linux they are ours
// (platform/linux/), with the same names, arguments and results. Every call here may
// be made from the user-interface thread at any time; none of them throws.

#include "win32types.h"

#include <cstdint>
#include <string>
#if defined(_WIN32)
#include <string_view>
#endif

namespace toolhelp {

// The three ToolHelp entry points, bound by name ("CreateToolhelp32Snapshot",
// "Process32First", "Process32Next") from the system's kernel module at their first
// use, never linked directly: "kernel32.dll" on Windows, the project's own ToolHelp
// module on Linux (platform::toolHelpModule()). The three are bound together: when the
// module or any one of them cannot be bound, each returns 0 and does nothing.
//
// Order of use: CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), then Process32First
// with a record whose dwSize is sizeof(PROCESSENTRY32), then Process32Next with the
// same record until it returns FALSE; then CloseHandle on the snapshot.

// Takes a snapshot of the running processes. Returns its handle, INVALID_HANDLE_VALUE
// when it cannot be taken, or 0 when the entry point is not bound. Only
// TH32CS_SNAPPROCESS is honoured; the process identifier is ignored for it.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);

// Fills *entry with the snapshot's first process. FALSE (and nothing written but
// dwSize) when the handle is not a snapshot, the snapshot is empty, or dwSize is not
// sizeof(PROCESSENTRY32).
BOOL Process32First(HANDLE snapshot, PROCESSENTRY32 *entry);

// Fills *entry with the next process; FALSE when none is left (ERROR_NO_MORE_FILES).
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32 *entry);

} // namespace toolhelp

#ifndef _WIN32

// Opens a process for the given access. Returns a handle, or 0 with the reason in
// GetLastError: ERROR_INVALID_PARAMETER for an identifier that can name no single
// process (0, or at or above 2^31); ERROR_NOT_FOUND for a process that does not exist
// or is not the one the latest snapshot listed under that identifier (it started
// after that snapshot, or the snapshot's /proc numbers processes in another PID
// namespace than this program's and the identifier names another process here);
// ERROR_ACCESS_DENIED where the user may not act on it, or where this program has no
// number in the PID namespace of the snapshot's /proc and so cannot tell which process
// the identifier names; ERROR_TOO_MANY_OPEN_FILES or ERROR_NOT_ENOUGH_MEMORY when the
// system lacks what it needs to open it; ERROR_CALL_NOT_IMPLEMENTED on a kernel
// without pidfds (before Linux 5.3); ERROR_GEN_FAILURE for any other failure.
// A handle opened with PROCESS_TERMINATE names the very process the latest snapshot
// listed, for as long as it is open, or none is given: on kernels with pidfs (Linux
// 6.9 and later) always; before that, one case is beyond telling, a process listed
// within one clock tick (10 ms) of its start that ends and whose identifier another
// process takes in that same tick.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);

// Ends the process at once (a forced kill; on Linux SIGKILL, whose exit status the
// exit code cannot change). FALSE with ERROR_INVALID_HANDLE for a handle that is not
// a process opened with PROCESS_TERMINATE, ERROR_ACCESS_DENIED when refused.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

// Waits up to timeoutMs milliseconds for a process opened with SYNCHRONIZE to end.
// WAIT_OBJECT_0 once it has ended, WAIT_TIMEOUT, or WAIT_FAILED for a bad handle. On
// Linux an ended process stays listed until its parent reaps it: within the same
// time, the wait also waits for that (a finite timeout only).
DWORD WaitForSingleObject(HANDLE object, DWORD timeoutMs);

// Closes a snapshot or process handle. FALSE for a handle that is not open (0,
// INVALID_HANDLE_VALUE, already closed); a handle is never closed twice.
BOOL CloseHandle(HANDLE object);

// The reason the last failing call of this thread gave.
DWORD GetLastError();

// Opens a document or address with the desktop's opener (xdg-open on Linux), started
// without a shell and with the target, written in UTF-8, as its single argument, so the
// target is never read as a command. The strings are UTF-16, as Windows's wide
// characters; an unpaired surrogate stands for U+FFFD. The show command is honoured
// where the desktop can (normal, maximised) and otherwise dropped.
// Returns a value above 32 when the target was opened. As the system's own call, it
// answers once the opener has: it waits up to kOpenerAnswerMs for the opener to end,
// and an opener still running by then has started a viewer and counts as opened. A
// failure gives SE_ERR_NOASSOC when no program here opens the target (no opener on
// PATH, or it found none), SE_ERR_FNF for an empty target or a document that does not
// exist, SE_ERR_ACCESSDENIED for a target that would be read as an option or a document
// that may not be read, SE_ERR_OOM when the opener could not be started, and
// SE_ERR_DDEFAIL when the opener failed otherwise. An opener still running is reaped
// whenever it ends.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT showCommand);

namespace platform {
// How long ShellExecuteW on Linux waits for the opener's answer: a failing xdg-open ends
// within a few hundredths of a second.
inline constexpr int kOpenerAnswerMs = 1000;
} // namespace platform

// The code page of the single-byte names in records (Linux: UTF-8, 65001).
UINT GetACP();

// Whether the byte starts a two-byte character in the given double-byte code page
// (932, 936, 949, 950, 1361); FALSE for every other code page.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);

#endif

namespace platform {

// The kernel module the ToolHelp entry points are bound from. On Linux a bare name is
// looked for beside the program, then in ../lib/zembrot/ relative to it; a name with a
// '/' is used as it stands.
std::string toolHelpModule();

// Replaces the module name and drops any binding made so far, so the next call binds
// afresh. For tests that need the unavailable case; an empty name restores the default.
void setToolHelpModule(const std::string &name);

// Lets the process load libraries named without a folder from the system's own folder
// only, never from the program's folder or the current one, where a download may have
// been put beside a library of the same name. The first call at start, before anything
// loads a library. On Windows SetDefaultDllDirectories with the system folder; Linux
// binds its modules by full path from places it checks (toolHelpModule), so nothing
// is done there. False where the system would not take the restriction.
bool restrictLibrarySearch();

// Whether the program runs with rights borrowed from another user or group: started
// set-user-ID or set-group-ID, so that its real and effective user or group differ.
// Such a program could end processes its user may not, so it must not start. Always
// false on Windows, where the manifest asks for the invoking user's rights only.
bool runsWithBorrowedRights();

// Writes to standard error why the program does not start with borrowed rights and
// returns the exit status to end with (EXIT_FAILURE). Writes nothing else.
int refuseBorrowedRights();

// Opens a process to end it: OpenProcess with PROCESS_TERMINATE | SYNCHRONIZE, not
// inheritable, with OpenProcess's results and failures. Where the latest snapshot
// recorded when the process under this identifier started, the handle is that very
// process or none: a process that took over the identifier after the snapshot gives 0
// with ERROR_NOT_FOUND and is not touched. Linux's OpenProcess makes that check itself;
// on Windows the snapshot walk records each process's creation time where it can be
// read, and a process whose time could not be read is opened as it stands.
HANDLE openForTermination(DWORD processId);

// The desktop's high-contrast setting, read afresh at each call.
struct HighContrast {
    // The user asked for high contrast: programs draw in the system's colours alone.
    bool on = false;
    // The system's colour for hyperlinks and hot-tracked items, 0xRRGGBB, where it has one.
    bool hasHotLight = false;
    std::uint32_t hotLight = 0;
};
// On Windows SystemParametersInfoW(SPI_GETHIGHCONTRAST)'s HCF_HIGHCONTRASTON (off where
// the call fails) and GetSysColor(COLOR_HOTLIGHT). Linux desktops hand programs no such
// flag (their high-contrast themes reach the toolkit as colours only): off, no colour.
HighContrast highContrast();

#if defined(_WIN32)
// The system's sort key of text in the named locale (nullptr: the user's,
// LOCALE_NAME_USER_DEFAULT), letter case ignored: LCMapStringEx's LCMAP_SORTKEY |
// NORM_IGNORECASE bytes. Keys compared byte by byte as unsigned (memcmp, std::string's
// operator<) stand in the order CompareStringEx gives their texts with NORM_IGNORECASE;
// equal keys, equal texts. Empty for an empty text and where the system gives no key;
// raises std::bad_alloc when out of memory (the one call here that may).
std::string sortKey(const wchar_t *localeName, std::wstring_view text);
#endif

} // namespace platform
