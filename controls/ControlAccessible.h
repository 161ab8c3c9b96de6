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

// Where the platform's accessibility bridge passes no labelled-by relation on (Qt's UI
// Automation bridge on Windows reads none), a label that a caption labels is named by
// both, "Process ID: 1234" (the caption alone while it shows nothing), so that a reader
// does not read a bare value; its text stays what it shows. Off by default: the
// relation ties them.
void setLabelNamesSayTheirCaption(bool on);
bool labelNamesSayTheirCaption();

// A caption as read aloud: each access-key marker '&' dropped, "&&" read as one '&'.
QString withoutAccessKeyMarkers(QString caption);

} // namespace controls

// A painted area or window whose interface is its role and its accessible name (or,
// for a window, its title), with its children as they are.
class PanelAccessible : public QAccessibleWidget {
public:
    PanelAccessible(QWidget *widget, QAccessible::Role role);
};
