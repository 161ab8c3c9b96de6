#include "Window.h"

namespace zembrot {

// Where there is no early read to overlap with the toolkit's loading (Windows), the
// window is linked in and run directly.
int startWindow(const char *program)
{
    return runWindow(program);
}

} // namespace zembrot
