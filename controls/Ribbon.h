#pragma once
// The ribbon along the top of the window: its caption line, which shows the window's
// title with its own Minimize and Close buttons and stands in for the system caption
// (dragging it moves the window), the strip that carries the page tabs, a tab group's
// coloured caption, and the pages below it.

#include "Styler.h"

#include <QWidget>
#include <vector>

class FlatButton;
class RibbonPage;

class Ribbon : public QWidget {
    Q_OBJECT
public:
    Ribbon(const RibbonStyler &styler, QWidget *parent);

    // The caption line and tab strip above the pages.
    static constexpr int kCaptionAreaHeight = 53;
    static constexpr int kCaptionLineHeight = 27;
    static constexpr QSize kCaptionButton{25, 20};

    // Tab margins: before the first tab (room for the application button), after the
    // last, and on either side of a tab's caption.
    struct TabMargins {
        int start = 0;
        int end = 0;
        int left = 0;
        int right = 0;
    };
    void setTabMargins(const TabMargins &margins);

    // Adds a page at its place within the ribbon; the first page added is the active one.
    RibbonPage *addPage(const QString &objectName, const QString &caption, const QRect &place);
    RibbonPage *activePage() const { return mActive; }
    // Makes page the active page (the one whose tab shows in front).
    void activatePage(RibbonPage *page);

    // A tab group: caption shown in the caption line over tab positions first to last,
    // whether or not pages stand there.
    void setTabGroup(const QString &caption, int first, int last);
    // The place of the tab at position, in the ribbon's coordinates; a position without
    // a page is as wide as the tab margins alone.
    QRect tabRect(int position) const;
    // The tab group's caption band in the caption line.
    QRect tabGroupRect() const;

    FlatButton *minimizeButton() const { return mMinimize; }
    FlatButton *closeButton() const { return mClose; }

signals:
    void pageActivated(RibbonPage *page);
    // The caption line's buttons were pressed.
    void minimizeRequested();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createCaptionButtons();
    void applyColours();
    void paintTabs(QPainter &painter) const;
    void paintTabGroup(QPainter &painter) const;
    QRect titleRect() const;

    const RibbonStyler &mStyler;
    TabMargins mMargins;
    std::vector<RibbonPage *> mPages;
    RibbonPage *mActive = nullptr;
    QString mGroupCaption;
    int mGroupFirst = -1;
    int mGroupLast = -1;
    FlatButton *mMinimize = nullptr;
    FlatButton *mClose = nullptr;
};
