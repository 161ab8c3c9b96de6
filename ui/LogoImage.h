#pragma once
// The provider's logo: a picture drawn transparent (the colour of its bottom-left
// pixel lets the background through), that shows a hand cursor and reports a click.
// To assistive technology it is a button named after what it opens.
//
// It is drawn from its SVG file at the pixels the screen gives it, as crisp at 150 and
// 200 % as at 100 %: the picture is rendered anew at each size it is drawn at.

#include "SvgPicture.h"

#include <QAbstractButton>
#include <QImage>

class LogoImage : public QAbstractButton {
    Q_OBJECT
public:
    LogoImage(const QString &pictureFile, QWidget *parent);
    ~LogoImage() override;

    // Whether the picture could be read.
    bool hasPicture() const { return mSource.get() != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The picture drawn transparent at pixels, for a screen of scale; rendered when
    // first drawn at that size.
    const QImage &pictureAt(QSize pixels, qreal scale) const;

    SvgPicture mSource;
    mutable QImage mPicture; // at the size last drawn
};
