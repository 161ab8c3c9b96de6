#pragma once
// The ribbon's round application button (the "orb") at its top left: a picture with
// transparency, and a brighter one while the pointer is over it. Only the round part
// takes clicks; pressing it emits pressed(), on which the window opens its application
// menu.

#include "HotButton.h"

#include <memory>

class QSvgRenderer;

class ApplicationButton : public HotButton {
    Q_OBJECT
public:
    static constexpr int kPicture = 50;

    ApplicationButton(const QString &picture, const QString &hotPicture, QWidget *parent);
    ~ApplicationButton() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRectF pictureArea() const;

    std::unique_ptr<QSvgRenderer> mPicture;
    std::unique_ptr<QSvgRenderer> mHotPicture;
};
