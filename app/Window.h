#pragma once
// The window's side of the program: the toolkit, the main window and its event loop.

class QWidget;
class TdlgMain;

namespace zembrot {

// Starts the toolkit with an argument vector of program alone (and platform, where given,
// as the toolkit's platform and its options), shows the main window and runs until it
// closes; the exit status. Ends the program with status 1 when no display can be reached.
int runWindow(const char *program, const char *platform = nullptr);

// Runs the window with the toolkit's platform this system wants: on Windows the font
// engine the system's Tahoma is drawn with (WindowsStart.cpp); Qt's own choice elsewhere.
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

// Has the main window take the desktop's colours again when the system tells of a new
// high-contrast setting (WM_SETTINGCHANGE with SPI_SETHIGHCONTRAST), which the toolkit
// passes on to no window; a change of the colours themselves (WM_SYSCOLORCHANGE) it does.
void followContrastSetting(TdlgMain &window);
#endif

} // namespace zembrot
