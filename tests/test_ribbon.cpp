// The ribbon in process: the ways of closing and minimising, the application menu,
// floating tool bars, key tips, the office-style hints and the stylers.

#include "Application.h"
#include "ApplicationButton.h"
#include "ApplicationMenu.h"
#include "FakeSnapshot.h"
#include "FlatButton.h"
#include "FloatingToolBar.h"
#include "GlowButton.h"
#include "HintWindow.h"
#include "KeyTip.h"
#include "KeyTips.h"
#include "MenuItem.h"
#include "OfficeHint.h"
#include "ProcessListBox.h"
#include "QuietExit.h"
#include "Ribbon.h"
#include "RibbonPage.h"
#include "SvgPicture.h"
#include "TdlgMain.h"
#include "ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Drives a real TdlgMain with synthetic mouse, key and help events, while fake calls stand in for
// the process list, the shell and message boxes. Qt Test runs initTestCase once, then init, the
// test and cleanup for each row of a test's _data table, so a row starts with a fresh window. The
// tests reach controls by object name through child() and judge by widget state, signals and the
// two records the fakes leave: the launched targets and the snapshot count. Helpers send drags
// straight to widgets, and the widget that takes the events changes once a tool bar floats.
class RibbonTest : public QObject {
    Q_OBJECT

    FakeSnapshot mSnapshot;
    // Targets the window asked the shell to open, in order. init empties it, so a test can compare
    // its size with the launches it expects.
    QStringList mLaunches;
    // Declared after the snapshot and the launch list, so it is destroyed before them: the calls
    // handed to the window refer to both.
    std::unique_ptr<TdlgMain> mWindow;

