#pragma once
// The application-wide settings made at start-up, before the main window is created.

class QApplication;

namespace zembrot {

// Sets the title "Zembrot" (the caption of the window and of its message boxes), the
// desktop's name for the program (its desktop entry's id, which the Wayland app_id and
// the X11 hints carry), the application icon, the window's font, Tahoma 11 pixels, the
// layout's resolution of 96 dots per inch whatever the desktop's font resolution, and
// the controls' interfaces for assistive technology.
void prepareApplication(QApplication &application);

} // namespace zembrot
