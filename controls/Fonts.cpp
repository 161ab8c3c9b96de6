#include "Fonts.h"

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
        bool added = false;
        for (const char *file : {"tahoma.ttf", "tahomabd.ttf"})
            added |= QFontDatabase::addApplicationFont(QStringLiteral(ZEMBROT_TAHOMA_DIR "/") +
                                                       QLatin1String(file)) >= 0;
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