    // Also called in mid-test to replace the window. The new one is built before the assignment
    // deletes the old, so both exist for a moment. A failed QVERIFY in here leaves this helper
    // alone; the caller still goes on.
    void openWindow()
    {
        WindowCalls calls;
        calls.toolHelp = mSnapshot.calls();
        calls.shellOpen = [this](const QString &target, INT) {
            mLaunches << target;
            // ShellExecute reports success by a value above 32, so 33 tells the window that the
            // launch worked.
            return std::intptr_t{33};
        };
        // Messages are dropped, so no box can wait for an answer and stall the run.
        calls.showMessage = [](QWidget *, const QString &) {};
        mWindow = std::make_unique<TdlgMain>(std::move(calls));
        mWindow->show();
        mWindow->activateWindow();
        // QApplication::focusWidget() is null while no window is active, and the keyboard row of
        // everyCloseEndsTheProgram depends on it.
        QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
    }
    // Searches the window's whole object tree, which still includes the buttons of a floated tool
    // bar. A missing name or a wrong type ends the process through qFatal: QVERIFY returns without
    // a value, so it cannot be used in a function that returns one, and callers use the pointer
    // unchecked.
    template <class T = QWidget> T *child(const char *name) const
    {
        auto *found = mWindow->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    Ribbon *ribbon() const { return child<Ribbon>("AdvToolBarPager1"); }
    ToolBar *actions() const { return child<ToolBar>("AdvToolBar1"); }
    // Returns null if the click opened no popup, or one of another type, so callers check the
    // result before using it.
    ApplicationMenu *openMenu() const
    {
        auto *logo = child<ApplicationButton>("btnLogo");
        QTest::mouseClick(logo, Qt::LeftButton, {}, logo->rect().center());
        return qobject_cast<ApplicationMenu *>(QApplication::activePopupWidget());
    }
    // Delivers the event directly to the given widget, so the caller decides who receives it and
    // no real pointer moves. The local position is derived from the global one. held is the button
    // state after the event, which is why a release passes Qt::NoButton.
    void sendMouse(QWidget *to, QEvent::Type type, QPoint globalPos, Qt::MouseButtons held)
    {
        QMouseEvent event(type, to->mapFromGlobal(globalPos), globalPos, Qt::LeftButton, held, {});
        QApplication::sendEvent(to, &event);
    }
    // Drags the tool bar's caption band off the page and lets go below the window.
    FloatingToolBar *floatByDragging(ToolBar *toolBar)
    {
        // Both points are fixed in screen coordinates before the press, since the tool bar changes
        // its parent during the drag.
        const QPoint band = toolBar->mapToGlobal(toolBar->captionBand().center());
        const QPoint away = mWindow->mapToGlobal(QPoint(200, 400));
        sendMouse(toolBar, QEvent::MouseButtonPress, band, Qt::LeftButton);
        sendMouse(toolBar, QEvent::MouseMove, away, Qt::LeftButton);
        // The move alone must create the floating window. From then on the drag belongs to that
        // window, so the release goes there and not to the tool bar. If nothing floated, no
        // release is sent and the caller gets null.
        FloatingToolBar *floating = toolBar->floatingWindow();
        if (floating)
            sendMouse(floating, QEvent::MouseButtonRelease, away, Qt::NoButton);
        return floating;
    }

private slots:
    void initTestCase()
    {
        zembrot::prepareApplication(*qApp);
        // Lets QSignalSpy store the page pointer that Ribbon::pageActivated carries; the key tip
        // test reads it back from a QVariant.
        qRegisterMetaType<RibbonPage *>();
        mSnapshot.processes = {{"bash", 10, 1, 1, 20, 0}, {"Xorg", 20, 1, 4, -5, 0}};
    }
    void init()
    {
        mLaunches.clear();
        // Reset before the window opens, so snapshots taken while it opens are counted as well.
        mSnapshot.snapshotsTaken = 0;
        openWindow();
    }
    // Runs after a failed test too, so a menu or floating tool bar left open goes with its window
    // and does not reach the next row.
    void cleanup() { mWindow.reset(); }

    // A button's hint is titled with its caption as it reads.
    void captionsReadWithoutAccessKeyMarkers_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("reads");
        QTest::newRow("marked letter") << "&Refresh List"
                                       << "Refresh List";
        QTest::newRow("ampersand") << "Tom && Jerry"
                                   << "Tom & Jerry";
        // Read from the left: the first two ampersands make one literal ampersand, the third marks
        // the x and vanishes, which leaves "&x".
        QTest::newRow("ampersand, then a marked letter") << "&&&x"
                                                         << "&x";
        // The last ampersand has no letter to mark and no second ampersand to pair with, so it is
        // dropped.
        QTest::newRow("marker at the end") << "Close&"
                                           << "Close";
        QTest::newRow("none") << "Help"
                              << "Help";
    }
    // The same result is asked for twice: from the text function itself and from the hint title of
    // a button with that caption.
    void captionsReadWithoutAccessKeyMarkers()
    {
        QFETCH(QString, caption);
        QFETCH(QString, reads);
        QCOMPARE(withoutMnemonics(caption), reads);
        QPushButton button(caption);
        QCOMPARE(hintTitle(&button), reads);
    }

