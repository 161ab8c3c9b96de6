#pragma once
// The base of the ribbon's painted buttons: a button that knows whether the pointer is
// over it ("hot") and repaints when that changes. Subclasses paint.

#include <QAbstractButton>

class HotButton : public QAbstractButton {
    Q_OBJECT
public:
    using QAbstractButton::QAbstractButton;

    // Whether the pointer is over the button.
    bool isHot() const { return mHot; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool mHot = false;
};
