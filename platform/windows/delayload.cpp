// The loader of the program's delay-loaded libraries (cmake/DelayLoad.cmake): the first
// call of a function of such a library comes here through the import's thunk, which
// hands over the library's delay descriptor and the function's slot in its address
// table. The library is loaded from the system's folder only, whenever the first call
// comes, and the function's address written to its slot, where later calls find it.
//
// Defined here rather than taken from mingw-w64's runtime, whose helper writes the slot
// as it is: GNU ld from binutils 2.44 on lays the import tables, the delay ones too, in
// read-only memory, where that write faults. This one opens the slot for its write.

#include <atomic>

#include <windows.h>

#include <delayimp.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// One write of a slot at a time: two threads opening and closing the same page could
// otherwise close it under the other's write.
SRWLOCK slotLock = SRWLOCK_INIT;

template <typename T> T *at(DWORD rva)
{
    return reinterpret_cast<T *>(reinterpret_cast<char *>(&__ImageBase) + rva);
}

[[noreturn]] void fail(DWORD error, PCImgDelayDescr descriptor, FARPROC *slot)
{
    // As the system's own helper reports it, for a debugger or a crash report to read.
    DelayLoadInfo info{};
    info.cb = sizeof info;
    info.pidd = descriptor;
    info.ppfn = slot;
    info.szDll = at<const char>(descriptor->rvaDLLName);
    info.dwLastError = ::GetLastError();
    ULONG_PTR argument = reinterpret_cast<ULONG_PTR>(&info);
    ::RaiseException(VcppException(ERROR_SEVERITY_ERROR, error), EXCEPTION_NONCONTINUABLE, 1,
                     &argument);
    ::ExitProcess(3);
}

void writeSlot(FARPROC *slot, FARPROC function)
{
    ::AcquireSRWLockExclusive(&slotLock);
    DWORD was = 0;
    if (::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was)) {
        *slot = function;
        ::VirtualProtect(slot, sizeof *slot, was, &was);
    }
    ::ReleaseSRWLockExclusive(&slotLock);
}

} // namespace

extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr descriptor, FARPROC *slot)
{
    if (!(descriptor->grAttrs & dlattrRva))
        fail(ERROR_INVALID_PARAMETER, descriptor, slot);

    // The library's handle, shared by all its functions: loaded once, by the first
    // thread to store it; a thread that loaded it beside that one lets its load go.
    auto *handleSlot = at<HMODULE>(descriptor->rvaHmod);
    std::atomic_ref<HMODULE> handle(*handleSlot);
    HMODULE library = handle.load();
    if (!library) {
        library = ::LoadLibraryExA(at<const char>(descriptor->rvaDLLName), nullptr,
                                   LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!library)
            fail(ERROR_MOD_NOT_FOUND, descriptor, slot);
        HMODULE none = nullptr;
        if (!handle.compare_exchange_strong(none, library)) {
            ::FreeLibrary(library);
            library = none;
        }
    }

    // The slot's place in the address table is the function's place in the name table.
    const auto index = slot - at<FARPROC>(descriptor->rvaIAT);
    const IMAGE_THUNK_DATA &name = at<const IMAGE_THUNK_DATA>(descriptor->rvaINT)[index];
    const char *procedure =
        IMAGE_SNAP_BY_ORDINAL(name.u1.Ordinal)
            ? reinterpret_cast<const char *>(IMAGE_ORDINAL(name.u1.Ordinal))
            : at<const IMAGE_IMPORT_BY_NAME>(static_cast<DWORD>(name.u1.AddressOfData))->Name;
    const FARPROC function = ::GetProcAddress(library, procedure);
    if (!function)
        fail(ERROR_PROC_NOT_FOUND, descriptor, slot);
    writeSlot(slot, function);
    return function;
}
