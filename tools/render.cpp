// Build tool: draws the program's SVG pictures into PNG files at the scales a screen may
// ask for, for a toolkit without an SVG renderer, and packs the application icon's PNG
// sizes into one Windows icon file.
//
//   zembrot-render pictures <out-dir> <percent,...> <picture.svg>...
//       writes <out-dir>/<picture.svg>.<percent>.png for each picture and scale
//   zembrot-render icon <out.ico> <image.png>...
//       writes the images, in that order, as one icon of 32-bit colour entries

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <QSvgRenderer>

#include <cmath>
#include <cstdio>

namespace {

// For PNG, Qt's quality is the compression: 0 packs the pixels tightest.
constexpr int kSmallestPng = 0;

int fail(const char *what, const QString &file)
{
    std::fprintf(stderr, "zembrot-render: %s %s\n", what, qPrintable(file));
    return 1;
}

int renderPictures(const QString &outDir, const QStringList &percents, const QStringList &files)
{
    for (const QString &file : files) {
        QSvgRenderer renderer(file);
        if (!renderer.isValid())
            return fail("not an SVG picture:", file);
        for (const QString &percentText : percents) {
            bool ok = false;
            const int percent = percentText.toInt(&ok);
            if (!ok || percent <= 0 || percent > 800)
                return fail("not a scale in percent:", percentText);
            const QSizeF size = QSizeF(renderer.defaultSize()) * (percent / 100.0);
            QImage image(QSize(int(std::lround(size.width())), int(std::lround(size.height()))),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
            painter.end();
            const QString out = outDir + QLatin1Char('/') + QFileInfo(file).fileName() +
                                QLatin1Char('.') + percentText + QStringLiteral(".png");
            if (!image.save(out, "PNG", kSmallestPng))
                return fail("cannot write", out);
        }
    }
    return 0;
}

// One entry of an icon file: a bottom-up 32-bit DIB of twice the height (the colours,
// then the one-bit mask of the fully transparent pixels).
QByteArray iconEntry(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const int maskStride = ((width + 31) / 32) * 4;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(40) << qint32(width) << qint32(2 * height) << quint16(1) << quint16(32)
        << quint32(0) << quint32(width * height * 4 + maskStride * height) << qint32(0) << qint32(0)
        << quint32(0) << quint32(0);
    for (int y = height - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            out << quint8(qBlue(row[x])) << quint8(qGreen(row[x])) << quint8(qRed(row[x]))
                << quint8(qAlpha(row[x]));
    }
    for (int y = height - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(mask.constData(), int(mask.size()));
    }
    return data;
}

int packIcon(const QString &outFile, const QStringList &files)
{
    QList<QByteArray> entries;
    QList<QSize> sizes;
    for (const QString &file : files) {
        const QImage image(file);
        if (image.isNull() || image.width() > 256 || image.height() > 256)
            return fail("not an icon-sized image:", file);
        entries.append(iconEntry(image));
        sizes.append(image.size());
    }
    QSaveFile out(outFile);
    if (!out.open(QIODevice::WriteOnly))
        return fail("cannot write", outFile);
    QDataStream stream(&out);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << quint16(0) << quint16(1) << quint16(entries.size());
    quint32 offset = 6 + 16 * quint32(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A side of 256 is written as 0.
        stream << quint8(sizes[i].width() & 0xff) << quint8(sizes[i].height() & 0xff) << quint8(0)
               << quint8(0) << quint16(1) << quint16(32) << quint32(entries[i].size()) << offset;
        offset += quint32(entries[i].size());
    }
    for (const QByteArray &entry : entries)
        stream.writeRawData(entry.constData(), int(entry.size()));
    if (!out.commit())
        return fail("cannot write", outFile);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing needs the toolkit's fonts and image formats, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() >= 4 && args[0] == QLatin1String("pictures"))
        return renderPictures(args[1], args[2].split(QLatin1Char(',')), args.mid(3));
    if (args.size() >= 3 && args[0] == QLatin1String("icon"))
        return packIcon(args[1], args.mid(2));
    std::fprintf(stderr, "usage: zembrot-render pictures <out-dir> <percent,...> <picture.svg>...\n"
                         "       zembrot-render icon <out.ico> <image.png>...\n");
    return 2;
}
