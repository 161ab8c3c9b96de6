// The window as assistive technology reads it (roles, names, texts, states, relations
// of the controls' interfaces; their announcements need the accessibility bus, and
// the whole-program test hears them) and as the keyboard works it (the
// focus drawn once the keyboard moves it, Enter and Space, the application menu).

#include "Application.h"
#include "ApplicationButton.h"
#include "ApplicationMenu.h"
#include "DetailsBox.h"
#include "FakeSnapshot.h"
#include "FlatButton.h"
#include "GlowButton.h"
#include "MenuItem.h"
#include "ProcessListBox.h"
#include "QuietExit.h"
#include "TdlgMain.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

namespace {
using Role = QAccessible::Role;

QAccessibleInterface *interfaceOf(QObject *object)
{
    // Qt keeps one interface per object and owns it, so callers compare these pointers directly
    // and delete nothing.
    return QAccessible::queryAccessibleInterface(object);
}

// Looks for to among the pairs from reports. The kind has to equal relation exactly, so an entry
// that combines several relation flags does not count.
bool related(QAccessibleInterface *from, QAccessibleInterface *to, QAccessible::Relation relation)
{
    for (const auto &[other, kind] : from->relations(relation))
        if (other == to && kind == relation)
            return true;
    return false;
}
} // namespace

// Each test gets a window of its own from init(), fed by the one mSnapshot that the tests share.
// What a test changes in mSnapshot therefore outlives its window and must be put back. mWindow is
// declared after mSnapshot, so it is destroyed first.
class AccessTest : public QObject {
    Q_OBJECT

    FakeSnapshot mSnapshot;
    std::unique_ptr<TdlgMain> mWindow;

    // Finds a control of the window by object name and type. A miss ends the whole test program
    // through qFatal, which is why callers use the result without a null check.
    template <class T = QWidget> T *child(const char *name) const
    {
        auto *found = mWindow->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    ProcessListBox *list() const { return child<ProcessListBox>("ListBox1"); }
    void selectRow(int row) { list()->setCurrentIndex(list()->model()->index(row, 0)); }
    ApplicationButton *orb() const { return child<ApplicationButton>("btnLogo"); }
    ApplicationMenu *menu() const { return child<ApplicationMenu>("AdvPreviewMenu1"); }

    // Every interface below iface, depth first; fails the test where a child does not
    // name its parent back or is not found at its own index.
    void collect(QAccessibleInterface *iface, QList<QAccessibleInterface *> &all)
    {
        // A parent goes in before its children. A failed check returns from this call only: the
        // failure is recorded and that branch is cut short, while the callers further up go on
        // with what was gathered.
        all << iface;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *kid = iface->child(i);
            QVERIFY2(kid, qPrintable(iface->text(QAccessible::Name)));
            QCOMPARE(kid->parent(), iface);
            QCOMPARE(iface->indexOfChild(kid), i);
            collect(kid, all);
        }
    }
    // Gives the first match in depth-first order, so an outer element wins over a nested one with
    // the same role and name, or nullptr when there is none. The tree is collected anew on each
    // call, which also repeats the parent and index checks of collect().
    QAccessibleInterface *find(Role role, const QString &name)
    {
        QList<QAccessibleInterface *> all;
        collect(interfaceOf(mWindow.get()), all);
        for (QAccessibleInterface *iface : all)
            if (iface->role() == role && iface->text(QAccessible::Name) == name)
                return iface;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        zembrot::prepareApplication(*qApp);
        // Two processes, so that selecting row 1 is told apart from selecting row 0: the tests
        // expect bash in row 0 and the process numbered 20 in row 1.
        mSnapshot.processes = {{"bash", 10, 1, 1, 20, 0}, {"Xorg", 20, 1, 4, -5, 0x80400100}};
    }
    void init()
    {
        WindowCalls calls;
        calls.toolHelp = mSnapshot.calls();
        // This and showMessage are stubs, so a button pressed in a test can neither open anything
        // outside the window nor wait for an answer to a message.
        calls.shellOpen = [](const QString &, INT) { return std::intptr_t{33}; };
        calls.showMessage = [](QWidget *, const QString &) {};
        mWindow = std::make_unique<TdlgMain>(std::move(calls));
        mWindow->show();
        mWindow->activateWindow();
        // The focus tests depend on this: QApplication::focusWidget() is null while no window of
        // the program is active.
        QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
    }
    void cleanup() { mWindow.reset(); }

