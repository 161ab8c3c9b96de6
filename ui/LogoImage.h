#pragma once
// The provider's logo: a picture drawn transparent (the colour of its bottom-left
// pixel lets the background through), that shows a hand cursor and reports a click.
// To assistive technology it is a button named after what it opens.

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

#include <future>

class LogoImage : public QAbstractButton {
    Q_OBJECT
public:
    LogoImage(const QString &pictureFile, QWidget *parent);
    ~LogoImage() override;

    // Whether the picture could be read.
    bool hasPicture() const { return !picture().isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The picture is read on a thread of its own from the moment the logo is made, while
    // the rest of the window is built, and waited for when it is first needed.
    const QPixmap &picture() const;

    mutable std::future<QImage> mReading;
    mutable QPixmap mPicture;
};
