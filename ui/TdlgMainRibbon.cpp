// The main window's ribbon furniture: the caption line's buttons, the application
// button and its menu, the key tips and the office-style hints.

#include "TdlgMain.h"

#include "ApplicationButton.h"
#include "ApplicationMenu.h"
#include "FlatButton.h"
#include "GlowButton.h"
#include "KeyTips.h"
#include "OfficeHint.h"
#include "Ribbon.h"
#include "RibbonPage.h"
#include "StyledPanel.h"

#include <QAction>

namespace {
const QString kPictures = QStringLiteral(":/zembrot/pictures/");
} // namespace

void TdlgMain::createCaptionLine()
{
    // Goes through CloseAction, which the application menu's entry and button also use, so a
    // change to the action reaches all three.
    connect(AdvToolBarPager1, &Ribbon::closeRequested, CloseAction, &QAction::trigger);
    connect(AdvToolBarPager1, &Ribbon::minimizeRequested, this, &QWidget::showMinimized);
}

// The ribbon, both stylers and CloseAction must already exist. Run this before createKeyTips,
// which attaches a tip to btnLogo.
void TdlgMain::createApplicationMenu()
{
    btnLogo =
        placed(new ApplicationButton(kPictures + QStringLiteral("orb.svg"),
                                     kPictures + QStringLiteral("orb-hot.svg"), AdvToolBarPager1),
               QStringLiteral("btnLogo"), {7, 4, 55, 49});
    const QString notes = QStringLiteral("This utility program assumes you know what you're "
                                         "doing.   It will kill off a process without asking "
                                         "any questions!");
    btnLogo->setToolTip(notes);
    btnLogo->setAccessibleDescription(notes);
    btnLogo->raise();

    AdvPreviewMenu1 = new ApplicationMenu(*AdvMenuOfficeStyler1, *AdvToolBarOfficeStyler1, this);
    AdvPreviewMenu1->setObjectName(QStringLiteral("AdvPreviewMenu1"));
    AdvPreviewMenu1->addItem(CloseAction, kPictures + QStringLiteral("menu-close.svg"), u'C');
    AdvPreviewMenu1->addButton(CloseAction, 75);
    btnLogo->setMenu(AdvPreviewMenu1);
    // Opens on pressed, so the menu appears as the mouse goes down; click(), which the F key tip
    // uses, emits pressed too.
    connect(btnLogo, &QAbstractButton::pressed, this, [this] {
        AdvPreviewMenu1->popUpAt(
            AdvToolBarPager1->mapToGlobal(QPoint(AdvPage1->x(), Ribbon::kCaptionAreaHeight)));
    });
}

// Finds buttons by searching AdvPage1's descendants, so the page must be filled first; a button
// added later gets no tip. Positions are passed as functions, not points, so they can follow later
// layout changes.
void TdlgMain::createKeyTips()
{
    mKeyTips = new KeyTips(*AdvToolBarOfficeStyler1, this);
    // Below the tab's caption, and below a button's picture.
    mKeyTips->add(
        u'W', AdvToolBarPager1,
        [this] {
            const QRect tab = AdvToolBarPager1->tabRect(0);
            return QPoint(tab.center().x(), tab.bottom() - 4);
        },
        [this] { AdvToolBarPager1->activatePage(AdvPage1); });
    // Below the middle of the application button's round face.
    mKeyTips->add(
        u'F', btnLogo, [this] { return QPoint(btnLogo->width() / 2, btnLogo->height() - 12); },
        [this] { btnLogo->click(); });
    for (GlowButton *button : AdvPage1->findChildren<GlowButton *>()) {
        const QString caption = button->text();
        // The character after the first ampersand becomes the tip: "Save &As" has its marker at 5
        // and gives A. A caption with no ampersand, with its first one at the very end, or with a
        // doubled one first gets no tip.
        const qsizetype marker = caption.indexOf(u'&');
        if (marker < 0 || marker + 1 >= caption.size() || caption[marker + 1] == u'&')
            continue;
        mKeyTips->add(
            caption[marker + 1], button,
            [button] { return QPoint(GlowButton::kPictureCentre, button->height() - 14); },
            [button] { button->click(); });
    }
}

void TdlgMain::createHints()
{
    AdvOfficeHint1 = new OfficeHint(*AdvToolBarOfficeStyler1, this);
    // The hints' help line promises F1, wherever the focus is among the window's parts.
    HelpAction->setShortcut(Qt::Key_F1);
    HelpAction->setShortcutContext(Qt::ApplicationShortcut);
    // A shortcut works only once its action belongs to a widget; the application context then lets
    // F1 fire from the program's other windows too.
    addAction(HelpAction);
}
