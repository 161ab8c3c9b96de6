#pragma once
// The application-wide settings made at start-up, before the main window is created.

#include <QImage>

#include <future>
#include <vector>

class QApplication;

namespace zembrot {

// The application icon's pictures, one for each size it comes in, decoded from the
// program's resources. Safe on any thread once the application object exists.
std::vector<QImage> applicationIconImages();

// Sets the title "Zembrot" (the caption of the window and of its message boxes), the
// desktop's name for the program (its desktop entry's id, which the Wayland app_id and
// the X11 hints carry), the application icon, the window's font, Tahoma 11 pixels, the
// layout's resolution of 96 dots per inch whatever the desktop's font resolution, and
// the controls' interfaces for assistive technology. The icon is made from iconImages
// where given (pictures being decoded on another thread meanwhile), else decoded here.
void prepareApplication(QApplication &application,
                        std::future<std::vector<QImage>> iconImages = {});

} // namespace zembrot
