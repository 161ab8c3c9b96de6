// The whole-program test's look at the program's window from another process, as the
// shell has it:
//
//   zembrot-window-probe.exe style      the window's style: a system menu and a minimise
//                                       box, no caption, frame or maximise box
//   zembrot-window-probe.exe minimise   minimises and restores it as the taskbar does
//                                       (WM_SYSCOMMAND SC_MINIMIZE, then SC_RESTORE)
//   zembrot-window-probe.exe menu       waits for its system menu to be open
//   zembrot-window-probe.exe restore    waits for it to be minimised, then restores it
//
// The window is the visible top-level window titled "Zembrot". Prints what it saw; exits
// 0 when it is as asked, 1 when not, 2 when there is no such window. Every wait is
// bounded (10 s).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

constexpr DWORD kWaitMs = 10000;

BOOL CALLBACK noteProgramWindow(HWND window, LPARAM found)
{
    wchar_t title[16] = {};
    if (::IsWindowVisible(window) && ::GetWindowTextW(window, title, 16) &&
        std::wcscmp(title, L"Zembrot") == 0) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND programWindow()
{
    HWND found = nullptr;
    ::EnumWindows(noteProgramWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

template <class Check> bool within(DWORD ms, Check check)
{
    const ULONGLONG until = ::GetTickCount64() + ms;
    while (!check()) {
        if (::GetTickCount64() > until)
            return false;
        ::Sleep(50);
    }
    return true;
}

int checkStyle(HWND window)
{
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    std::printf("style 0x%08lx\n", static_cast<unsigned long>(style));
    const DWORD wanted = WS_SYSMENU | WS_MINIMIZEBOX;
    const DWORD unwanted = WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX;
    if ((style & wanted) != wanted) {
        std::printf("no WS_SYSMENU or no WS_MINIMIZEBOX\n");
        return 1;
    }
    if (style & unwanted) {
        std::printf("a caption, a sizing frame or a maximise box\n");
        return 1;
    }
    return 0;
}

bool restored(HWND window)
{
    return !::IsIconic(window) && ::IsWindowVisible(window);
}

int restore(HWND window)
{
    ::PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    if (!within(kWaitMs, [&] { return restored(window); })) {
        std::printf("SC_RESTORE did not restore it\n");
        return 1;
    }
    std::printf("restored\n");
    return 0;
}

int minimiseAndRestore(HWND window)
{
    ::PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (!within(kWaitMs, [&] { return ::IsIconic(window) != FALSE; })) {
        std::printf("SC_MINIMIZE did not minimise it\n");
        return 1;
    }
    std::printf("minimised, ");
    return restore(window);
}

// The system menu, open: a visible menu window (class "#32768") of the window's thread.
struct MenuSearch {
    DWORD thread;
    bool found;
};

BOOL CALLBACK noteMenu(HWND window, LPARAM search)
{
    auto *menu = reinterpret_cast<MenuSearch *>(search);
    wchar_t name[16] = {};
    if (::IsWindowVisible(window) && ::GetClassNameW(window, name, 16) &&
        std::wcscmp(name, L"#32768") == 0 &&
        ::GetWindowThreadProcessId(window, nullptr) == menu->thread) {
        menu->found = true;
        return FALSE;
    }
    return TRUE;
}

int waitForMenu(HWND window)
{
    MenuSearch search{::GetWindowThreadProcessId(window, nullptr), false};
    const bool open = within(kWaitMs, [&] {
        search.found = false;
        ::EnumWindows(noteMenu, reinterpret_cast<LPARAM>(&search));
        return search.found;
    });
    std::printf(open ? "the system menu is open\n" : "no system menu open\n");
    return open ? 0 : 1;
}

int waitMinimisedThenRestore(HWND window)
{
    if (!within(kWaitMs, [&] { return ::IsIconic(window) != FALSE; })) {
        std::printf("not minimised\n");
        return 1;
    }
    std::printf("minimised, ");
    return restore(window);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zembrot-window-probe.exe style|minimise|menu|restore\n");
        return 2;
    }
    const HWND window = programWindow();
    if (!window) {
        std::printf("no visible window titled Zembrot\n");
        return 2;
    }
    const char *what = argv[1];
    if (std::strcmp(what, "style") == 0)
        return checkStyle(window);
    if (std::strcmp(what, "minimise") == 0)
        return minimiseAndRestore(window);
    if (std::strcmp(what, "menu") == 0)
        return waitForMenu(window);
    if (std::strcmp(what, "restore") == 0)
        return waitMinimisedThenRestore(window);
    std::fprintf(stderr, "zembrot-window-probe: no such look: %s\n", what);
    return 2;
}
