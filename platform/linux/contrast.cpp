// The desktop's high-contrast setting: Linux desktops tell programs none.

#include "../winapi.h"

namespace platform {

HighContrast highContrast()
{
    return {};
}

} // namespace platform
