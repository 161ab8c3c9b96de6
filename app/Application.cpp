#include "Application.h"

#include "ControlAccessible.h"
#include "DesktopHints.h"
#include "Fonts.h"
#include "PictureRenderer.h"
#include "ProcessListAccessible.h"
#include "ProcessListBox.h"

#include "zembrot/version.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {

// The window is the program's frame; the details box groups its labels; the process
// list is read as a list of its rows.
QAccessibleInterface *createWindowInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("ProcessListBox"))
        return new ProcessListAccessible(static_cast<ProcessListBox *>(object));
    if (className == QLatin1String("TdlgMain"))
        return new PanelAccessible(static_cast<QWidget *>(object), QAccessible::Window);
    if (className == QLatin1String("DetailsBox"))
        return new PanelAccessible(static_cast<QWidget *>(object), QAccessible::Grouping);
    return nullptr;
}

} // namespace

namespace zembrot {

void prepareApplication(QApplication &application)
{
    QApplication::setApplicationName(QStringLiteral(ZEMBROT_PRODUCT_NAME));
    QApplication::setApplicationDisplayName(QStringLiteral(ZEMBROT_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(ZEMBROT_FILE_VERSION));
    QApplication::setOrganizationName(QStringLiteral(ZEMBROT_COMPANY_NAME));
    // The desktop matches the window to its launcher, name and icon by this: the
    // Wayland app_id and the X11 desktop-file hint.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEMBROT_APP_ID));
    nameWindowsForDesktop(application);

    controls::installAccessibility();
    QAccessible::installFactory(createWindowInterface);

#if defined(_WIN32)
    // Qt's UI Automation bridge passes no labelled-by relation on: a value label's name
    // says its caption too there.
    controls::setLabelNamesSayTheirCaption(true);
    // The Vista style on every Windows: Qt would take its Windows 11 style there, which
    // draws the list, its scroll bar and the focus frames otherwise.
    QApplication::setStyle(QStringLiteral("windowsvista"));
#endif
    // Sizes are laid out in pixels at 96 dots per inch; the desktop's font resolution
    // must not change them. Qt's styles size their parts (the list's scroll bar, the
    // focus frames) by that resolution unless told to take 96; where the interface is
    // scaled (the screen's resolution on Windows, a scale asked for on Linux) the whole
    // window still scales.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    fonts::installTahoma();
    QApplication::setFont(fonts::windowFont());

    // The icon in each size it comes in; the window hands every size to the desktop when
    // it is shown.
    QIcon icon;
    for (int size : {32, 48, 64, 72, 96, 128}) {
        if (const QImage picture =
                readPng(QStringLiteral(":/zembrot/icons/zembrot-%1.png").arg(size));
            !picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    application.setWindowIcon(icon);
}

} // namespace zembrot
