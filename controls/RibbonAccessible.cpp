/*
 * Builds the ribbon's accessibility tree: its child widgets, then a tab list under which the pages
 * hang as tabs. The tab list's interface is registered for an anchor object and found again
 * through it. The two directions of the tree must agree: childWidgets leaves the pages out,
 * RibbonPageAccessible::parent places them under the tab list, and child and indexOfChild count in
 * the same order. If one changes alone, a client walking up and down the tree arrives at different
 * places.
 */
#include "RibbonAccessible.h"

#include "Ribbon.h"
#include "RibbonPage.h"

#include <QPointer>

namespace {

// The page tab list. No widget stands for it; a plain object of the ribbon's does, so
// that the accessibility cache removes the interface with the ribbon.
class TabListAccessible : public QAccessibleInterface {
public:
    TabListAccessible(Ribbon *ribbon, QObject *anchor) : mRibbon(ribbon), mAnchor(anchor) {}

    bool isValid() const override { return !mRibbon.isNull(); }
    QObject *object() const override { return mAnchor; }
    QWindow *window() const override
    {
        // The anchor is no widget and has no window, so the ribbon's interface is asked for it.
        QAccessibleInterface *owner = parent();
        return owner ? owner->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return mRibbon ? QAccessible::queryAccessibleInterface(mRibbon) : nullptr;
    }
    int childCount() const override { return mRibbon ? int(mRibbon->pages().size()) : 0; }
    QAccessibleInterface *child(int index) const override
    {
        if (!mRibbon || index < 0 || index >= childCount())
            return nullptr;
        return QAccessible::queryAccessibleInterface(mRibbon->pages()[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!mRibbon || !child)
            return -1;
        const auto &pages = mRibbon->pages();
        // Interfaces are matched by the object behind them, as each page's index here is also its
        // tab position.
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (child->object() == pages[i])
                return int(i);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point comes in screen coordinates and tabRect works in the ribbon's. A page is found
        // by its tab, not by the area it covers below.
        for (int i = 0; i < childCount(); ++i)
            if (mRibbon->tabRect(i).contains(mRibbon->mapFromGlobal(QPoint(x, y))))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!mRibbon || mRibbon->pages().empty())
            return {};
        // Tabs stand side by side, so the first and last together span them all. Without pages the
        // last position would be -1, hence the early return.
        const QRect tabs =
            mRibbon->tabRect(0).united(mRibbon->tabRect(int(mRibbon->pages().size()) - 1));
        return {mRibbon->mapToGlobal(tabs.topLeft()), tabs.size()};
    }
    QAccessible::Role role() const override { return QAccessible::PageTabList; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !mRibbon || !mRibbon->isVisible();
        return state;
    }

private:
    // Turns null when the ribbon is destroyed, after which isValid() is false and the child count
    // is 0.
    QPointer<Ribbon> mRibbon;
    QObject *mAnchor;
};

} // namespace

RibbonAccessible::RibbonAccessible(Ribbon *ribbon)
    : QAccessibleWidget(ribbon, QAccessible::Grouping), mTabListAnchor(new QObject(ribbon))
{
    // Named, as Qt's UI Automation bridge makes a control's automation ID of the object
    // names from the window down: the pages' and tool bars' read "Tabs" here, not a class.
    mTabListAnchor->setObjectName(QStringLiteral("Tabs"));
    // Qt's accessibility cache takes ownership of the interface, so nothing here deletes it.
    QAccessible::registerAccessibleInterface(new TabListAccessible(ribbon, mTabListAnchor));
}

Ribbon *RibbonAccessible::ribbon() const
{
    return static_cast<Ribbon *>(widget());
}

QString RibbonAccessible::text(QAccessible::Text t) const
{
    // A name set on the widget wins over this default.
    if (t == QAccessible::Name && ribbon()->accessibleName().isEmpty())
        return QStringLiteral("Ribbon");
    return QAccessibleWidget::text(t);
}

QAccessibleInterface *RibbonAccessible::tabList() const
{
    return QAccessible::queryAccessibleInterface(mTabListAnchor);
}

// The ribbon's own children in order, the pages left out: they sit in the tab list.
QList<QWidget *> RibbonAccessible::childWidgets() const
{
    QList<QWidget *> widgets;
    for (QObject *object : ribbon()->children()) {
        auto *widget = qobject_cast<QWidget *>(object);
        // The first test drops plain objects such as the tab list's anchor; the second drops
        // windows that merely have the ribbon as parent.
        if (widget && !widget->isWindow() && !qobject_cast<RibbonPage *>(widget))
            widgets << widget;
    }
    return widgets;
}

int RibbonAccessible::childCount() const
{
    return int(childWidgets().size()) + 1;
}

QAccessibleInterface *RibbonAccessible::child(int index) const
{
    const QList<QWidget *> widgets = childWidgets();
    // With two widgets, 0 and 1 are theirs, 2 is the tab list, and other indexes give null.
    if (index >= 0 && index < widgets.size())
        return QAccessible::queryAccessibleInterface(widgets[index]);
    return index == widgets.size() ? tabList() : nullptr;
}

int RibbonAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // Tested first, because the anchor is not a widget: the cast below would give null and the
    // search -1. A page also gives -1, as it is not a direct child here.
    if (child == tabList())
        return int(childWidgets().size());
    return int(childWidgets().indexOf(qobject_cast<QWidget *>(child->object())));
}

RibbonPageAccessible::RibbonPageAccessible(RibbonPage *page)
    : QAccessibleWidget(page, QAccessible::PageTab)
{
}

RibbonPage *RibbonPageAccessible::page() const
{
    return static_cast<RibbonPage *>(widget());
}

Ribbon *RibbonPageAccessible::ribbon() const
{
    return qobject_cast<Ribbon *>(page()->parentWidget());
}

QAccessibleInterface *RibbonPageAccessible::parent() const
{
    // Without this the default parent would be the ribbon, which does not list pages among its
    // children. The cast fails if the ribbon has another kind of interface or none, and the
    // default then applies.
    if (auto *owner =
            dynamic_cast<RibbonAccessible *>(QAccessible::queryAccessibleInterface(ribbon())))
        return owner->tabList();
    return QAccessibleWidget::parent();
}

QAccessible::State RibbonPageAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = ribbon() && ribbon()->activePage() == page();
    // The page's tab shows whichever page is active.
    state.invisible = false;
    return state;
}

QStringList RibbonPageAccessible::actionNames() const
{
    return {pressAction()};
}

void RibbonPageAccessible::doAction(const QString &actionName)
{
    // Does what a click on the tab does, signal included; other action names are ignored.
    if (actionName == pressAction() && ribbon())
        ribbon()->activatePage(page());
}
