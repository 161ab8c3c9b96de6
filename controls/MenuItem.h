#pragma once
// One entry of the application menu: a 24 by 24 picture with the caption of the
// command it is bound to, lit in the menu's hot colour while the pointer is over it or
// while it has the keyboard focus.

#include "HotButton.h"
#include "Styler.h"
#include "SvgPicture.h"

class QAction;
class MenuItem : public HotButton {
    Q_OBJECT
public:
    static constexpr int kPicture = 24;
    static constexpr int kHeight = 32;

    MenuItem(const MenuStyler &styler, QAction *command, const QString &picture, QWidget *parent);
    ~MenuItem() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const MenuStyler &mStyler;
    SvgPicture mPicture;
};