    void controlsReadAsTheirRoles_data()
    {
        // A null parentName, written QString(), means that the parent is not checked. Any other
        // value has to equal the parent's name.
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentName");
        QTest::newRow("frame") << int(QAccessible::Window) << "Zembrot" << QString();
        QTest::newRow("page tab") << int(QAccessible::PageTab) << "Actions" << QString();
        QTest::newRow("first tool bar")
            << int(QAccessible::ToolBar) << "Select a Process then Choose an Action"
            << "Actions";
        QTest::newRow("second tool bar") << int(QAccessible::ToolBar) << "Information"
                                         << "Actions";
        QTest::newRow("status bar") << int(QAccessible::StatusBar) << "Status bar" << QString();
        QTest::newRow("status panel 0")
            << int(QAccessible::StaticText) << "Version 2.0.1 - Jan 2010"
            << "Status bar";
        QTest::newRow("button, by caption") << int(QAccessible::Button) << "Refresh List"
                                            << "Select a Process then Choose an Action";
        // The name has to be the bare word, without the mark that gives the button its access key;
        // the key itself is read as the Accelerator text in ribbonTabsAndButtonsStates().
        QTest::newRow("button, access key dropped") << int(QAccessible::Button) << "Internet"
                                                    << "Information";
        QTest::newRow("caption button") << int(QAccessible::Button) << "Minimize"
                                        << "Ribbon";
        QTest::newRow("application button") << int(QAccessible::ButtonMenu) << "Application menu"
                                            << "Ribbon";
        QTest::newRow("caption label") << int(QAccessible::StaticText) << "Base Priority"
                                       << "Selected Process Information";
    }
    void controlsReadAsTheirRoles()
    {
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QAccessibleInterface *iface = find(Role(role), name);
        QVERIFY(iface);
        if (!parentName.isNull())
            QCOMPARE(iface->parent()->text(QAccessible::Name), parentName);
        // Not every element offers a text interface. Where one does, its whole text, asked for as
        // 0 to -1, must say the same as the name.
        if (iface->textInterface())
            QCOMPARE(iface->textInterface()->text(0, -1), name);
    }

    void ribbonTabsAndButtonsStates()
    {
        QAccessibleInterface *tab = find(QAccessible::PageTab, "Actions");
        QVERIFY(tab);
        QCOMPARE(tab->parent()->role(), QAccessible::PageTabList);
        QVERIFY(tab->state().selected);
        QVERIFY(tab->state().selectable);

        QAccessibleInterface *kill = interfaceOf(child("gbtnKillProcess"));
        QCOMPARE(kill->text(QAccessible::Name), QStringLiteral("Kill Process"));
        QCOMPARE(kill->text(QAccessible::Description),
                 QStringLiteral("Hard Kill the selected process"));
        // The state is read live from the same interface: disabled while no row is selected,
        // enabled as soon as one is.
        QVERIFY(kill->state().disabled);
        selectRow(0);
        QVERIFY(!kill->state().disabled);
        // The expected text goes through QKeySequence because the native spelling of a shortcut
        // differs between platforms.
        QCOMPARE(interfaceOf(child("gbtnInternet"))->text(QAccessible::Accelerator),
                 QKeySequence(QStringLiteral("Alt+I")).toString(QKeySequence::NativeText));
    }

    void valueLabelsReadTheirValuesTiedToTheirCaptions()
    {
        selectRow(1);
        const auto values = child<DetailsBox>("mxContainer2")->values();
        // Makes sure that the details show the selected process before the labels are compared
        // with them; otherwise the loop could pass on the texts shown without a selection.
        QCOMPARE(values[2], QStringLiteral("20"));
        // In the order of values(): index 2, TheProcID, goes with values[2]. The loop runs over
        // values, so it must not grow beyond these eight names.
        const char *const valueNames[] = {"TheFlags", "Thecount",   "TheProcID", "TheHeapId",
                                          "TheModID", "TheThreads", "Theparent", "ThePrio"};
        for (std::size_t i = 0; i < values.size(); ++i) {
            auto *value = child<QLabel>(valueNames[i]);
            QAccessibleInterface *iface = interfaceOf(value);
            // The caption is found by its position among the labels of the value's parent: 1 + 2 *
            // i gives 1 for TheFlags, 5 for TheProcID (i = 2) and 15 for ThePrio (i = 7). Adding a
            // label there or creating them in another order shifts these positions.
            QAccessibleInterface *caption =
                interfaceOf(value->parentWidget()->findChildren<QLabel *>().at(int(1 + 2 * i)));
            QCOMPARE(iface->role(), QAccessible::StaticText);
#if defined(_WIN32)
            // Windows' bridge passes no relation on: there the name says the caption too.
            QCOMPARE(iface->text(QAccessible::Name),
                     caption->text(QAccessible::Name) + QStringLiteral(": ") + values[i]);
#else
            QCOMPARE(iface->text(QAccessible::Name), values[i]);
#endif
            QCOMPARE(iface->textInterface()->text(0, -1), values[i]);
            QCOMPARE(iface->textInterface()->characterCount(), values[i].size());
            // The tie is checked from both ends: the value names the caption as its Label, and the
            // caption names the value as what it has Labelled.
            QVERIFY2(related(iface, caption, QAccessible::Label), valueNames[i]);
            QVERIFY2(related(caption, iface, QAccessible::Labelled), valueNames[i]);
            // Catches a position that hit a value label instead of a caption.
            QVERIFY(caption->text(QAccessible::Name) != values[i]);
        }
    }

