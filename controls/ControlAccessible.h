#pragma once
// The kit's accessibility: each control's interface for assistive technology (role,
// name, text, state, relations), made by one factory that installAccessibility()
// registers with QAccessible. Buttons, labels and the ribbon have interfaces of their
// own (ButtonAccessible, LabelAccessible, RibbonAccessible); the rest are panels.

#include <QAccessibleWidget>

namespace controls {

// Registers the kit's factory; call once the application object exists and before any
// control is asked for its interface. Safe to call more than once.
void installAccessibility();

// A caption as read aloud: each access-key marker '&' dropped, "&&" read as one '&'.
QString withoutAccessKeyMarkers(QString caption);

} // namespace controls

// A painted area or window whose interface is its role and its accessible name (or,
// for a window, its title), with its children as they are.
class PanelAccessible : public QAccessibleWidget {
public:
    PanelAccessible(QWidget *widget, QAccessible::Role role);
};
