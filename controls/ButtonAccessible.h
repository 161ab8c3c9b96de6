#pragma once
// The interface of the kit's painted buttons (glow, flat and menu buttons, menu items,
// the application button): a push button, menu item or menu button named by its
// caption without its access-key marker (or its accessible name), described by its
// hint, pressed by the press action, and reporting itself pressed only while held down.

#include <QAccessibleWidget>

class HotButton;

class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(HotButton *button);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    HotButton *button() const;
};
