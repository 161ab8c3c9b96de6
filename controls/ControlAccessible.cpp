/*
 * Chooses an accessible interface for a widget by the class name Qt asks about, and holds the
 * caption helpers that those interfaces share. Once installAccessibility() has registered
 * createInterface(), Qt calls it with an object's class name and then those of its base classes
 * until it gets an interface. Classes with no entry of their own, such as FlatButton, are thus
 * served by their base's entry.
 */
#include "ControlAccessible.h"

#include "ButtonAccessible.h"
#include "HotButton.h"
#include "LabelAccessible.h"
#include "Ribbon.h"
#include "RibbonAccessible.h"
#include "RibbonPage.h"

#include <QLabel>

namespace {

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    // The casts below are unchecked: they rely on this test and on the class name matching the
    // object.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Asked for each class from the most derived up, so a subclass's entry comes first.
    if (className == QLatin1String("HotButton"))
        return new ButtonAccessible(static_cast<HotButton *>(widget));
    if (className == QLatin1String("QLabel"))
        return new LabelAccessible(static_cast<QLabel *>(widget));
    if (className == QLatin1String("Ribbon"))
        return new RibbonAccessible(static_cast<Ribbon *>(widget));
    if (className == QLatin1String("RibbonPage"))
        return new RibbonPageAccessible(static_cast<RibbonPage *>(widget));

    static const std::pair<const char *, QAccessible::Role> kPanels[] = {
        {"ToolBar", QAccessible::ToolBar},        {"StatusBar", QAccessible::StatusBar},
        {"FloatingToolBar", QAccessible::Window}, {"ApplicationMenu", QAccessible::PopupMenu},
        {"KeyTip", QAccessible::StaticText},      {"HintWindow", QAccessible::ToolTip},
        {"StyledPanel", QAccessible::Grouping},
    };
    for (const auto &[name, role] : kPanels)
        if (className == QLatin1String(name))
            return new PanelAccessible(widget, role);
    // Null makes Qt go on to the next base class or factory, so unknown widgets keep their
    // standard interface.
    return nullptr;
}

} // namespace

namespace controls {

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(createInterface);
}

namespace {
bool gLabelNamesSayTheirCaption = false;
} // namespace

void setLabelNamesSayTheirCaption(bool on)
{
    // Changes the flag without notifying anyone, so a name already read out stays as it was until
    // it is asked for again.
    gLabelNamesSayTheirCaption = on;
}

bool labelNamesSayTheirCaption()
{
    return gLabelNamesSayTheirCaption;
}

QString withoutAccessKeyMarkers(QString caption)
{
    // After a removal the next character has moved to i, and ++i steps over it. That keeps the
    // second '&' of a pair: "A&&B" becomes "A&B", and "&File" becomes "File".
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i] == u'&')
            caption.remove(i, 1);
    return caption;
}

} // namespace controls

PanelAccessible::PanelAccessible(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}