    // A reader reads a control's help after its name, and offers its access key: help
    // says what the name does not, and only a control with an access key has one.
    void helpAndAccessKeysSayOnlyWhatIsThere()
    {
        QList<QAccessibleInterface *> all;
        collect(interfaceOf(mWindow.get()), all);
        for (QAccessibleInterface *iface : all) {
            const QString name = iface->text(QAccessible::Name);
            const QString help = iface->text(QAccessible::Help);
            QVERIFY2(help.isEmpty() || help != name, qPrintable(name));
            // The Internet button is the one control exempt here; an accelerator reported by any
            // other element fails the test under that element's name.
            if (iface->object() != child("gbtnInternet"))
                QVERIFY2(iface->text(QAccessible::Accelerator).isEmpty(), qPrintable(name));
        }
        QCOMPARE(interfaceOf(child("gbtnKillProcess"))->text(QAccessible::Help),
                 QStringLiteral("Hard Kill the selected process"));
        QVERIFY(!interfaceOf(list())->text(QAccessible::Help).isEmpty());
    }

    void processRowsReadAsListItems()
    {
        QAccessibleInterface *rows = interfaceOf(list());
        QCOMPARE(rows->role(), QAccessible::List);
        QCOMPARE(rows->childCount(), 2);
        QCOMPARE(rows->child(0)->text(QAccessible::Name), QStringLiteral("bash"));
        QCOMPARE(rows->child(1)->role(), QAccessible::ListItem);
        QVERIFY(!rows->child(1)->state().selected);

        // Selected through the Table interface, as a reader selects: the details follow.
        QVERIFY(rows->tableInterface()->selectRow(1));
        QCOMPARE(list()->selectedRow(), 1);
        QVERIFY(rows->child(1)->state().selected);
        QCOMPARE(rows->tableInterface()->selectedRows(), QList<int>{1});
        QCOMPARE(child<DetailsBox>("mxContainer2")->values()[2], QStringLiteral("20"));
        // Focus on the list must be reported on its selected row as well, since a reader follows
        // the focused item and not just the list around it.
        list()->setFocus(Qt::TabFocusReason);
        QVERIFY(rows->child(1)->state().focused);
        QVERIFY(!rows->child(0)->state().focused);
        QCOMPARE(rows->focusChild(), rows->child(1));

        // A refresh renumbers the rows: the items read afterwards are the new rows.
        mSnapshot.processes.push_back({"avahi", 30, 1, 1, 20, 0});
        // A failed QCOMPARE returns from the test at once. The guard takes the third process out
        // even then, so that later tests start with two again.
        const auto restore = qScopeGuard([this] { mSnapshot.processes.pop_back(); });
        mWindow->RefreshProcessList();
        QCOMPARE(rows->childCount(), 3);
        // The process added last is expected in row 0, so the old row numbers no longer name the
        // same processes. Children are fetched again by index after the refresh instead of being
        // kept from before it.
        QCOMPARE(rows->child(0)->text(QAccessible::Name), QStringLiteral("avahi"));
        // Row 1 was the selected one before the refresh; the selection must not stick to that
        // number.
        QVERIFY(!rows->child(1)->state().selected);
    }

