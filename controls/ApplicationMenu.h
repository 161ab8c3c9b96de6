#pragma once
// The application menu that the round application button opens: a popup window with a
// column of command entries on a white area inside a gradient frame, and a strip of
// buttons along its bottom edge. It closes on Escape, on a click outside it, and when
// an entry or button is clicked, just before its command runs. While it is open each
// entry shows its key tip, and typing the letter runs the entry.

#include "Styler.h"

#include <QWidget>
#include <vector>

class FlatButton;
class KeyTip;
class MenuItem;
class QAbstractButton;
class QAction;

class ApplicationMenu : public QWidget {
    Q_OBJECT
public:
    // Spacings in pixels: around the entries and buttons, between buttons, and the
    // buttons' height.
    static constexpr int kMenuSpacing = 8;
    static constexpr int kButtonSpacing = 4;
    static constexpr int kButtonHeight = 25;
    static constexpr int kItemAreaWidth = 200;

    ApplicationMenu(const MenuStyler &styler, const RibbonStyler &keyTipStyler, QWidget *parent);

    // Adds an entry bound to command, with a 24 by 24 picture and its key tip.
    MenuItem *addItem(QAction *command, const QString &picture, QChar keyTip);
    // Adds a button bound to command to the bottom strip, width pixels wide.
    FlatButton *addButton(QAction *command, int width);

    // Opens the menu with its top left corner at the global point.
    void popUpAt(QPoint topLeft);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void runOnClick(QAbstractButton *control, QAction *command);
    QRect itemArea() const;
    void arrange();
    void applyColours();

    const MenuStyler &mStyler;
    const RibbonStyler &mKeyTipStyler;
    struct Entry {
        MenuItem *item;
        KeyTip *tip;
    };
    std::vector<Entry> mEntries;
    std::vector<FlatButton *> mButtons;
};
