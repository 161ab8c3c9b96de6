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
        // A relative folder is the program's own; an absolute or resource (":/") one
        // stands as it is.
        const QDir folder(QDir(QCoreApplication::applicationDirPath())
                              .absoluteFilePath(QStringLiteral(ZEMBROT_TAHOMA_DIR)));
        return QFontDatabase::addApplicationFont(folder.filePath(QStringLiteral("tahoma.ttf"))) >=
               0;
    }();
    (void)installed;
}

QFont windowFont()
{
    QFont font(kFamily);
    // In pixels, as every other size of the window: a size in points would follow the
    // desktop's font setting and outgrow the places the texts are laid out in.
    font.setPixelSize(11);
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
