#include "Window.h"

#include "TdlgMain.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <cwchar>

#include <windows.h>

namespace zembrot {
namespace {

int CALLBACK noteFamily(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

// Whether the system has a Tahoma of its own, as every Windows has; Wine has none. With no
// screen to ask, it is taken to have one.
bool systemHasTahoma()
{
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return true;
    LOGFONTW family{};
    family.lfCharSet = DEFAULT_CHARSET;
    std::wcscpy(family.lfFaceName, L"Tahoma");
    bool found = false;
    ::EnumFontFamiliesExW(screen, &family, noteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
    return found;
}

// Whether this is Wine, whose ntdll says its version; its Tahoma is Wine's own.
bool underWine()
{
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

class ContrastSetting : public QAbstractNativeEventFilter {
public:
    explicit ContrastSetting(TdlgMain &window) : mWindow(&window) {}

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_SETTINGCHANGE && msg->wParam == SPI_SETHIGHCONTRAST && mWindow)
            mWindow->followSystemColours();
        return false;
    }

private:
    QPointer<TdlgMain> mWindow;
};

} // namespace

void followContrastSetting(TdlgMain &window)
{
    // Every top-level window of the program gets the message; the window takes the
    // colours again each time, which changes nothing the second time.
    static ContrastSetting filter(window);
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

void markApplicationWindow(QWidget &window)
{
    const auto handle = reinterpret_cast<HWND>(window.winId());
    ::SetWindowLongPtrW(handle, GWL_EXSTYLE,
                        ::GetWindowLongPtrW(handle, GWL_EXSTYLE) | WS_EX_APPWINDOW);
    // The system menu of a window of one size that is never maximised: Restore, Move,
    // Minimize and Close. Qt enables Size in it whatever the window's size policy.
    if (HMENU menu = ::GetSystemMenu(handle, FALSE)) {
        ::DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
        ::DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    }
}

// Under Wine, or where the system has no Tahoma, the window draws with the copy it
// carries, and then through Qt's FreeType engine, as on Linux: Wine's own text drawing
// breaks that face's strokes at 16 and 9 pixels ("Visit our Web Site" loses letters)
// and draws its bold wider; Wine 10 has a Tahoma of its own, which Wine 8 had not. A
// Windows with its Tahoma draws it through GDI, as its own dialogs do (Qt 6.8's default
// there is DirectWrite, whose spacing and smoothing differ). QT_QPA_PLATFORM, where set,
// chooses instead.
int startWindow(const char *program)
{
    if (std::getenv("QT_QPA_PLATFORM"))
        return runWindow(program);
    const bool gdi = !underWine() && systemHasTahoma();
    return runWindow(program, gdi ? "windows:fontengine=gdi" : "windows:fontengine=freetype");
}

} // namespace zembrot
