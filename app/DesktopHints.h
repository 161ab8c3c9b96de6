#pragma once
// Names every top-level window of the application on X11 with the desktop's name for
// the program (QGuiApplication::desktopFileName), as the _KDE_NET_WM_DESKTOP_FILE and
// _GTK_APPLICATION_ID properties that desktops read to match a window to its launcher,
// name and icon. Wayland carries the same name as the window's app_id, which Qt sets
// itself; on other platforms this does nothing.

class QGuiApplication;

namespace zembrot {

// Watches the application for windows being created, from now on, and names each one.
void nameWindowsForDesktop(QGuiApplication &application);

} // namespace zembrot
