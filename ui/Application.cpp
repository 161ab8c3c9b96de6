#include "Application.h"

#include "Fonts.h"

#include <QApplication>
#include <QIcon>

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

    fonts::installTahoma();
    QApplication::setFont(fonts::windowFont());
}

} // namespace zembrot
