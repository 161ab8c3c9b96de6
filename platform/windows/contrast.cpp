// The desktop's high-contrast setting, as the system gives it.

#include "../winapi.h"

#include <windows.h>

namespace platform {

HighContrast highContrast()
{
    HighContrast contrast;
    HIGHCONTRASTW setting{};
    setting.cbSize = sizeof(setting);
    if (::SystemParametersInfoW(SPI_GETHIGHCONTRAST, setting.cbSize, &setting, 0))
        contrast.on = (setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
    const COLORREF hotLight = ::GetSysColor(COLOR_HOTLIGHT);
    contrast.hasHotLight = true;
    contrast.hotLight = std::uint32_t(GetRValue(hotLight)) << 16 |
                        std::uint32_t(GetGValue(hotLight)) << 8 | GetBValue(hotLight);
    return contrast;
}

} // namespace platform
