#pragma once
// The base of the ribbon's painted buttons: a button that knows whether the pointer is
// over it ("hot") and whether its focus was reached from the keyboard, and repaints
// when either changes. Enter, Return and Space press it. Subclasses paint.

#include <QAbstractButton>

class HotButton : public QAbstractButton {
    Q_OBJECT
public:
    using QAbstractButton::QAbstractButton;

    // Whether the pointer is over the button.
    bool isHot() const { return mHot; }
    // Whether the button has the focus and the keyboard brought it there (Tab, Shift+Tab,
    // an arrow key or a shortcut), so its focus is to be drawn. As on the desktop, the
    // focus cue stays hidden while the button is worked with the mouse.
    bool showsFocusCue() const { return hasFocus() && mFocusCue; }

    // Takes the look of a button that is neither held down nor under the pointer unless
    // the pointer is over it now; for a button whose release went to a popup it opened.
    void resetLook();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool mHot = false;
    bool mFocusCue = false;
};
