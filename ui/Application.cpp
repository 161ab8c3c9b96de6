#include "Application.h"

#include "ControlAccessible.h"
#include "Fonts.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>

namespace {

// The window is the program's frame; the details box groups its labels.
QAccessibleInterface *createWindowInterface(const QString &className, QObject *object)
{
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
    QApplication::setApplicationName(QStringLiteral("Zembrot"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zembrot"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.1.0"));
    QApplication::setOrganizationName(QStringLiteral("Lurivex, Inc."));

    QIcon icon;
    for (int size : {32, 48, 64, 72, 96, 128})
        icon.addFile(QStringLiteral(":/zembrot/icons/zembrot-%1.png").arg(size), QSize(size, size));
    application.setWindowIcon(icon);

    controls::installAccessibility();
    QAccessible::installFactory(createWindowInterface);

    fonts::installTahoma();
    QApplication::setFont(fonts::windowFont());
}

} // namespace zembrot
