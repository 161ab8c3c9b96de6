#pragma once
// The window's side of the program: the toolkit, the main window and its event loop.
// On Linux it is a library of its own, libzembrot-window.so, which the program loads
// only once the first read of the processes has begun: the toolkit's many libraries
// then load and link on one core while that read runs on another.

class QWidget;

namespace zembrot {

// Starts the toolkit with an argument vector of program alone (and platform, where given,
// as the toolkit's platform and its options), shows the main window and runs until it
// closes; the exit status. Ends the program with status 1 when no display can be reached.
int runWindow(const char *program, const char *platform = nullptr);

// Runs the window from its library: loads it (from beside the program or ../lib/zembrot/,
// as the ToolHelp module) and calls its runWindow. When it cannot be loaded, says so in
// one line on standard error and gives status 1.
int startWindow(const char *program);

#if defined(_WIN32)
// Marks the shown main window an application window (WS_EX_APPWINDOW), which it is: it
// has its own taskbar button; and keeps in its system menu (WS_SYSMENU, from the window's
// system-menu hint, as WS_MINIMIZEBOX from its minimise hint) only what the window does:
// Restore, Move, Minimize, Close. UI Automation reads a window's control type from the
// system's proxy for it where Qt's answer is of a type it does not take (Qt 6.8 answers
// with an int VARIANT for a top-level window), and that proxy takes a frameless window
// for a pane unless it is marked so.
void markApplicationWindow(QWidget &window);
#endif

} // namespace zembrot

// The library's one entry point: zembrot::runWindow.
extern "C" int zembrotRunWindow(const char *program);
