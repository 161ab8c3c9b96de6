#pragma once
// The toolkit's start: whether there is a display to open a window on, and what becomes
// of the toolkit's messages while it starts.

#include <optional>

namespace zembrot {

// The exit status when no window can be opened: no display, or none reachable.
inline constexpr int kNoDisplayStatus = 1;

// While one exists, a fatal message of the toolkit (no display could be opened, no
// platform plugin loaded) ends the program with one line on standard error and exit
// status 1, instead of Qt's message and abort; other messages are held and passed on
// when it goes.
class StartGuard {
public:
    StartGuard();
    ~StartGuard();
    StartGuard(const StartGuard &) = delete;
    StartGuard &operator=(const StartGuard &) = delete;

    // With no display named at all (DISPLAY and WAYLAND_DISPLAY unset, and no platform
    // chosen by QT_QPA_PLATFORM), writes one line saying so to standard error and gives
    // the exit status, 1, before Qt starts; nullopt when a display may be there (always
    // on Windows).
    static std::optional<int> withoutDisplay();
};

} // namespace zembrot
