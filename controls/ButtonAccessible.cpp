/*
 * Answers assistive technology's questions about a HotButton by reading the live widget at each
 * call, so nothing here needs updating when the button changes. Texts build on one another: the
 * help derives from the description and the name, and the key binding from the accelerator. The
 * press action goes through click(), so it has the effects of a real click. Subclasses of
 * HotButton share this class, and role() and state() tell them apart by qobject_cast.
 */
#include "ButtonAccessible.h"

#include "ApplicationButton.h"
#include "ControlAccessible.h"
#include "HotButton.h"
#include "MenuItem.h"

#include <QKeySequence>

namespace {

// The letter after the single '&' of a caption; none for "&&" or no marker.
QChar accessKey(const QString &caption)
{
    // Stops one short of the end, so a lone '&' in last place marks nothing.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1];
        // Skips the second half of "&&", which would otherwise be taken for a marker: "Save &&
        // &Quit" gives Q, not a space.
        ++i;
    }
    return {};
}

} // namespace

ButtonAccessible::ButtonAccessible(HotButton *button)
    : QAccessibleWidget(button, QAccessible::Button)
{
    addControllingSignal(QStringLiteral("clicked(bool)"));
}

// The cast holds because the constructor accepts nothing but a HotButton.
HotButton *ButtonAccessible::button() const
{
    return static_cast<HotButton *>(widget());
}

QAccessible::Role ButtonAccessible::role() const
{
    if (qobject_cast<MenuItem *>(button()))
        return QAccessible::MenuItem;
    if (qobject_cast<ApplicationButton *>(button()))
        return QAccessible::ButtonMenu;
    return QAccessible::Button;
}

QString ButtonAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return button()->accessibleName().isEmpty()
                   ? controls::withoutAccessKeyMarkers(button()->text())
                   : button()->accessibleName();
    case QAccessible::Description:
        return button()->accessibleDescription().isEmpty() ? button()->toolTip()
                                                           : button()->accessibleDescription();
    case QAccessible::Help: {
        // Windows' screen readers read a control's help text, where Qt's UI Automation
        // bridge puts the help, not the description: the hint, where it says more than
        // the name.
        const QString hint = text(QAccessible::Description);
        // A hint equal to the name gives no help, so that it is not read twice. With no accessible
        // description the hint is the tool tip.
        return hint != text(QAccessible::Name) ? hint : QString();
    }
    case QAccessible::Accelerator: {
        // Read from the caption even where an accessible name replaces it as the name, since the
        // caption holds the marker: "&Find" gives Alt+F.
        const QChar key = accessKey(button()->text());
        return key.isNull() ? QString()
                            : QKeySequence(QStringLiteral("Alt+") + key.toUpper())
                                  .toString(QKeySequence::NativeText);
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isDown();
    state.hotTracked = button()->isHot();
    // Only the application button opens a menu, so the popup and expansion flags stay unset for
    // the others.
    if (auto *orb = qobject_cast<ApplicationButton *>(button())) {
        state.hasPopup = true;
        state.expandable = true;
        state.expanded = orb->isMenuOpen();
    }
    return state;
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names;
    if (button()->isEnabled())
        names << pressAction();
    return names + QAccessibleWidget::actionNames();
}

void ButtonAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction()) {
        // Enabled is checked again here, as the button may have been disabled since the actions
        // were listed. click() emits pressed() as well as clicked(), so the application button,
        // which is listened to through pressed(), responds too.
        if (button()->isEnabled())
            button()->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList ButtonAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction() && !text(QAccessible::Accelerator).isEmpty())
        return {text(QAccessible::Accelerator)};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
