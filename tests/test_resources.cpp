// The pictures, icons and logo compiled into zembrot_resources: present, readable by the
// renderers the window uses, and of the sizes the window lays out.

#include "PictureRenderer.h"
#include "QuietExit.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

struct Picture {
    const char *path;
    int size; // the picture's square size in pixels
};

const Picture kPictures[] = {
    {":/zembrot/pictures/refresh.svg", 32},       {":/zembrot/pictures/refresh-hot.svg", 32},
    {":/zembrot/pictures/kill.svg", 32},          {":/zembrot/pictures/kill-hot.svg", 32},
    {":/zembrot/pictures/kill-disabled.svg", 32}, {":/zembrot/pictures/help.svg", 32},
    {":/zembrot/pictures/help-hot.svg", 32},      {":/zembrot/pictures/close.svg", 32},
    {":/zembrot/pictures/close-hot.svg", 32},     {":/zembrot/pictures/internet.svg", 32},
    {":/zembrot/pictures/internet-hot.svg", 32},  {":/zembrot/pictures/orb.svg", 50},
    {":/zembrot/pictures/orb-hot.svg", 50},       {":/zembrot/pictures/menu-close.svg", 24},
    {":/controls/pictures/hint-help.svg", 16},
};

// Share of pixels with some coverage after rendering on a transparent square.
double coverage(PictureRenderer &renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    int painted = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    return double(painted) / (size * size);
}

TEST(Resources, EverySvgPictureRendersAtItsSize)
{
    for (const auto &picture : kPictures) {
        SCOPED_TRACE(picture.path);
        PictureRenderer renderer{QString(picture.path)};
        ASSERT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.defaultSize(), QSize(picture.size, picture.size));
        // Drawn, yet not a filled square: the corners stay clear for the glow behind it.
        const double share = coverage(renderer, picture.size);
        EXPECT_GT(share, 0.25);
        EXPECT_LT(share, 0.99);
    }
}

// Drawn into as many pixels as a rendering has, a picture is that rendering, unscaled:
// the renderer knows each rendering's size without reading it, and must know it as the
// build drew it. Drawn between two scales, it comes from the larger, scaled down.
TEST(Resources, PicturesAreDrawnFromTheRenderingThatCoversThem)
{
    const auto drawn = [](const PictureRenderer &renderer, QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        return image;
    };
    for (const char *path : {":/zembrot/pictures/orb.svg", ":/zembrot/pictures/logo.svg"}) {
        const PictureRenderer renderer{QString(path)};
        ASSERT_TRUE(renderer.isValid()) << path;
        for (const int percent : PictureRenderer::scales()) {
            SCOPED_TRACE(std::string(path) + " at " + std::to_string(percent) + "%");
            const QImage rendering = readPng(QString("%1.%2.png").arg(path).arg(percent))
                                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_FALSE(rendering.isNull());
            EXPECT_EQ(drawn(renderer, rendering.size()), rendering);
        }
        // Between the two smallest scales: drawn from the larger of them.
        const auto scales = PictureRenderer::scales();
        ASSERT_GE(scales.size(), 2u);
        const double percent = (scales[0] + scales[1]) / 2.0;
        const QSize between = (QSizeF(renderer.defaultSize()) * (percent / 100)).toSize();
        const QImage larger = readPng(QString("%1.%2.png").arg(path).arg(scales[1]))
                                  .scaled(between, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage image = drawn(renderer, between);
        int far = 0;
        for (int y = 0; y < between.height(); ++y)
            for (int x = 0; x < between.width(); ++x)
                far += std::abs(qAlpha(image.pixel(x, y)) - qAlpha(larger.pixel(x, y))) > 24;
        EXPECT_LT(far, between.width() * between.height() / 100) << path;
    }
}

#if defined(__linux__)
// Reading the pictures and the icon loads no image format plugin (each one, and the
// libraries it needs, would be loaded and asked whether it reads PNG): none is mapped
// into this process after every picture is drawn at two scales and every icon read.
// (The Windows program has its plugins built in.)
TEST(Resources, PicturesAndIconAreReadWithoutImagePlugins)
{
    for (const auto &picture : kPictures) {
        PictureRenderer renderer{QString(picture.path)};
        ASSERT_TRUE(renderer.isValid()) << picture.path;
        coverage(renderer, picture.size);
        coverage(renderer, picture.size * 2);
    }
    for (int size : {32, 48, 64, 72, 96, 128})
        ASSERT_FALSE(readPng(QString(":/zembrot/icons/zembrot-%1.png").arg(size)).isNull());
    std::ifstream maps("/proc/self/maps");
    ASSERT_TRUE(maps.is_open());
    for (std::string line; std::getline(maps, line);)
        EXPECT_EQ(line.find("/imageformats/"), std::string::npos) << line;
}
#endif

TEST(Resources, GreyedKillPictureHasNoColour)
{
    PictureRenderer renderer{QString(":/zembrot/pictures/kill-disabled.svg")};
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, 64, 64));
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 16) {
                ASSERT_LE(c.saturation(), 8) << x << "," << y;
            }
        }
}

TEST(Resources, LogoIsThePictureTheWindowLaysOut)
{
    PictureRenderer logo{QString(":/zembrot/pictures/logo.svg")};
    ASSERT_TRUE(logo.isValid());
    EXPECT_EQ(logo.defaultSize(), QSize(179, 100));
}

TEST(Resources, IconComesInSixSizesWithAlpha)
{
    for (int size : {32, 48, 64, 72, 96, 128}) {
        const QString path = QString(":/zembrot/icons/zembrot-%1.png").arg(size);
        SCOPED_TRACE(path.toStdString());
        const QImage icon = readPng(path);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(icon.depth(), 32);
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0); // round, so its corners are clear
    }
}

} // namespace

int main(int argc, char **argv)
{
    // No window is shown: offscreen, unless the run names a platform (Wine needs its own).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return quiet_exit::runThenAwaitThreads([&] {
        QGuiApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    });
}
