#include "DesktopHints.h"

namespace zembrot {

// Windows matches a window to its program by the program's file itself; there are no
// names to set.
void nameWindowsForDesktop(QGuiApplication &) {}

} // namespace zembrot
