/*
 * Builds and runs a popup menu whose entries and bottom buttons each trigger a QAction. Adding
 * either one wires its click to its command and lays everything out again, so the popup's fixed
 * size follows its contents. Showing the menu focuses the first entry; keys that the focused child
 * leaves unhandled arrive here as key tip letters, arrows or Escape. The frame reads the styler's
 * palette at each paint, while the buttons hold copies that are renewed when the styler changes.
 */
#include "ApplicationMenu.h"

#include "FlatButton.h"
#include "KeyTip.h"
#include "MenuItem.h"
#include "StyledPanel.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>

ApplicationMenu::ApplicationMenu(const MenuStyler &styler, const RibbonStyler &keyTipStyler,
                                 QWidget *parent)
    : QWidget(parent, Qt::Popup), mStyler(styler), mKeyTipStyler(keyTipStyler)
{
    setAccessibleName(QStringLiteral("Application menu"));
    connect(&mStyler, &Styler::changed, this, &ApplicationMenu::applyColours);
    // Gives the menu its size while it is still empty.
    arrange();
}

MenuItem *ApplicationMenu::addItem(QAction *command, const QString &picture, QChar keyTip)
{
    auto *item = new MenuItem(mStyler, command, picture, this);
    item->setObjectName(command->objectName() + QStringLiteral("Item"));
    runOnClick(item, command);
    // Both widgets are children of the menu, which deletes them; the vector only borrows the
    // pointers.
    mEntries.push_back({item, new KeyTip(mKeyTipStyler, keyTip, this)});
    arrange();
    return item;
}

FlatButton *ApplicationMenu::addButton(QAction *command, int width)
{
    auto *button = new FlatButton(FlatButton::Glyph::Text, this);
    button->setObjectName(command->objectName() + QStringLiteral("Button"));
    // The caption is copied once, so a later change to the command's text does not reach the
    // button.
    button->setText(command->text());
    button->setAccessibleName(command->text());
    button->resize(width, kButtonHeight);
    runOnClick(button, command);
    mButtons.push_back(button);
    // The styler's signal reaches only buttons that exist when it fires, so a new one is coloured
    // here.
    applyColours();
    arrange();
    return button;
}

// The menu closes once the click is complete, so that the release still reaches the
// entry, and before the command runs, which may close the window behind it.
void ApplicationMenu::runOnClick(QAbstractButton *control, QAction *command)
{
    connect(control, &QAbstractButton::clicked, this, [this, command] {
        hide();
        command->trigger();
    });
}

QRect ApplicationMenu::itemArea() const
{
    // An empty menu keeps the room of one entry.
    const int items = std::max<int>(1, int(mEntries.size()));
    return {kMenuSpacing, kMenuSpacing, kItemAreaWidth,
            items * MenuItem::kHeight + 2 * kButtonSpacing};
}

void ApplicationMenu::arrange()
{
    const QRect area = itemArea();
    int top = area.top() + kButtonSpacing;
    for (const Entry &entry : mEntries) {
        entry.item->setGeometry(area.left() + kButtonSpacing, top,
                                area.width() - 2 * kButtonSpacing, MenuItem::kHeight);
        entry.tip->showBelow(
            entry.item->geometry().topLeft() +
            QPoint(kButtonSpacing + MenuItem::kPicture / 2, MenuItem::kHeight - 10));
        top += MenuItem::kHeight;
    }
    const int buttonTop = area.bottom() + 1 + kButtonSpacing;
    int right = area.right() + 1;
    // Goes from the last button to the first, right to left, so they read in the order added.
    // QRect::right() is the last pixel inside (207), so right starts at 208: two buttons of 80
    // pixels land at x = 128 and, past the 4 pixel gap, x = 44.
    for (auto it = mButtons.rbegin(); it != mButtons.rend(); ++it) {
        (*it)->move(right - (*it)->width(), buttonTop);
        right -= (*it)->width() + kButtonSpacing;
    }
    setFixedSize(area.right() + 1 + kMenuSpacing, buttonTop + kButtonHeight + kButtonSpacing);
}

void ApplicationMenu::applyColours()
{
    const MenuPalette &palette = mStyler.palette();
    for (FlatButton *button : mButtons)
        button->setColours(palette.text, palette.itemHotText, palette.itemHot, palette.itemPressed,
                           palette.itemArea, palette.border);
    update();
}

void ApplicationMenu::popUpAt(QPoint topLeft)
{
    move(topLeft);
    show();
}

void ApplicationMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!mEntries.empty())
        mEntries.front().item->setFocus(Qt::PopupFocusReason);
}

void ApplicationMenu::keyPressEvent(QKeyEvent *event)
{
    // Keys without text, such as the arrows, give a null QChar, which must not match a tip.
    const QChar letter = event->text().isEmpty() ? QChar() : event->text().front().toUpper();
    for (const Entry &entry : mEntries)
        if (!letter.isNull() && entry.tip->key() == letter) {
            entry.item->click();
            return;
        }
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();
        return;
    case Qt::Key_Up:
    case Qt::Key_Left:
        focusNextPrevChild(false);
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        focusNextPrevChild(true);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ApplicationMenu::paintEvent(QPaintEvent *)
{
    const MenuPalette &palette = mStyler.palette();
    QPainter painter(this);
    paintRoundedBody(painter, rect(), 3, palette.frame, palette.border);
    const QRect area = itemArea();
    painter.fillRect(area, palette.itemArea);
    painter.setPen(palette.border);
    // A one pixel pen draws one pixel beyond the rectangle's width and height, hence the -1.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}
