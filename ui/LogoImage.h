#pragma once
// The provider's logo: a picture drawn transparent (the colour of its bottom-left
// pixel lets the background through), that shows a hand cursor and reports a click.
// To assistive technology it is a button named after what it opens.

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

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
    // The picture, read from its file when it is first needed.
    const QPixmap &picture() const;

    QString mFile;
    mutable QPixmap mPicture;
    mutable bool mRead = false;
};
