/*
 * Lays out and paints the ribbon's caption line and tabs, and switches between its pages. Tabs and
 * the tab group have no widgets: tabRect computes each place anew from the margins and captions,
 * and painting, the group's band and mouse presses all rely on it, so they agree without stored
 * geometry. A tab's position is its page's index in mPages. Presses on a tab go through
 * activatePage, which shows the page and reports it. Painting reads the styler's palette each
 * time, while the two caption buttons are handed their colours by applyColours.
 */
#include "Ribbon.h"

#include "FlatButton.h"
#include "RibbonPage.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace {
constexpr int kTabTop = 30;
constexpr qreal kTabRadius = 3;
constexpr int kGroupTop = 2;
} // namespace

Ribbon::Ribbon(const RibbonStyler &styler, QWidget *parent) : QWidget(parent), mStyler(styler)
{
    // The buttons must exist first, since applyColours calls both of them.
    createCaptionButtons();
    applyColours();
    connect(&mStyler, &Styler::changed, this, &Ribbon::applyColours);
}

void Ribbon::createCaptionButtons()
{
    mMinimize = new FlatButton(FlatButton::Glyph::Minimize, this);
    mMinimize->setObjectName(QStringLiteral("btnMinimize"));
    mMinimize->setAccessibleName(QStringLiteral("Minimize"));
    mMinimize->setToolTip(QStringLiteral("Minimize"));
    mClose = new FlatButton(FlatButton::Glyph::Close, this);
    mClose->setObjectName(QStringLiteral("btnClose"));
    mClose->setAccessibleName(QStringLiteral("Close"));
    mClose->setToolTip(QStringLiteral("Close"));
    connect(mMinimize, &QAbstractButton::clicked, this, &Ribbon::minimizeRequested);
    connect(mClose, &QAbstractButton::clicked, this, &Ribbon::closeRequested);
}

void Ribbon::resizeEvent(QResizeEvent *)
{
    // With a 27 pixel line and 20 pixel buttons, top is 3. In a ribbon 800 wide Close stands at x
    // = 773 and Minimize, one button width to its left, at 748.
    const int top = (kCaptionLineHeight - kCaptionButton.height()) / 2;
    mClose->setGeometry(QRect(QPoint(width() - kCaptionButton.width() - 2, top), kCaptionButton));
    mMinimize->setGeometry(mClose->geometry().translated(-kCaptionButton.width(), 0));
}

void Ribbon::applyColours()
{
    const RibbonPalette &palette = mStyler.palette();
    for (FlatButton *button : {mMinimize, mClose})
        button->setColours(palette.captionText, palette.captionButtonHotText,
                           palette.captionButtonHot, palette.captionButtonPressed);
    update();
}

void Ribbon::setTabMargins(const TabMargins &margins)
{
    mMargins = margins;
    update();
}

RibbonPage *Ribbon::addPage(const QString &objectName, const QString &caption, const QRect &place)
{
    auto *page = placed(new RibbonPage(mStyler, caption, this), objectName, place);
    mPages.push_back(page);
    // The first page becomes active without pageActivated being emitted; later pages start hidden.
    if (!mActive)
        mActive = page;
    page->setVisible(page == mActive);
    return page;
}

void Ribbon::activatePage(RibbonPage *page)
{
    for (RibbonPage *each : mPages)
        each->setVisible(each == page);
    // Compared before mActive is overwritten. Assistive technology hears only of real changes, but
    // pageActivated is emitted even when the page was already active.
    const bool changed = mActive != page;
    mActive = page;
    update();
    if (changed) {
        QAccessible::State selected;
        selected.selected = true;
        // Sent to every page, as one loses the selected state and another gains it; mActive is
        // already set, so a state asked for in response is the new one.
        for (RibbonPage *each : mPages) {
            QAccessibleStateChangeEvent event(each, selected);
            QAccessible::updateAccessibility(&event);
        }
    }
    emit pageActivated(page);
}

void Ribbon::setTabGroup(const QString &caption, int first, int last)
{
    mGroupCaption = caption;
    mGroupFirst = first;
    mGroupLast = last;
    update();
}

QRect Ribbon::tabRect(int position) const
{
    // Each turn adds the width of the tab before. With start 50, side margins of 10 and captions
    // 40 and 30 wide, position 1 begins at 50 + 60 = 110 and is 50 wide.
    int left = mMargins.start;
    int tabWidth = 0;
    for (int i = 0; i <= position; ++i) {
        left += tabWidth;
        const QString caption =
            i < int(mPages.size()) ? mPages[std::size_t(i)]->caption() : QString();
        tabWidth = mMargins.left + fontMetrics().horizontalAdvance(caption) + mMargins.right;
    }
    return {left, kTabTop, tabWidth, kCaptionAreaHeight - kTabTop};
}