    // Every way of closing ends the application's event loop as the program runs it.
    void everyCloseEndsTheProgram_data()
    {
        QTest::addColumn<QString>("way");
        for (const char *way :
             {"caption Close", "command Close", "menu item", "menu button", "menu key C",
              "menu from the keyboard, Enter", "floating command Close"})
            QTest::newRow(way) << way;
    }
    void everyCloseEndsTheProgram()
    {
        QFETCH(QString, way);
        // Queued before exec() and run once the loop has started, because a quit requested earlier
        // would not end a loop that is yet to begin. Capturing by reference is sound as exec()
        // keeps this function's locals alive. A failed QVERIFY inside leaves just the lambda; the
        // loop then runs on until the timer below ends it.
        QTimer::singleShot(0, this, [&] {
            if (way == "caption Close") {
                QTest::mouseClick(ribbon()->closeButton(), Qt::LeftButton);
            } else if (way == "command Close") {
                QTest::mouseClick(child<GlowButton>("AdvGlowButton4"), Qt::LeftButton);
            } else if (way == "menu from the keyboard, Enter") {
                // Alt brings up the key tips and F opens the menu. The menu must have put the
                // focus on its item by then, since Return is sent to whatever has the focus.
                QTest::keyClick(child("ListBox1"), Qt::Key_Alt);
                QTest::keyClick(child("ListBox1"), Qt::Key_F);
                QVERIFY(qobject_cast<MenuItem *>(QApplication::focusWidget()));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else if (way == "floating command Close") {
                // The tool bar is floated first, so the Close button is pressed in a window other
                // than the main one and must still end the program.
                QVERIFY(floatByDragging(actions()));
                QTest::mouseClick(child<GlowButton>("AdvGlowButton4"), Qt::LeftButton);
            } else {
                // The remaining rows all begin with the open menu. The last else takes every name
                // not matched before, so a new row needs a branch of its own or it would press C.
                ApplicationMenu *menu = openMenu();
                QVERIFY(menu);
                if (way == "menu item")
                    QTest::mouseClick(menu->findChild<MenuItem *>(), Qt::LeftButton);
                else if (way == "menu button")
                    QTest::mouseClick(menu->findChild<FlatButton *>(), Qt::LeftButton);
                else
                    QTest::keyClick(menu, Qt::Key_C);
            }
        });
        // Bounded: should nothing close, the loop is ended with a failure code; by a
        // timer of this row's own, which no later row's loop can meet.
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        bound.start(5000);
        // A normal quit returns 0; the timer's exit after 5000 ms returns 1, so the comparison
        // below tells the two apart.
        const int status = QApplication::exec();
        bound.stop();
        QCOMPARE(status, 0);
        QVERIFY(!mWindow->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
    }

    void captionLineMinimisesAndOffersNoMaximise()
    {
        QVERIFY(!(mWindow->windowFlags() & Qt::WindowMaximizeButtonHint));
        QStringList captionButtons;
        // Restricted to direct children, so flat buttons nested deeper in the ribbon stay out of
        // the list. The comparison covers order as well: Minimize has to come before Close.
        for (FlatButton *button : ribbon()->findChildren<FlatButton *>(Qt::FindDirectChildrenOnly))
            captionButtons << button->accessibleName();
        QCOMPARE(captionButtons, (QStringList{"Minimize", "Close"}));
        QTest::mouseClick(ribbon()->minimizeButton(), Qt::LeftButton);
        QVERIFY(mWindow->windowState() & Qt::WindowMinimized);
        // Qt counts a minimised window as visible, so this tells minimising apart from hiding.
        QVERIFY(mWindow->isVisible());
    }

    void applicationMenuOpensAndClosesLikeAPopup()
    {
        ApplicationMenu *menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("AdvPreviewMenu1"));
        QVERIFY(menu->windowFlags().testFlag(Qt::Popup));
        QCOMPARE(menu->findChild<MenuItem *>()->text(), QStringLiteral("Close"));
        QCOMPARE(menu->findChild<KeyTip *>()->key(), u'C');
        auto *button = menu->findChild<FlatButton *>();
        QCOMPARE(button->text(), QStringLiteral("Close"));
        QCOMPARE(button->size(), QSize(75, 25));
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!menu->isVisible());
        // Opening again must give the same object: closing hides the menu and does not delete it,
        // so the pointer stays usable below.
        QCOMPARE(openMenu(), menu);
        // Through the window system, as a real click outside the menu arrives.
        QTest::mouseClick(mWindow->windowHandle(), Qt::LeftButton, {}, QPoint(400, 400));
        QVERIFY(!menu->isVisible());
        QVERIFY(mWindow->isVisible());
        QCOMPARE(child<ApplicationButton>("btnLogo")->accessibleName(),
                 QStringLiteral("Application menu"));
    }

