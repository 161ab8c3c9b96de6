/*
 * Sets two window properties on X11 through Qt's own connection to the server.
 * nameWindowsForDesktop() installs an event filter on the application; the filter looks up its
 * atoms once, then acts on each top-level window as its platform surface is created. The call has
 * to come before the first window, since a surface that already exists gives no such event.
 */
#include "DesktopHints.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace zembrot {

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 has the server create the atom if it is not there yet. The reply is allocated by xcb
    // and freed here; an error gives none, hence XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Qt 6.4's X11 platform gives no window these properties; later Qt versions set the
// same ones, so setting them again is harmless.
class DesktopNamer : public QObject {
public:
    DesktopNamer(xcb_connection_t *connection, QObject *parent)
        : QObject(parent), mConnection(connection)
    {
        mUtf8 = internAtom(connection, "UTF8_STRING");
        mProperties = {internAtom(connection, "_KDE_NET_WM_DESKTOP_FILE"),
                       internAtom(connection, "_GTK_APPLICATION_ID")};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            // The native window exists by this event, so winId() in name() need not create one.
            if (auto *window = qobject_cast<QWindow *>(watched); window && window->isTopLevel())
                name(window);
        }
        return false;
    }

private:
    void name(QWindow *window) const
    {
        const QByteArray id = QGuiApplication::desktopFileName().toUtf8();
        if (id.isEmpty() || mUtf8 == XCB_ATOM_NONE)
            return;
        for (xcb_atom_t property : mProperties) {
            // Format 8 counts the value in bytes, so the UTF-8 length is passed as it is.
            if (property != XCB_ATOM_NONE)
                xcb_change_property(mConnection, XCB_PROP_MODE_REPLACE,
                                    static_cast<xcb_window_t>(window->winId()), property, mUtf8, 8,
                                    static_cast<uint32_t>(id.size()), id.constData());
        }
        // xcb queues requests; this sends them now.
        xcb_flush(mConnection);
    }

    xcb_connection_t *mConnection;
    xcb_atom_t mUtf8 = XCB_ATOM_NONE;
    std::array<xcb_atom_t, 2> mProperties{};
};

} // namespace

void nameWindowsForDesktop(QGuiApplication &application)
{
    const auto *x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    // The application is the filter's parent and deletes it.
    application.installEventFilter(new DesktopNamer(x11->connection(), &application));
}

} // namespace zembrot
