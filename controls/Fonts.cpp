#include "Fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

namespace fonts {
namespace {
const QString kFamily = QStringLiteral("Tahoma");
}

void installTahoma()
{
    static const bool installed = [] {
        if (QFontDatabase::hasFamily(kFamily))
            return true;
        const QDir folder(QDir(QCoreApplication::applicationDirPath())
                              .absoluteFilePath(QStringLiteral(ZEMBROT_TAHOMA_DIR)));
        bool added = false;
        for (const char *file : {"tahoma.ttf", "tahomabd.ttf"})
            added |= QFontDatabase::addApplicationFont(folder.filePath(QLatin1String(file))) >= 0;
        return added;
    }();
    (void)installed;
}

QFont windowFont()
{
    QFont font(kFamily);
    font.setPointSize(8);
    return font;
}

QFont tahoma(int pixelSize, bool bold)
{
    QFont font(kFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace fonts