    void floatingToolBarWorksAndGoesBack_data()
    {
        QTest::addColumn<QString>("back");
        QTest::newRow("double-click on its title") << "double-click";
        QTest::newRow("dragged back over the page") << "drag";
    }
    void floatingToolBarWorksAndGoesBack()
    {
        QFETCH(QString, back);
        ToolBar *toolBar = actions();
        QWidget *page = child("AdvPage1");
        // Kept to check at the end that docking restores the exact position and size, not just the
        // parent.
        const QRect home = toolBar->geometry();
        // A drag that stays over the page leaves it where it is.
        const QPoint band = toolBar->mapToGlobal(toolBar->captionBand().center());
        // The tool bar receives all three events itself, as a move of 40 right and 8 down must not
        // create a floating window to take over.
        sendMouse(toolBar, QEvent::MouseButtonPress, band, Qt::LeftButton);
        sendMouse(toolBar, QEvent::MouseMove, band + QPoint(40, 8), Qt::LeftButton);
        sendMouse(toolBar, QEvent::MouseButtonRelease, band + QPoint(40, 8), Qt::NoButton);
        QVERIFY(!toolBar->isFloating());

        FloatingToolBar *floating = floatByDragging(toolBar);
        QVERIFY(floating);
        QVERIFY(floating->isVisible());
        QVERIFY(floating->windowFlags().testFlag(Qt::Tool));
        QCOMPARE(toolBar->window(), floating);
        QTest::mouseClick(child<GlowButton>("gbtnRefreshList"), Qt::LeftButton);
        // Counted from before init opened the window, so the total of 2 includes what opening took
        // and not just this click.
        QCOMPARE(mSnapshot.snapshotsTaken, 2);

        const QPoint title = floating->titleLine().center();
        if (back == "double-click") {
            QTest::mouseDClick(floating, Qt::LeftButton, {}, title);
        } else {
            const QPoint overPage = page->mapToGlobal(QPoint(100, 30));
            // The way back is sent to the floating window throughout, release included, so it must
            // outlive the move that brings it over the page.
            sendMouse(floating, QEvent::MouseButtonPress, floating->mapToGlobal(title),
                      Qt::LeftButton);
            sendMouse(floating, QEvent::MouseMove, overPage, Qt::LeftButton);
            sendMouse(floating, QEvent::MouseButtonRelease, overPage, Qt::NoButton);
        }
        QVERIFY(!toolBar->isFloating());
        QCOMPARE(toolBar->parentWidget(), page);
        QCOMPARE(toolBar->geometry(), home);
        QVERIFY(toolBar->isVisible());
        // The emptied window may go only once events are processed, so this polls instead of
        // checking at once.
        QTRY_VERIFY(mWindow->findChildren<FloatingToolBar *>().isEmpty());
    }

    void newWindowShowsToolBarsDocked()
    {
        QVERIFY(floatByDragging(actions()));
        // Replaces the window while its tool bar is still floating. The new window must start from
        // the docked layout, with nothing carried over from the old one.
        openWindow();
        QCOMPARE(actions()->parentWidget()->objectName(), QStringLiteral("AdvPage1"));
        QCOMPARE(actions()->geometry(), QRect(3, 3, 348, 69));
        QVERIFY(!actions()->isFloating());
        QCOMPARE(actions()->index(), 0);
        QCOMPARE(child<ToolBar>("AdvToolBar12")->index(), 1);
    }