    void tabDrawsTheFocusAndTheMouseHidesIt()
    {
        // Without a selected row the Kill button is disabled, and Tab would pass over it, the
        // first stop in the order below.
        selectRow(0);
        list()->setFocus(Qt::MouseFocusReason);
        const char *const order[] = {"gbtnKillProcess", "gbtnRefreshList", "AdvGlowButton4",
                                     "gbtnHelp", "gbtnInternet"};
        for (const char *name : order) {
            auto *button = child<GlowButton>(name);
            // Taken before Tab moves the focus here, so the comparison after the key press shows
            // whether the focus is drawn.
            const QImage unfocused = button->grab().toImage();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), button);
            QVERIFY2(button->grab().toImage() != unfocused, name);
        }
        // Back with Shift+Tab, and then the mouse: focus given by a click is not drawn.
        auto *help = child<GlowButton>("gbtnHelp");
        // The loop left the focus on gbtnInternet, so the Help button is unfocused now and one
        // Shift+Tab away.
        const QImage helpUnfocused = help->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), help);
        QVERIFY(help->grab().toImage() != helpUnfocused);
        auto *refresh = child<GlowButton>("gbtnRefreshList");
        const QImage refreshUnfocused = refresh->grab().toImage();
        QTest::mouseClick(refresh, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), refresh);
        // The button has the focus but must look exactly as it did without it. Only the reason for
        // the focus differs from the Tab case.
        QCOMPARE(refresh->grab().toImage(), refreshUnfocused);
    }

    void enterAndSpacePressTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        // Qt::Key_Enter is the key on the numeric keypad and Qt::Key_Return the main one; a
        // handler for one does not cover the other.
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterAndSpacePressTheFocusedButton()
    {
        QFETCH(int, key);
        auto *refresh = child<GlowButton>("gbtnRefreshList");
        refresh->setFocus(Qt::TabFocusReason);
        // The counter runs on across tests, so only the difference counts. Exactly one more
        // snapshot means that the key pressed the button once, neither missed nor doubled.
        const int before = mSnapshot.snapshotsTaken;
        QTest::keyClick(refresh, Qt::Key(key));
        QCOMPARE(mSnapshot.snapshotsTaken, before + 1);
    }

    void applicationButtonLooksNormalWhenItsMenuCloses_data()
    {
        QTest::addColumn<QString>("way");
        for (const char *way : {"Escape", "click outside", "the button again"})
            QTest::newRow(way) << way;
    }
    void applicationButtonLooksNormalWhenItsMenuCloses()
    {
        QFETCH(QString, way);
        const QImage normal = orb()->grab().toImage();
        // The clicks go to the native window at this point rather than straight to the button, so
        // Qt itself chooses the receiver, as it does for a real mouse while a menu is open.
        const QPoint orbCentre = orb()->mapTo(mWindow.get(), orb()->rect().center());
        QTest::mouseClick(mWindow->windowHandle(), Qt::LeftButton, {}, orbCentre);
        QTRY_VERIFY(menu()->isVisible());
        QVERIFY(interfaceOf(orb())->state().expanded);
        // The third way clicks the same point that opened the menu: that click has to close the
        // menu and not open it again.
        if (way == "Escape")
            QTest::keyClick(menu(), Qt::Key_Escape);
        else if (way == "click outside")
            QTest::mouseClick(mWindow->windowHandle(), Qt::LeftButton, {}, QPoint(400, 400));
        else
            QTest::mouseClick(mWindow->windowHandle(), Qt::LeftButton, {}, orbCentre);
        QVERIFY(!menu()->isVisible());
        QVERIFY(!orb()->isDown());
        QVERIFY(!interfaceOf(orb())->state().pressed);
        QVERIFY(!interfaceOf(orb())->state().expanded);
        // The pointer is moved off the button first, since a hover highlight would make the
        // picture differ from the one taken before the first click.
        QTest::mouseMove(mWindow.get(), QPoint(400, 400));
        QCOMPARE(orb()->grab().toImage(), normal);
    }

    void keyboardWorksTheApplicationMenu()
    {
        list()->setFocus(Qt::TabFocusReason);
        // Alt is pressed and released on its own before F follows, so this tests the key sequence
        // and not Alt held together with F.
        QTest::keyClick(list(), Qt::Key_Alt);
        QTest::keyClick(list(), Qt::Key_F);
        QTRY_VERIFY(menu()->isVisible());
        auto *item = menu()->findChild<MenuItem *>();
        auto *button = menu()->findChild<FlatButton *>();
        // The menu opens with the focus on its item, so the arrow keys work at once: Down goes to
        // the button and Up comes back.
        QCOMPARE(QApplication::focusWidget(), item);
        QTest::keyClick(item, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), item);
        QTest::keyClick(item, Qt::Key_Escape);
        QVERIFY(!menu()->isVisible());
        // Closing the menu has to hand the focus back to the list, which had it before Alt. The
        // check retries because the focus may return only after further events are handled.
        QTRY_COMPARE(QApplication::focusWidget(), list());
        QVERIFY(!orb()->isDown());
    }
};

ZEMBROT_QTEST_MAIN(AccessTest)
#include "test_access.moc"
