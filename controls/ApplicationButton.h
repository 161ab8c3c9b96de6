#pragma once
// The ribbon's round application button (the "orb") at its top left: a picture with
// transparency, and a brighter one while the pointer is over it. Only the round part
// takes clicks; pressing it emits pressed(), on which the window opens its application
// menu. Once the menu it opens is given, it shows that menu's state: expanded while the
// menu is open, and back to its normal look when the menu closes, however it closes.

#include "HotButton.h"
#include "SvgPicture.h"

#include <QPointer>

class ApplicationButton : public HotButton {
    Q_OBJECT
public:
    static constexpr int kPicture = 50;

    ApplicationButton(const QString &picture, const QString &hotPicture, QWidget *parent);
    ~ApplicationButton() override;

    // The menu that pressing the button opens.
    void setMenu(QWidget *menu);
    bool isMenuOpen() const { return mMenu && mMenu->isVisible(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRectF pictureArea() const;

    SvgPicture mPicture;
    SvgPicture mHotPicture;
    QPointer<QWidget> mMenu;
};