    void altShowsKeyTipsAndTheNextKeyActs_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("activations");
        QTest::addColumn<int>("launches");
        QTest::addColumn<bool>("menu");
        // AdvPage1 is already the active page here, as the rows without an activation show, yet W
        // must still emit pageActivated once.
        QTest::newRow("W selects the Actions tab") << int(Qt::Key_W) << 1 << 0 << false;
        QTest::newRow("F opens the application menu") << int(Qt::Key_F) << 0 << 0 << true;
        QTest::newRow("I presses Internet") << int(Qt::Key_I) << 0 << 1 << false;
        QTest::newRow("Escape only hides") << int(Qt::Key_Escape) << 0 << 0 << false;
        QTest::newRow("another letter only hides") << int(Qt::Key_Q) << 0 << 0 << false;
    }
    void altShowsKeyTipsAndTheNextKeyActs()
    {
        QFETCH(int, key);
        QFETCH(int, activations);
        QFETCH(int, launches);
        QFETCH(bool, menu);
        auto *tips = child<KeyTips>("KeyTips");
        auto *list = child<ProcessListBox>("ListBox1");
        QSignalSpy activated(ribbon(), &Ribbon::pageActivated);
        QTest::keyClick(list, Qt::Key_Alt);
        QVERIFY(tips->isShown());
        // The string holds the letters in the order the tips are kept, so a change of order fails
        // here too.
        QCOMPARE(tips->keys(), QStringLiteral("WFI"));
        QVERIFY(child<KeyTip>("KeyTipW")->isVisible());
        QVERIFY(child<KeyTip>("KeyTipF")->isVisible());
        QVERIFY(child<KeyTip>("KeyTipI")->isVisible());

        QTest::keyClick(list, Qt::Key(key));
        QVERIFY(!tips->isShown());
        QVERIFY(!child<KeyTip>("KeyTipW")->isVisible());
        QCOMPARE(activated.size(), activations);
        if (activations)
            QCOMPARE(activated.first().first().value<RibbonPage *>(),
                     child<RibbonPage>("AdvPage1"));
        QCOMPARE(ribbon()->activePage(), child<RibbonPage>("AdvPage1"));
        QCOMPARE(mLaunches.size(), launches);
        // Checks both directions: the F row needs this very menu as the active popup, while in the
        // other rows the comparison must come out false, as it does when no popup is open.
        QCOMPARE(QApplication::activePopupWidget() == child<ApplicationMenu>("AdvPreviewMenu1"),
                 menu);
        // The key went to the tips, not to the list's search.
        QCOMPARE(list->selectedRow(), -1);
    }

    void clickHidesKeyTipsAndAltWithAKeyShowsNone()
    {
        auto *tips = child<KeyTips>("KeyTips");
        QTest::keyClick(mWindow.get(), Qt::Key_Alt);
        QVERIFY(tips->isShown());
        QTest::mouseClick(child("AdvSmoothPanel1"), Qt::LeftButton);
        QVERIFY(!tips->isShown());
        // Alt held for a shortcut is no request for the tips, whether or not the
        // shortcut exists.
        for (Qt::Key key : {Qt::Key_I, Qt::Key_X}) {
            QTest::keyClick(mWindow.get(), key, Qt::AltModifier);
            QVERIFY(!tips->isShown());
        }
        // The access key's press is shown before it clicks.
        QTRY_COMPARE(mLaunches.size(), 1);
        QVERIFY(!tips->isShown());
    }

    void hintsShowTitleNotesAndHelpLine_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notes");
        QTest::newRow("application button")
            << "btnLogo" << QString()
            << "This utility program assumes you know what you're doing.   It will kill off a "
               "process without asking any questions!";
        QTest::newRow("status panel 0") << "StatusPanel0"
                                        << "Statusbar"
                                        << "The Office 2007 style statusbar appears here.";
        QTest::newRow("Kill button") << "gbtnKillProcess"
                                     << "Kill Process"
                                     << "Hard Kill the selected process";
        QTest::newRow("Internet button") << "gbtnInternet"
                                         << "Internet"
                                         << "Visit our web site";
    }
    void hintsShowTitleNotesAndHelpLine()
    {
        QFETCH(QString, control);
        QFETCH(QString, title);
        QFETCH(QString, notes);
        // The converted name is a temporary that lives until the end of this statement, long
        // enough for the search inside child().
        QWidget *widget = child(control.toLatin1().constData());
        const QPoint at = widget->rect().center();
        // Sent by hand in place of resting the pointer on the control, so the test does not wait
        // for the tool tip delay.
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &help);

        auto *hints = child<OfficeHint>("AdvOfficeHint1");
        HintWindow *hint = hints->hintWindow();
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->title(), title);
        QCOMPARE(hint->notes(), notes);
        QCOMPARE(HintWindow::helpLine(), QStringLiteral("Press F1 for more help."));
        // QFontInfo gives the font actually found, not the one asked for, so a substitute for
        // Tahoma fails here.
        QCOMPARE(QFontInfo(hint->font()).family(), QStringLiteral("Tahoma"));
        // The help picture: its blue stands at the help line's left.
        const QImage face = hint->grab().toImage();
        // Looks through the lowest 22 rows, columns 4 to 23, for one pixel whose blue exceeds its
        // red by more than 60. Grey or white pixels have equal channels and never count; red 40
        // with blue 101 does, with blue 100 it does not.
        bool blue = false;
        for (int y = face.height() - 22; y < face.height(); ++y)
            for (int x = 4; x < 24; ++x)
                blue = blue || (face.pixelColor(x, y).blue() > face.pixelColor(x, y).red() + 60);
        QVERIFY(blue);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
        QVERIFY(!hint->isVisible());
        QCOMPARE(hints->hintedControl(), nullptr);
    }

    // Never under the pointer, which would take the pointer off its control: below it,
    // or above it where the screen ends.
    void hintStaysOffThePointer()
    {
        HintWindow *hint = child<OfficeHint>("AdvOfficeHint1")->hintWindow();
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint middle = free.center();
        hint->showHint(QStringLiteral("Statusbar"), QStringLiteral("Note"), middle);
        QVERIFY(hint->geometry().top() > middle.y());
        // Ten pixels above the lowest free row, too little room for a hint below. With a free area
        // of rows 0 to 1079 this is row 1069, and the hint's last row must be above it.
        const QPoint low(middle.x(), free.bottom() - 10);
        hint->showHint(QStringLiteral("Statusbar"), QStringLiteral("Note"), low);
        QVERIFY(hint->geometry().bottom() < low.y());
        QVERIFY(free.contains(hint->geometry()));
        hint->hide();
    }

    // A picture is read when first drawn, once; one that cannot be read draws nothing,
    // and a picture moved into another takes its renderer along.
    void picturesReadWhenDrawn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("a picture") << QStringLiteral(":/zembrot/pictures/kill.svg") << true;
        QTest::newRow("no such file") << QStringLiteral(":/zembrot/pictures/none.svg") << false;
        // The file exists but is no SVG, so this row covers a failure to parse where the row
        // before covers a failure to open.
        QTest::newRow("not a picture") << QStringLiteral(":/zembrot/icons/zembrot-32.png") << false;
        QTest::newRow("no file") << QString() << false;
    }

    void picturesReadWhenDrawn()
    {
        QFETCH(QString, file);
        QFETCH(bool, drawn);
        const SvgPicture picture(file);
        PictureRenderer *renderer = picture.get();
        QCOMPARE(renderer != nullptr, drawn);
        if (renderer)
            QVERIFY(renderer->isValid());
        // A second request must give the same answer: the same renderer, or null again after a
        // failure.
        QCOMPARE(picture.get(), renderer);
        SvgPicture replaced(file);
        // get() is first called after the move, so the result comes from the picture moved in, and
        // a file that cannot be read must give null here as well.
        replaced = SvgPicture(file);
        QCOMPARE(replaced.get() != nullptr, drawn);
    }

    void everyPresetReachesEveryStyler()
    {
        auto *ribbonStyler = child<RibbonStyler>("AdvToolBarOfficeStyler1");
        auto *menuStyler = child<MenuStyler>("AdvMenuOfficeStyler1");
        QVERIFY(child<StatusBarStyler>("AdvOfficeStatusBarOfficeStyler1"));
        // Both spies are attached before FormCreate runs again on the open window, and that one
        // call must make each styler report exactly one change. The status bar styler is checked
        // for its presence alone.
        QSignalSpy menuChanged(menuStyler, &Styler::changed);
        QSignalSpy ribbonChanged(ribbonStyler, &Styler::changed);
        mWindow->FormCreate();
        QCOMPARE(ribbonChanged.size(), 1);
        QCOMPARE(menuChanged.size(), 1);
        QCOMPARE(menuStyler->preset(), ColourPreset::Office2007Luna);
    }
};

// The moc include has to follow because the Q_OBJECT class is defined in this source file and not
// in a header; without it the class's meta-object code would be missing at link time.
ZEMBROT_QTEST_MAIN(RibbonTest)
#include "test_ribbon.moc"