QRect Ribbon::tabGroupRect() const
{
    // A negative first position means no group; the null rectangle tells titleRect and
    // paintTabGroup so.
    if (mGroupFirst < 0)
        return {};
    const QRect first = tabRect(mGroupFirst);
    const QRect last = tabRect(mGroupLast);
    // QRect's right() is the last pixel inside, hence the + 1: from 110 to 229 is 120 wide.
    return {first.left(), kGroupTop, last.right() - first.left() + 1,
            kCaptionLineHeight - kGroupTop};
}

// Centred in the window, unless the tab group's caption is in the way: then centred
// in the room right of it, as the office suites do.
QRect Ribbon::titleRect() const
{
    const QRect line(0, 0, width(), kCaptionLineHeight);
    const int textWidth = fontMetrics().horizontalAdvance(window()->windowTitle());
    const QRect group = tabGroupRect();
    // At width 800 the centre is 399, so a title 200 wide starts at 299: it stays centred while
    // the group's right edge is at most 294, and from 295 on moves into the room between group and
    // Minimize.
    if (group.isNull() || line.center().x() - textWidth / 2 > group.right() + 4)
        return line;
    return {group.right() + 1, 0, mMinimize->x() - group.right() - 1, kCaptionLineHeight};
}

void Ribbon::paintEvent(QPaintEvent *)
{
    const RibbonPalette &palette = mStyler.palette();
    QPainter painter(this);
    const QRect captionLine(0, 0, width(), kCaptionLineHeight);
    painter.fillRect(captionLine, palette.captionLine.over(captionLine));
    painter.fillRect(QRect(0, kCaptionLineHeight, width(), height() - kCaptionLineHeight),
                     palette.tabStrip);
    // Drawn before the tabs, because its tint reaches down into the strip where their frames and
    // captions go.
    paintTabGroup(painter);
    painter.setPen(palette.captionText);
    painter.drawText(titleRect(), Qt::AlignCenter, window()->windowTitle());
    paintTabs(painter);
}

void Ribbon::paintTabGroup(QPainter &painter) const
{
    const QRect band = tabGroupRect();
    if (band.isNull())
        return;
    const RibbonPalette &palette = mStyler.palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(band).adjusted(0.5, 0.5, -0.5, kTabRadius), kTabRadius,
                           kTabRadius);
    // The outline runs past the band's bottom, so the clip cuts off its lower corners and edge,
    // leaving the band open below.
    painter.setClipRect(band);
    painter.fillPath(outline, palette.tabGroup.over(band));
    painter.setPen(palette.tabGroupBorder);
    painter.drawPath(outline);
    // Lifts the clip, which would otherwise hide the tint painted under the band.
    painter.restore();
    // The group's tint runs on down over its tab positions, fading out.
    const QRect below(band.left(), kCaptionLineHeight, band.width(),
                      kCaptionAreaHeight - kCaptionLineHeight);
    QColor fading = palette.tabGroup.top;
    fading.setAlpha(0);
    painter.fillRect(below, Gradient{palette.tabGroup.top, fading}.over(below));
    painter.setPen(palette.tabGroupText);
    painter.drawText(band, Qt::AlignCenter, mGroupCaption);
}

void Ribbon::paintTabs(QPainter &painter) const
{
    const RibbonPalette &palette = mStyler.palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < mPages.size(); ++i) {
        const QRect tab = tabRect(int(i));
        if (mPages[i] == mActive) {
            // Open at the bottom, so that the tab runs on into its page.
            const QRectF frame = QRectF(tab).adjusted(0.5, 0.5, -0.5, kTabRadius + 1);
            QPainterPath outline;
            outline.addRoundedRect(frame, kTabRadius, kTabRadius);
            painter.save();
            // The clip ends one row below the tab, at y = 54. The frame reaches down to 57 with
            // corners of radius 3, so its sides are still straight where they are cut.
            painter.setClipRect(tab.adjusted(0, 0, 0, 1));
            painter.fillPath(outline, palette.activeTab.over(tab));
            painter.setPen(palette.activeTabBorder);
            painter.drawPath(outline);
            painter.restore();
        }
        painter.setPen(palette.activeTabText);
        painter.drawText(tab, Qt::AlignCenter, mPages[i]->caption());
    }
    painter.restore();
}

void Ribbon::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // Tabs are tried first, as they lie inside the caption area that would otherwise start a
        // window move.
        for (std::size_t i = 0; i < mPages.size(); ++i)
            if (tabRect(int(i)).contains(at)) {
                activatePage(mPages[i]);
                event->accept();
                return;
            }
    }
    // The window has no system caption, so the ribbon's caption area moves it.
    if (event->button() == Qt::LeftButton && at.y() < kCaptionAreaHeight &&
        window()->windowHandle() && window()->windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    // Reached for other buttons, presses below the caption area, or when the platform declines the
    // move.
    QWidget::mousePressEvent(event);
}
