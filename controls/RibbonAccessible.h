#pragma once
// The ribbon's interfaces. The ribbon is a panel named "Ribbon" holding its caption
// line's buttons, whatever else stands on it, and a page tab list (which has no widget
// of its own) whose page tabs are the ribbon's pages: each named by its tab's caption,
// selected while it is the active page, activated by its press action, and holding the
// page's tool bars.

#include <QAccessibleWidget>

class Ribbon;
class RibbonPage;

class RibbonAccessible : public QAccessibleWidget {
public:
    explicit RibbonAccessible(Ribbon *ribbon);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // The page tab list.
    QAccessibleInterface *tabList() const;

private:
    Ribbon *ribbon() const;
    QList<QWidget *> childWidgets() const;

    QObject *mTabListAnchor;
};

class RibbonPageAccessible : public QAccessibleWidget {
public:
    explicit RibbonPageAccessible(RibbonPage *page);

    QAccessibleInterface *parent() const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    Ribbon *ribbon() const;
    RibbonPage *page() const;
};
