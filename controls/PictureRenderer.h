#pragma once
// Pictures drawn from the PNG renderings the build makes of their SVG files: each
// picture "name.svg" at every scale of ZEMBROT_PICTURE_SCALES, in the resources beside
// it, as "name.svg.<percent>.png" (100 is the picture's own size). A picture is drawn
// from the smallest rendering that covers the pixels it is drawn into, so that it is as
// sharp as the SVG at the scales rendered, and scaled down smoothly between them. Only
// the rendering at the picture's own size is decoded when the picture is made; the
// others when first drawn from.

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>

#include <span>
#include <vector>

class QPainter;

// Reads a PNG file as the PNG it is. A reader left to tell the format itself (as
// QImage's own loading leaves it, even with the format named) first loads every image
// format plugin installed, and the libraries they need, to ask each whether it reads
// PNG.
QImage readPng(const QString &file);

class PictureRenderer : public QObject {
    Q_OBJECT
public:
    explicit PictureRenderer(const QString &file, QObject *parent = nullptr);

    // The scales, in percent, the build renders every picture at, smallest first.
    static std::span<const int> scales();

    // Whether the picture has its rendering at its own size; one without draws nothing.
    bool isValid() const { return !mRenderings.empty(); }
    // The picture's own size, the size of its rendering at 100 percent.
    QSize defaultSize() const { return mDefaultSize; }

    void render(QPainter *painter, const QRectF &bounds) const;

private:
    struct Rendering {
        int percent;
        QSize size;
        mutable QImage image; // decoded when first drawn from
    };
    QString fileOf(const Rendering &rendering) const;
    const QImage &imageOf(const Rendering &rendering) const;

    QString mFile;
    std::vector<Rendering> mRenderings; // by scale, smallest first
    const Rendering *mOwn = nullptr;    // the one at 100 percent
    QSize mDefaultSize;
};
