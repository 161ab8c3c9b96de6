// The main window in process: start-up state, selection and details, Kill
// availability, the commands, their failure paths, the shell launches and the message
// box.

#include "Application.h"
#include "DetailsBox.h"
#include "FakeSnapshot.h"
#include "GlowButton.h"
#include "HintWindow.h"
#include "LogoImage.h"
#include "OfficeHint.h"
#include "ProcessListBox.h"
#include "ProcessRows.h"
#include "QuietExit.h"
#include "StatusBar.h"
#include "StoredTexts.h"
#include "TdlgMain.h"
#include "platform/winapi.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#if !defined(_WIN32)
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
using Values = std::array<QString, DetailsBox::kValueCount>;
// Value-initialized, so each element is a null QString. Qt compares null and empty strings as
// equal, so a box that holds empty strings matches as well.
const Values kNoValues{};
// Xorg's record as the details box writes it.
const Values kXorgValues{"2151678208", "0", "20", "0", "0", "4", "1", "-5"};

// Counts the paint events a widget receives while it is watched.
class PaintCounter : public QObject {
public:
    // Installs the counter as an event filter without taking ownership: the widget has to outlive
    // the counter, whose destructor still uses the pointer. The tests keep the counter as a local
    // while mWindow lives on until cleanup().
    explicit PaintCounter(QWidget *watched) : mWatched(watched)
    {
        watched->installEventFilter(this);
    }
    ~PaintCounter() override { mWatched->removeEventFilter(this); }
    int paints = 0;

protected:
    // Adds 1 for a paint event and 0 for any other, since the comparison is a bool. Returning
    // false passes the event on; returning true would swallow it, and the watched widget would no
    // longer draw or react.
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }

private:
    QWidget *mWatched;
};

#if !defined(_WIN32)
// The user nobody, as Debian numbers it.
constexpr uid_t kNobody = 65534;

// A child of the test that runs sleep as another user (the test must be root to start
// it). Ended by its identifier and reaped, at the latest when the object goes.
class OtherUsersChild {
public:
    // Forks, drops root's rights in the child, then waits up to 500 times 10 ms, five seconds, for
    // the exec to show in /proc. If fork fails, mPid is -1, the wait is skipped and started()
    // stays false, so a test has to check started() before it relies on the child.
    explicit OtherUsersChild(uid_t user)
    {
        mPid = ::fork();
        if (mPid == 0) {
            // The order matters: setuid comes last because afterwards the process no longer has
            // the right to change its groups. If one step fails, the exec is skipped and the child
            // leaves through _exit, which runs none of the exit handlers and flushes none of the
            // buffers copied from the test.
            if (::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0)
                ::execl("/bin/sleep", "sleep", "60", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        // Started once the exec has happened under the other user.
        for (int i = 0; i < 500 && mPid > 0 && !execed(user); ++i)
            QTest::qWait(10);
    }
    ~OtherUsersChild() { end(); }
    // Not copyable: two objects with one identifier would both signal and reap the same child.
    OtherUsersChild(const OtherUsersChild &) = delete;
    OtherUsersChild &operator=(const OtherUsersChild &) = delete;

    pid_t pid() const { return mPid; }
    bool started() const { return mStarted; }
    // Still running: not reaped and not waiting to be.
    bool running() const { return mPid > 0 && ::waitpid(mPid, nullptr, WNOHANG) == 0; }
    // Kills it and reaps it within a bounded wait; whether it was reaped.
    bool end()
    {
        // Covers a failed fork and a child already reaped, so the destructor may call end() again
        // after a test has done so. The guard is needed because kill() with -1 signals every
        // process the caller may signal, and the caller here is root.
        if (mPid <= 0)
            return true;
        ::kill(mPid, SIGKILL);
        // WNOHANG makes waitpid return at once, so the loop gives up after about five seconds
        // instead of blocking the test run on a child that does not go.
        for (int i = 0; i < 500; ++i) {
            if (::waitpid(mPid, nullptr, WNOHANG) == mPid) {
                // Forgets the identifier once it is reaped, because the system may then give the
                // same number to an unrelated process.
                mPid = -1;
                return true;
            }
            QTest::qWait(10);
        }
        return false;
    }

private:
    // True once /proc shows the child both owned by the user and named sleep. The owner alone is
    // not enough: between setuid and exec the child still bears the test's own name. The kernel
    // ends comm with a newline, hence trimmed().
    bool execed(uid_t user)
    {
        struct stat info {};
        QFile comm(QStringLiteral("/proc/%1/comm").arg(mPid));
        mStarted =
            ::stat(QStringLiteral("/proc/%1").arg(mPid).toLocal8Bit().constData(), &info) == 0 &&
            info.st_uid == user && comm.open(QIODevice::ReadOnly) &&
            comm.readAll().trimmed() == "sleep";
        return mStarted;
    }

    // -1 stands for no child to signal: before the fork, after a failed one and after reaping.
    pid_t mPid = -1;
    bool mStarted = false;
};

// Acts, while it lives, with another user's effective rights (and so without root's
// power to end any process); the real and saved user stay root, so it can come back.
class ActingAs {
public:
    // Changes the effective user alone. If the system refuses, acting() is false and the
    // destructor has nothing to undo.
    explicit ActingAs(uid_t user) : mActing(::seteuid(user) == 0) {}
    ~ActingAs()
    {
        // Stops the whole run if root cannot be regained, because the later tests would otherwise
        // go on with the wrong rights and fail for reasons of their own.
        if (mActing && ::seteuid(0) != 0)
            qFatal("could not act as root again");
    }
    ActingAs(const ActingAs &) = delete;
    ActingAs &operator=(const ActingAs &) = delete;
    bool acting() const { return mActing; }

private:
    bool mActing;
};
#endif
} // namespace

// Each test works on a fresh TdlgMain whose system calls are replaced by fakes. init() resets the
// fakes and opens the window, the test drives it through real widgets and actions found by object
// name, then compares what the fakes recorded with what the window shows; cleanup() destroys it.
// The fakes share their state with the tests through the members below, so a test may change an
// answer after the window is open.
class WindowTest : public QObject {
    Q_OBJECT

private:
    // The process table the window reads. raiseAt is the position of the entry at which reading
    // fails, or -1 for no failure; snapshotsTaken counts the refreshes, starting with the one made
    // by showing the window.
    FakeSnapshot mSnapshot;
    QStringList mMessages;
    QList<QPair<QString, int>> mLaunches;
    // What the fake shell answers: above 32 is opened.
    std::intptr_t mShellAnswer = 33;
    // Process identifier and wait in milliseconds of each termination asked for, in order.
    QList<QPair<DWORD, DWORD>> mKills;
    // Makes the fake termination throw; mKillOutcome then plays no part.
    bool mRaiseOnKill = false;
    termination::Outcome mKillOutcome = termination::Outcome::Ended;
    // Declared last, so it is destroyed before the members its calls refer to through the captured
    // this.
    std::unique_ptr<TdlgMain> mWindow;

    // Builds the full set of fakes. The lambdas hold this and read the members when called, not
    // when built. A test that needs the real system replaces single fields of the result and
    // passes it to openWindow(), keeping the remaining fakes.
    WindowCalls fakeCalls()
    {
        WindowCalls calls;
        calls.toolHelp = mSnapshot.calls();
        calls.terminate = [this](DWORD processId, DWORD waitMs) {
            // Throws before recording, so a raised termination leaves mKills empty.
            if (mRaiseOnKill)
                throw std::runtime_error("termination raised");
            mKills.append({processId, waitMs});
            return mKillOutcome;
        };
        calls.shellOpen = [this](const QString &target, INT show) {
            mLaunches.append({target, show});
            return mShellAnswer;
        };
        // Records the text and returns. A real modal box would hold the test in its own event loop
        // until somebody closed it.
        calls.showMessage = [this](QWidget *, const QString &text) { mMessages << text; };
        return calls;
    }
    // Replaces the current window; the new one is built before the old one is destroyed. Showing
    // it takes a snapshot, so the fakes must be set up before the call. A failing QVERIFY marks
    // the test as failed but returns from this helper alone, and the caller carries on.
    void openWindow(WindowCalls calls)
    {
        mWindow = std::make_unique<TdlgMain>(std::move(calls));
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    }
    // Finds a descendant by object name and type; a widget of that name but another type does not
    // count. A wrong name ends the run with its text, so callers can use the result without a null
    // check.
    template <class T> T *child(const char *name) const
    {
        auto *found = mWindow->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    ProcessListBox *list() const { return child<ProcessListBox>("ListBox1"); }
    GlowButton *killButton() const { return child<GlowButton>("gbtnKillProcess"); }
    QAction *command(const char *name) const { return child<QAction>(name); }
    Values values() const { return child<DetailsBox>("mxContainer2")->values(); }
    QString panel1() const { return child<StatusBar>("AdvOfficeStatusBar1")->processName(); }
    HintWindow *hint() const { return child<OfficeHint>("AdvOfficeHint1")->hintWindow(); }
    // Looks a process up by identifier because its row depends on the sort order. Returns the
    // first match or -1; rows without an object are passed over.
    int rowOf(DWORD processId) const
    {
        auto *rows = qobject_cast<ProcessRows *>(list()->model());
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->object(row) && rows->object(row)->Entry().th32ProcessID == processId)
                return row;
        return -1;
    }
    // Clicks as a user would, on the row's middle. Scrolling comes first because visualRect() is
    // relative to the viewport: a row out of view would give a point outside it, and the click
    // would miss.
    void clickRow(int row)
    {
        list()->scrollTo(list()->model()->index(row, 0));
        const QRect place = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, place.center());
    }
    // Takes a point in the details box's own coordinates. QTest delivers a click straight to the
    // widget it is given, so the child under the point has to be found here and the point mapped
    // into it. Where no child lies, childAt() gives null and the box itself is clicked.
    void clickDetailsBoxAt(QPoint where)
    {
        QWidget *box = child<DetailsBox>("mxContainer2");
        QWidget *target = box->childAt(where) ? box->childAt(where) : box;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(box, where));
    }

private slots:
    // Runs once, before the first window exists, so that each list is sorted under the locale set
    // here.
    void initTestCase()
    {
        zembrot::prepareApplication(*qApp);
        // Rows are ordered by the user's collation; the C locale's would not ignore case.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Qt Test calls this before each test function and again for each data row, so no row sees
    // what an earlier one recorded.
    void init()
    {
        // Unsorted on purpose of the row numbers used below: ignoring case the list shows bash as
        // row 0, Xorg as row 1 and zsh as row 2, while a byte order would put Xorg first. Xorg's
        // 0x80400100 is 2151678208 in decimal, the first entry of kXorgValues; its 20, 4, 1 and -5
        // are found there at indexes 2, 5, 6 and 7.
        mSnapshot.processes = {{"zsh", 30, 3, 2, 20, 0},
                               {"bash", 10, 1, 1, 20, 0},
                               {"Xorg", 20, 1, 4, -5, 0x80400100}};
        mSnapshot.raiseAt = -1;
        mSnapshot.snapshotsTaken = 0;
        mMessages.clear();
        mLaunches.clear();
        mShellAnswer = 33;
        mKills.clear();
        mRaiseOnKill = false;
        mKillOutcome = termination::Outcome::Ended;
        // Comes last because showing the window reads the snapshot at once.
        openWindow(fakeCalls());
    }
    // Runs after a failed test too, so a window never reaches into the next test's fakes.
    void cleanup() { mWindow.reset(); }

    // The single snapshot is the one taken by showing the window. The Kill button starts disabled
    // while the Kill command is enabled, so the command can be triggered with no row selected and
    // has to cope with that.
    void startsFilledWithNothingSelected()
    {
        QCOMPARE(mWindow->windowTitle(), QStringLiteral("Zembrot"));
        QCOMPARE(mSnapshot.snapshotsTaken, 1);
        QCOMPARE(list()->model()->rowCount(), 3);
        QCOMPARE(list()->model()->index(0, 0).data().toString(), QStringLiteral("bash"));
        QCOMPARE(list()->selectedRow(), -1);
        QVERIFY(!killButton()->isEnabled());
        QVERIFY(command("KillAction")->isEnabled());
        QCOMPARE(values(), kNoValues);
        QCOMPARE(panel1(), QString());
        QVERIFY(mMessages.isEmpty());
    }

    // The desktop is handed the icon in each size it comes in, read from its pictures.
    void applicationIconComesInEverySize()
    {
        const QIcon icon = QGuiApplication::windowIcon();
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {32, 48, 64, 72, 96, 128}) {
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
            // QIcon does not scale a picture up to the size asked for, so a result of exactly this
            // size comes from a picture at least that large.
            const QImage picture = icon.pixmap(QSize(size, size)).toImage();
            QCOMPARE(picture.size(), QSize(size, size));
            QVERIFY(picture.hasAlphaChannel());
        }
        // Together with the loop this pins the set: the six sizes and no others.
        QCOMPARE(sizes.size(), 6);
    }

    void selectionShowsTheRowsRecord_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("arrow keys") << "keys";
        QTest::newRow("typing its name") << "type";
        QTest::newRow("assistive technology") << "select";
    }
    // Each way of selecting has to end on row 1, Xorg, with the same details, status text and Kill
    // button.
    void selectionShowsTheRowsRecord()
    {
        QFETCH(QString, how);
        if (how == "mouse") {
            clickRow(1);
        } else if (how == "keys") {
            // Home goes to row 0 whatever was current before, and Down then reaches row 1.
            QTest::keyClick(list(), Qt::Key_Home);
            QTest::keyClick(list(), Qt::Key_Down);
        } else if (how == "type") {
            // In lower case although the row reads Xorg: the search by typing has to ignore case,
            // and no other row starts with these letters.
            QTest::keyClicks(list(), "xo");
        } else {
            // select() changes the selection but leaves the current index alone, so this row fails
            // if the details follow the current index instead of the selection.
            list()->selectionModel()->select(list()->model()->index(1, 0),
                                             QItemSelectionModel::ClearAndSelect);
        }
        QCOMPARE(list()->selectedRow(), 1);
        QVERIFY(killButton()->isEnabled());
        QCOMPARE(values(), kXorgValues);
        QCOMPARE(panel1(), QStringLiteral("Xorg"));
    }

    // Walks one window through the changes in order, each step starting from the state the last
    // one left. Clicking a row makes Kill available and a click at an empty place of the details
    // box takes it away, while clicks on its labels, a refresh and the Kill command leave it as it
    // is.
    void killAvailabilityFollowsSelectionAndDetailsBox()
    {
        QTest::mouseClick(killButton(), Qt::LeftButton); // disabled: nothing happens
        // Still the snapshot from showing the window; a Kill that had run would have refreshed and
        // made it 2.
        QCOMPARE(mSnapshot.snapshotsTaken, 1);
        clickRow(0);
        QVERIFY(killButton()->isEnabled());
        clickDetailsBoxAt({110, 255});
        QVERIFY(!killButton()->isEnabled());
        clickRow(0); // the same row again
        QVERIFY(killButton()->isEnabled());
        clickDetailsBoxAt(child<QLabel>("procidlbl")->geometry().center());
        clickDetailsBoxAt(child<QLabel>("TheProcID")->geometry().center());
        QVERIFY(killButton()->isEnabled());
        // The refresh clears the selection but not the button's state, so Kill may be enabled with
        // no row selected. The Kill command below then runs in just that state.
        command("RefreshAction")->trigger();
        QVERIFY(killButton()->isEnabled());
        command("KillAction")->trigger();
        QVERIFY(killButton()->isEnabled());
    }

    // The fake ends nothing and Xorg stays in the snapshot, so the cleared selection comes from
    // the refresh and not from the row's disappearance. The details and the status bar go on
    // showing the killed process.
    void killEndsTheSelectedProcessThenRefreshes()
    {
        clickRow(1);
        QTest::mouseClick(killButton(), Qt::LeftButton);
        QCOMPARE(mKills, (QList<QPair<DWORD, DWORD>>{{20, TdlgMain::kKillWaitMs}}));
        QCOMPARE(mSnapshot.snapshotsTaken, 2);
        QCOMPARE(list()->selectedRow(), -1);
        QCOMPARE(values(), kXorgValues);
        QCOMPARE(panel1(), QStringLiteral("Xorg"));
        QVERIFY(mMessages.isEmpty());
    }

    // An empty text in the told column means that no hint is expected; the test uses it as its
    // switch.
    void refusedKillIsToldByTheKillButton_data()
    {
        QTest::addColumn<termination::Outcome>("outcome");
        QTest::addColumn<QString>("told");
        QTest::newRow("denied") << termination::Outcome::Denied
                                << QStringLiteral("Not ended: you may not end this process, "
                                                  "it belongs to another user.");
        QTest::newRow("gone") << termination::Outcome::Gone
                              << QStringLiteral("Not ended: the process had already ended.");
        QTest::newRow("ended") << termination::Outcome::Ended << QString();
        QTest::newRow("no single process") << termination::Outcome::Invalid << QString();
    }
    void refusedKillIsToldByTheKillButton()
    {
        QFETCH(termination::Outcome, outcome);
        QFETCH(QString, told);
        mKillOutcome = outcome;
        clickRow(1);
        QTest::mouseClick(killButton(), Qt::LeftButton);
        QCOMPARE(mKills.size(), 1);
        // Compares two flags: the hint has to show when a text is expected and stay hidden when
        // none is.
        QCOMPARE(hint()->isVisible(), !told.isEmpty());
        // No message box, and nothing else changes: the list refreshed, nothing selected,
        // Kill still available, the killed row's values and name still shown.
        QVERIFY(mMessages.isEmpty());
        QCOMPARE(list()->selectedRow(), -1);
        QVERIFY(killButton()->isEnabled());
        QCOMPARE(values(), kXorgValues);
        QCOMPARE(panel1(), QStringLiteral("Xorg"));
        if (told.isEmpty())
            return;
        QCOMPARE(hint()->title(), QStringLiteral("Kill Process"));
        QCOMPARE(hint()->notes(), told);
        QCOMPARE(hint()->accessibleDescription(), told);
        const QPoint below = killButton()->mapToGlobal(QPoint(0, killButton()->height()));
        // The hint lines up with the button's left edge exactly; its top may differ from the
        // button's lower edge by up to 4 pixels.
        QCOMPARE(hint()->pos().x(), below.x());
        QVERIFY2(qAbs(hint()->pos().y() - below.y()) <= 4,
                 qPrintable(QStringLiteral("hint at y %1, the button ends at %2")
                                .arg(hint()->pos().y())
                                .arg(below.y())));
        // The pointer leaving the button keeps it; the next key takes it away.
        QEvent leave(QEvent::Leave);
        // sendEvent() delivers at once, so the next check already sees the effect of the pointer
        // leaving.
        QApplication::sendEvent(killButton(), &leave);
        QVERIFY(hint()->isVisible());
        // Shift alone neither moves the selection nor searches the list, yet it is a key press and
        // so has to hide the hint.
        QTest::keyClick(list(), Qt::Key_Shift);
        QVERIFY(!hint()->isVisible());
    }

    // No key or click follows the refusal, so only the hint's own time limit can hide it. The 5000
    // ms on top of kRefusalHintMs are slack for a slow machine.
    void refusedKillHintGoesByItself()
    {
        mKillOutcome = termination::Outcome::Denied;
        clickRow(1);
        QTest::mouseClick(killButton(), Qt::LeftButton);
        QVERIFY(hint()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!hint()->isVisible(), TdlgMain::kRefusalHintMs + 5000);
        // The accessible description goes with the hint, or assistive technology would still read
        // a text that is no longer on screen.
        QVERIFY(hint()->accessibleDescription().isEmpty());
    }

    // Snapshots add up to 3: one from showing, one from Refresh, one from Kill. The refresh has
    // cleared the selection, so Kill has nothing to end and only reads the list again.
    void killWithNoRowSelectedOnlyRefreshes()
    {
        clickRow(1);
        command("RefreshAction")->trigger();
        QTest::mouseClick(killButton(), Qt::LeftButton);
        QVERIFY(mKills.isEmpty());
        QCOMPARE(mSnapshot.snapshotsTaken, 3);
        QCOMPARE(values(), kXorgValues);
    }

    void refreshKeepsTheDetailsAndSelectsNothing()
    {
        clickRow(1);
        // Takes away Xorg, the last entry and the one whose details are shown, so the details have
        // to survive the end of their process.
        mSnapshot.processes.pop_back();
        QTest::mouseClick(child<GlowButton>("gbtnRefreshList"), Qt::LeftButton);
        QCOMPARE(list()->model()->rowCount(), 2);
        QCOMPARE(list()->selectedRow(), -1);
        QCOMPARE(values(), kXorgValues);
        QCOMPARE(panel1(), QStringLiteral("Xorg"));
        // Two rows are left, so two objects may live: a higher count would mean that the objects
        // of the earlier fill were not released.
        QCOMPARE(procObject::liveCount(), 2);
    }

    void failedFillShowsStoredText3AndKeepsEarlierRows()
    {
        // The snapshot's order counts here, not the sorted one: zsh and bash are read at positions
        // 0 and 1, and the failure comes at 2 in place of Xorg.
        mSnapshot.raiseAt = 2;
        command("RefreshAction")->trigger();
        QCOMPARE(mMessages,
                 QStringList{QStringLiteral("Could not read the list of running processes.")});
        QCOMPARE(mMessages.first(), StoredTexts::text(3));
        QCOMPARE(list()->model()->rowCount(), 2);
        // Updates must be on again after the failure too; a list left with them off would stop
        // repainting.
        QVERIFY(list()->updatesEnabled());
    }

    // Showing the window refreshes like the Refresh command: a failure raised while its
    // rows are made is told with stored text 3, the rows made before it listed.
    void firstRefreshIsARefreshLikeTheOthers()
    {
        // init() has already shown a window, so that one is dropped and the count set back to 0.
        // With raiseAt at 1 only position 0, zsh, is read before the failure.
        mWindow.reset();
        mSnapshot.snapshotsTaken = 0;
        mSnapshot.raiseAt = 1;
        openWindow(fakeCalls());
        QCOMPARE(mSnapshot.snapshotsTaken, 1);
        QCOMPARE(list()->model()->rowCount(), 1);
        QCOMPARE(list()->model()->index(0, 0).data().toString(), QStringLiteral("zsh"));
        QCOMPARE(mMessages, QStringList{StoredTexts::text(3)});
        QVERIFY(list()->updatesEnabled());
    }

    // A refusal or a process already gone shows nothing (the refreshed list tells);
    // a raised failure, and a system that could not act at all, show stored text 2.
    void failedTerminationShowsStoredText2AndTheExitCode_data()
    {
        QTest::addColumn<bool>("raise");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("reported");
        using termination::Outcome;
        // The outcome in this row is a filler, because the fake throws before it would return one.
        QTest::newRow("raised") << true << int(Outcome::Ended) << true;
        QTest::newRow("Failed") << false << int(Outcome::Failed) << true;
        QTest::newRow("Ended") << false << int(Outcome::Ended) << false;
        QTest::newRow("Gone") << false << int(Outcome::Gone) << false;
        QTest::newRow("Denied") << false << int(Outcome::Denied) << false;
        QTest::newRow("Invalid") << false << int(Outcome::Invalid) << false;
    }
    // Covers the Kill command, on row 2, zsh. The list is read again in all six cases, reported or
    // not, hence two snapshots.
    void failedTerminationShowsStoredText2AndTheExitCode()
    {
        QFETCH(bool, raise);
        QFETCH(int, outcome);
        QFETCH(bool, reported);
        mRaiseOnKill = raise;
        mKillOutcome = static_cast<termination::Outcome>(outcome);
        clickRow(2);
        command("KillAction")->trigger();
        if (reported) {
            QCOMPARE(mMessages,
                     QStringList{QStringLiteral("Could not end the process. Exit code: 0")});
            // Checks that the number is appended to the stored text; the literal above pins the
            // whole wording.
            QCOMPARE(mMessages.first(), StoredTexts::text(2) + "0");
        } else {
            QCOMPARE(mMessages, QStringList{});
        }
        QCOMPARE(mSnapshot.snapshotsTaken, 2);
    }

    // The help path is joined from the program's folder and a string literal set by the build,
    // then cleaned so that any ".." in it is folded away. It has to equal the launched path
    // character for character.
    void launchesOpenTheirTargets_data()
    {
        // Where the build puts the document beside the program, by its full path in the
        // system's own form (on Windows, with backslashes).
        const QString help = QDir::toNativeSeparators(QDir::cleanPath(
            QCoreApplication::applicationDirPath() + "/" ZEMBROT_HELP_DOCUMENT_PLACE));
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("show");
        QTest::newRow("Help") << "gbtnHelp" << help << int(SW_SHOWMAXIMIZED);
        QTest::newRow("Internet") << "gbtnInternet"
                                  << "https://www.lurivex.example/" << int(SW_SHOWNORMAL);
        QTest::newRow("logo") << "Image1"
                              << "https://www.lurivex.example/" << int(SW_SHOWNORMAL);
    }
    // The fake shell answers 33, which counts as opened, so no hint may appear.
    void launchesOpenTheirTargets()
    {
        QFETCH(QString, control);
        QFETCH(QString, target);
        QFETCH(int, show);
        // The logo and the buttons differ in type; QAbstractButton is a base they share, so one
        // lookup serves all three.
        QTest::mouseClick(child<QAbstractButton>(control.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(mLaunches, (QList<QPair<QString, int>>{{target, show}}));
        QVERIFY(!hint()->isVisible());
        if (control == "gbtnHelp")
            QVERIFY2(QFile::exists(target), qPrintable(target));
    }

    // What the shell did not open is told by the control that asked, in a few words, as
    // a refused kill is; no message box.
    void unopenedTargetIsToldByItsControl_data()
    {
        // The expected text depends on the shell's answer and not just on its being a failure.
        // SE_ERR_FNF and SE_ERR_PNF share one text, as do SE_ERR_NOASSOC and
        // SE_ERR_ASSOCINCOMPLETE, and answers without a text of their own get the general one.
        QTest::addColumn<QString>("control");
        QTest::addColumn<qintptr>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("told");
        const QString noProgram = "Not opened: no program here opens web pages.";
        QTest::newRow("Help, no program")
            << "gbtnHelp" << qintptr(SE_ERR_NOASSOC) << "Help" << noProgram;
        QTest::newRow("Help, missing") << "gbtnHelp" << qintptr(SE_ERR_FNF) << "Help"
                                       << "Not opened: the help document is missing.";
        QTest::newRow("Help, path missing") << "gbtnHelp" << qintptr(SE_ERR_PNF) << "Help"
                                            << "Not opened: the help document is missing.";
        QTest::newRow("Internet, no program")
            << "gbtnInternet" << qintptr(SE_ERR_NOASSOC) << "Internet" << noProgram;
        QTest::newRow("Internet, incomplete")
            << "gbtnInternet" << qintptr(SE_ERR_ASSOCINCOMPLETE) << "Internet" << noProgram;
        QTest::newRow("Internet, denied")
            << "gbtnInternet" << qintptr(SE_ERR_ACCESSDENIED) << "Internet"
            << "Not opened: access was denied.";
        QTest::newRow("logo, out of memory") << "Image1" << qintptr(0) << "Internet"
                                             << "Not opened: the desktop could not open it.";
        QTest::newRow("logo, failed") << "Image1" << qintptr(SE_ERR_DDEFAIL) << "Internet"
                                      << "Not opened: the desktop could not open it.";
        // The boundary: 32 is the highest answer that still means failure, and 33, the fake's
        // default, is the lowest that means opened.
        QTest::newRow("Internet, 32") << "gbtnInternet" << qintptr(32) << "Internet"
                                      << "Not opened: the desktop could not open it.";
    }
    // Clicks the control while the fake shell answers with the failure, then checks the hint's
    // words and its place under that same control. The launch is still recorded once, so a failure
    // is not tried again.
    void unopenedTargetIsToldByItsControl()
    {
        QFETCH(QString, control);
        QFETCH(qintptr, answer);
        QFETCH(QString, title);
        QFETCH(QString, told);
        mShellAnswer = answer;
        auto *by = child<QWidget>(control.toLatin1().constData());
        QTest::mouseClick(by, Qt::LeftButton);
        QCOMPARE(mLaunches.size(), 1);
        QVERIFY(hint()->isVisible());
        QCOMPARE(hint()->title(), title);
        QCOMPARE(hint()->notes(), told);
        QCOMPARE(hint()->accessibleDescription(), told);
        const QPoint below = by->mapToGlobal(QPoint(0, by->height()));
        QCOMPARE(hint()->pos().x(), below.x());
        QVERIFY(qAbs(hint()->pos().y() - below.y()) <= 4);
        QVERIFY(mMessages.isEmpty());
        QTest::keyClick(list(), Qt::Key_Shift);
        QVERIFY(!hint()->isVisible());
    }

    void accessKeyIPressesTheInternetButton()
    {
        // Shortcuts are delivered only in an active window, so the key press has to wait for
        // activation.
        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
        QTest::keyClick(mWindow.get(), Qt::Key_I, Qt::AltModifier);
        // Polls, because the button may act a little after the key event has returned.
        QTRY_COMPARE(mLaunches, (QList<QPair<QString, int>>{
                                    {"https://www.lurivex.example/", int(SW_SHOWNORMAL)}}));
    }

    // Puts a small xdg-open script first in PATH that records its arguments, and opens a window
    // with the real shell call, so the whole way from command to desktop opener is run without a
    // browser starting.
    void launchesReachTheDesktopOpener()
    {
#if defined(_WIN32)
        QSKIP("Windows opens documents through the shell itself: there is no desktop opener to "
              "stand in for");
#else
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString record = bin.filePath("record");
        QFile opener(bin.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // Writes each argument on a line of its own into a side file and then renames it. The
        // rename is one step, so the polling test finds either no record or a complete one.
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"" +
                     record.toUtf8() + "\"\n");
        // Closing writes out the buffered script; it has to be complete and no longer open for
        // writing before it is run.
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Kept so that the last line of the test can put it back; the environment belongs to the
        // whole process, not to this window.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ":" + path);

        WindowCalls calls = fakeCalls();
        calls.shellOpen = WindowCalls::systemShellOpen;
        openWindow(calls);
        // Gives an empty array while the record does not exist yet, so the callers can poll on its
        // content.
        const auto opened = [&] {
            QFile file(record);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        command("HelpAction")->trigger();
        // The opener is a separate process, so its record appears some time after the command has
        // returned.
        QTRY_VERIFY_WITH_TIMEOUT(!opened().isEmpty(), 10000);
        QVERIFY(opened().endsWith("/share/doc/zembrot/zembrot-help.html\n"));
        // A leading slash shows that the document is handed over as an absolute path, neither
        // relative nor as a file URL.
        QVERIFY(opened().startsWith('/'));
        // Without this the F1 check below would be met at once by the record of the launch before.
        QFile::remove(record);
        // F1, as the hints' help line promises, wherever the focus is.
        QTest::keyClick(list(), Qt::Key_F1);
        QTRY_VERIFY_WITH_TIMEOUT(opened().endsWith("/share/doc/zembrot/zembrot-help.html\n"),
                                 10000);
        QFile::remove(record);
        QTest::mouseClick(child<QAbstractButton>("gbtnInternet"), Qt::LeftButton);
        // The whole record is one line, so the opener was given the address as its single
        // argument.
        QTRY_COMPARE_WITH_TIMEOUT(opened(), QByteArray("https://www.lurivex.example/\n"), 10000);
        qputenv("PATH", path);
#endif
    }

    // The desktop's own opener failing (xdg-open finds no program: its status 3), or
    // missing from PATH altogether, is told by the button.
    void failingDesktopOpenerIsTold()
    {
#if defined(_WIN32)
        QSKIP("Windows opens documents through the shell itself");
#else
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        QFile opener(bin.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // Stands in for a desktop opener that finds no program: it writes a message to its error
        // output and leaves with status 3.
        opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\n"
                     "exit 3\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        WindowCalls calls = fakeCalls();
        calls.shellOpen = WindowCalls::systemShellOpen;
        openWindow(calls);
        const QString told = "Not opened: no program here opens web pages.";
        // The first two cases find the failing script at the front of PATH. The other two name a
        // folder that does not exist as the whole PATH, so no opener is found at all. Both have to
        // end in the same text.
        const struct {
            QByteArray path;
            const char *control;
        } cases[] = {
            {bin.path().toUtf8() + ":" + path, "gbtnHelp"},
            {bin.path().toUtf8() + ":" + path, "gbtnInternet"},
            {bin.filePath("none").toUtf8(), "gbtnHelp"},
            {bin.filePath("none").toUtf8(), "Image1"},
        };
        for (const auto &c : cases) {
            // PATH is changed around the click alone. The hint is then checked without polling, so
            // the launch has to know its outcome before the click returns.
            qputenv("PATH", c.path);
            QTest::mouseClick(child<QWidget>(c.control), Qt::LeftButton);
            qputenv("PATH", path);
            QVERIFY2(hint()->isVisible(), c.control);
            QCOMPARE(hint()->notes(), told);
            // The left edge shows which control the hint belongs to, as the text is the same in
            // all four cases.
            QCOMPARE(hint()->pos().x(), child<QWidget>(c.control)->mapToGlobal(QPoint()).x());
            // Hides the hint, so that the next round cannot pass on the one from this round.
            QTest::keyClick(list(), Qt::Key_Shift);
            QVERIFY(!hint()->isVisible());
        }
        QVERIFY(mMessages.isEmpty());
#endif
    }

#if defined(_WIN32)
    // Makes documents named *extension open with command, for the current user; an
    // empty command leaves them with no program. Written for the user's classes, which
    // Windows merges into the classes' root, then through the root, which Wine does not
    // merge (there the write reaches the machine's classes; on Windows, the user's again).
    static void associate(const QString &extension, const QString &command)
    {
        // For ".zbtest" the type is "Zembrot.Test.zbtest": the extension's key names the type, and
        // the type's key holds the command.
        const QString type = QStringLiteral("Zembrot.Test") + extension;
        for (const char *root : {"HKEY_CURRENT_USER\\Software\\Classes", "HKEY_CLASSES_ROOT"}) {
            QSettings classes(QString::fromLatin1(root), QSettings::NativeFormat);
            // Removing both keys first clears what an earlier call wrote, and with an empty
            // command it is all that happens.
            classes.remove(extension);
            classes.remove(type);
            if (!command.isEmpty()) {
                // A key ending in "/." is how QSettings addresses the default value of a registry
                // key, which is where Windows looks for the type and the command.
                classes.setValue(extension + QStringLiteral("/."), type);
                classes.setValue(type + QStringLiteral("/shell/open/command/."), command);
            }
            // Writes the changes out before status() is read, so that a refused write shows up
            // here.
            classes.sync();
            QCOMPARE(classes.status(), QSettings::NoError);
        }
    }
#endif

    // The shell is given the document's path whole, whatever the system's code page can
    // hold: a document in a folder named outside it (日本 under code page 1252) opens.
    void shellOpensAPathOutsideTheCodePage()
    {
#if !defined(_WIN32)
        QSKIP("Linux's stand-in is tested in test_shell");
#else
        const QString bin = QCoreApplication::applicationDirPath();
        // A helper program beside the test that is made the opener for .zbtest files; the test
        // expects it to write the path it was given to opened.txt, in UTF-8.
        const QString recorder = QDir::toNativeSeparators(bin + "/zembrot-record-open.exe");
        const QString record = bin + "/opened.txt";
        QVERIFY(QFile::exists(recorder));
        QTemporaryDir base;
        QVERIFY(base.isValid());
        // The name 日本 as UTF-8 bytes, followed by a space, so the path also has to survive being
        // passed on a command line.
        const QString folder = base.filePath(QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC Zembrot"));
        QVERIFY(QDir().mkpath(folder));
        const QString document = QDir::toNativeSeparators(folder + "/help.zbtest");
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Set by the conversion below if a character has no place in the code page. The flag
        // against best-fit characters keeps a lookalike from counting as a match. The result is
        // only logged: the test has to pass either way, and the log tells which case was run.
        BOOL lost = FALSE;
        char narrow[8];
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"\u65E5\u672C", -1, narrow,
                              sizeof narrow, nullptr, &lost);
        qInfo("code page %u %s the folder's name", ::GetACP(), lost ? "cannot hold" : "holds");
        // Windows puts the document's path in place of %1. The quotes around it keep a path with a
        // space together as one argument.
        associate(".zbtest", "\"" + recorder + "\" \"%1\"");
        // A record from an earlier run would make the wait below succeed too soon.
        QFile::remove(record);
        const std::intptr_t answer = WindowCalls::systemShellOpen(document, SW_SHOWNORMAL);
        QVERIFY2(answer > 32, qPrintable(QStringLiteral("the shell answered %1").arg(answer)));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
        QFile opened(record);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(opened.readAll()), document);
        opened.close();
        QFile::remove(record);
        // An empty command takes the association out of the user's registry again.
        associate(".zbtest", {});
#endif
    }

    // What the system's shell does not open is told: a document no program opens, and
    // one that is not there.
    void documentTheShellDoesNotOpenIsTold()
    {
#if !defined(_WIN32)
        QSKIP("Linux's opener is tested in failingDesktopOpenerIsTold");
#else
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file exists, so the only thing in the way of opening it is that its extension has no
        // program.
        const QString unopened = QDir::toNativeSeparators(dir.filePath("help.zbnone"));
        QFile file(unopened);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        associate(".zbnone", {});
        const struct {
            QString document;
            QString told;
        } cases[] = {
            {unopened, "Not opened: no program here opens web pages."},
            {QDir::toNativeSeparators(dir.filePath("missing.html")),
             "Not opened: the help document is missing."},
        };
        for (const auto &c : cases) {
            WindowCalls calls = fakeCalls();
            // The window asks for its own help document; the lambda puts the case's document in
            // its place and keeps the show mode, so the real shell gives the answer and the
            // window's handling of it is tested.
            calls.shellOpen = [&c](const QString &, INT show) {
                return WindowCalls::systemShellOpen(c.document, show);
            };
            openWindow(calls);
            command("HelpAction")->trigger();
            QVERIFY2(hint()->isVisible(), qPrintable(c.document));
            QCOMPARE(hint()->notes(), c.told);
            QVERIFY(mMessages.isEmpty());
        }
#endif
    }

    void messageBoxIsCaptionedWithTheTitleAndHasOneOk()
    {
        QString title, text;
        // Only the number of buttons is used afterwards: the pointers are not to be followed once
        // the box is gone.
        QList<QAbstractButton *> buttons;
        // Has to be queued before the call below, which blocks while the box is open. The timer
        // fires inside the box's own event loop, reads the box while it exists and presses Ok,
        // which lets the call return.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            buttons = box->buttons();
            box->button(QMessageBox::Ok)->click();
        });
        WindowCalls::showMessageBox(mWindow.get(), QStringLiteral("One text"));
        QCOMPARE(title, QStringLiteral("Zembrot"));
        QCOMPARE(text, QStringLiteral("One text"));
        QCOMPARE(buttons.size(), 1);
    }

    void clockKeepsItselfCurrentAndRepaintsOnlyOnChange()
    {
        PaintCounter counter(child<QWidget>("StatusPanel2"));
        // Ends with the AM or PM text of the default locale, which initTestCase() set to US
        // English.
        const QString first = child<StatusBar>("AdvOfficeStatusBar1")->clock();
        QVERIFY(first.endsWith(QLocale().amText()) || first.endsWith(QLocale().pmText()));
        // The seconds change well within the 3000 ms, and no test code touches the bar meanwhile,
        // so the clock has to move by itself.
        QTRY_VERIFY_WITH_TIMEOUT(child<StatusBar>("AdvOfficeStatusBar1")->clock() != first, 3000);
        // Counting starts right after a change. A clock that repainted at each tick would add
        // about eight paints in the next 800 ms; up to two are accepted.
        const int paintsAtChange = counter.paints;
        QTest::qWait(800); // eight ticks, at most one change of the seconds
        QVERIFY2(counter.paints - paintsAtChange <= 2, qPrintable(QString::number(counter.paints)));
    }

    void clockTakesANewLocaleAtOnce()
    {
        auto *bar = child<StatusBar>("AdvOfficeStatusBar1");
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        // The new text is read straight away, without running the event loop, so the clock has to
        // be rewritten inside this call and not at its next tick.
        bar->setClockLocale(japanese);
        const QString clock = bar->clock();
        QVERIFY2(clock.endsWith(japanese.amText()) || clock.endsWith(japanese.pmText()),
                 qPrintable(clock));
    }

    // Before and after are row counts; the pairs cover an unchanged list, one that outgrows its
    // view, one that shrinks back into it and one that becomes empty.
    void refreshRedrawsTheListOnce_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("as many rows") << 3 << 3;
        QTest::newRow("more rows than the list shows") << 3 << 500;
        QTest::newRow("few rows after many") << 500 << 3;
        QTest::newRow("no rows") << 3 << 0;
    }
    void refreshRedrawsTheListOnce()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        // Fills the snapshot with processes p0, p1 and so on, numbered from 100, so 500 rows end
        // at p499 with identifier 599.
        const auto listProcesses = [this](int rows) {
            mSnapshot.processes.resize(static_cast<std::size_t>(rows));
            for (int i = 0; i < rows; ++i) {
                std::string name = "p";
                name += std::to_string(i);
                mSnapshot.processes[static_cast<std::size_t>(i)] = {name, DWORD(100 + i)};
            }
        };
        listProcesses(before);
        command("RefreshAction")->trigger();
        // Lets the paints of the first refresh happen before the counter exists, or they would be
        // counted with the second.
        QTest::qWait(50);
        listProcesses(after);
        // Watches the viewport because an item view draws its rows there and not on the list
        // widget itself.
        PaintCounter counter(list()->viewport());
        command("RefreshAction")->trigger();
        // Paints are queued, so the test waits long enough for a surplus second one to arrive as
        // well.
        QTest::qWait(200);
        QCOMPARE(list()->model()->rowCount(), after);
        // Exactly one: 0 would mean that the new rows were not drawn, and more that the refresh
        // showed stages in between.
        QCOMPARE(counter.paints, 1);
    }

    void closeCommandClosesTheWindow()
    {
        // Closing hides the window but the object stays, so it can still be asked here; cleanup()
        // destroys it.
        QTest::mouseClick(child<QAbstractButton>("AdvGlowButton4"), Qt::LeftButton);
        QVERIFY(!mWindow->isVisible());
    }

    void assistiveTechnologyReadsAndPresses()
    {
        const auto name = [](QObject *object) {
            return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
        };
        QCOMPARE(name(list()), QStringLiteral("Processes"));
        QCOMPARE(name(killButton()), QStringLiteral("Kill Process"));
        QCOMPARE(name(child<QObject>("gbtnInternet")), QStringLiteral("Internet"));
#if defined(_WIN32)
        // Windows' bridge passes no relation on: there a value's name says its caption too.
        QCOMPARE(name(child<QObject>("TheProcID")), QStringLiteral("Process ID"));
        clickRow(1);
        QCOMPARE(name(child<QObject>("TheProcID")), QStringLiteral("Process ID: 20"));
#else
        // With no row selected the value's name is empty; after the click on row 1 it reads 20,
        // Xorg's identifier.
        QCOMPARE(name(child<QObject>("TheProcID")), QString());
        clickRow(1);
        QCOMPARE(name(child<QObject>("TheProcID")), QStringLiteral("20"));
#endif

        QAccessibleInterface *refresh =
            QAccessible::queryAccessibleInterface(child<QObject>("gbtnRefreshList"));
        QCOMPARE(refresh->role(), QAccessible::Button);
        // Presses through the accessibility interface, as a screen reader does, without mouse or
        // key events. The check after it polls because such a press may take effect a little
        // later.
        refresh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(mSnapshot.snapshotsTaken, 2);
    }

    // Runs the real snapshot and the real termination against a child started here, while the
    // shell and the message box stay fakes.
    void killEndsARealChildProcess()
    {
#if defined(_WIN32)
        QSKIP("the Windows tests end real children through the same calls (test_windows) and "
              "through the window (program_under_wine)");
#else
        // A child of this test under a name of its own; only it may be ended.
        QTemporaryDir bin;
        // The test's own process identifier makes the name unique. Linux keeps 15 characters of a
        // process name; "zbtest-" takes 7 and the largest identifier has 7 digits, so the name is
        // never cut and can be compared whole.
        const QString name = QStringLiteral("zbtest-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(QFile::link(QStandardPaths::findExecutable("sleep"), bin.filePath(name)));
        QProcess sleeper;
        // Sleeps for 30 seconds, so the child ends by itself even if nothing kills it.
        sleeper.start(bin.filePath(name), {QStringLiteral("30")});
        QVERIFY(sleeper.waitForStarted(5000));
        const auto pid = static_cast<DWORD>(sleeper.processId());
        WindowCalls calls = fakeCalls();
        calls.toolHelp = ToolHelpCalls::system();
        // A default-constructed WindowCalls carries the real termination, which replaces the fake.
        calls.terminate = WindowCalls{}.terminate;
        openWindow(calls);

        const int row = rowOf(pid);
        QVERIFY(row >= 0);
        clickRow(row);
        // The Kill button really ends processes here, so it is clicked only if both the details
        // and the status bar show this child. Otherwise nothing is clicked and the wait below
        // fails the test.
        if (values()[2] == QString::number(pid) && panel1() == name)
            QTest::mouseClick(killButton(), Qt::LeftButton);
        // Polling runs the event loop, which QProcess needs to notice that its child has ended.
        QTRY_COMPARE_WITH_TIMEOUT(sleeper.state(), QProcess::NotRunning, 5000);
        // QProcess reports CrashExit for a child ended by a signal; a sleep that had simply run
        // out would give NormalExit.
        QCOMPARE(sleeper.exitStatus(), QProcess::CrashExit);
        command("RefreshAction")->trigger();
        QCOMPARE(rowOf(pid), -1);
        QVERIFY(mMessages.isEmpty());
#endif
    }

    void refusedKillOfAnotherUsersProcessIsTold()
    {
#if defined(_WIN32)
        QSKIP("ends another user's process: the Windows test run has no second account");
#else
        // Only root can start a process as another user and then take on a third user's rights.
        if (::geteuid() != 0)
            QSKIP("needs root: starts a process of another user and then acts as a third");
        // A child of this test running as nobody; the window then acts with another
        // user's rights, so the system refuses to let it end the child.
        OtherUsersChild sleeper(kNobody);
        QVERIFY(sleeper.started());
        WindowCalls calls = fakeCalls();
        calls.toolHelp = ToolHelpCalls::system();
        calls.terminate = WindowCalls{}.terminate;
        {
            // User 65533 is neither root nor the child's owner, 65534, so the system refuses its
            // signal. The block limits how long these rights last: the object goes at its end and
            // root is back for the checks and for ending the child. On an early return it also
            // goes before sleeper, whose destructor needs root to kill.
            const ActingAs stranger(kNobody - 1);
            QVERIFY(stranger.acting());
            openWindow(calls);
            const int row = rowOf(static_cast<DWORD>(sleeper.pid()));
            QVERIFY(row >= 0);
            clickRow(row);
            QCOMPARE(values()[2], QString::number(sleeper.pid()));
            QTest::mouseClick(killButton(), Qt::LeftButton);
        }
        // The refusal has to be a real one: the child is still alive, and the refreshed list still
        // shows it.
        QVERIFY(sleeper.running());
        QVERIFY(rowOf(static_cast<DWORD>(sleeper.pid())) >= 0);
        QVERIFY(hint()->isVisible());
        QCOMPARE(hint()->title(), QStringLiteral("Kill Process"));
        QCOMPARE(hint()->notes(), QStringLiteral("Not ended: you may not end this process, it "
                                                 "belongs to another user."));
        QVERIFY(mMessages.isEmpty());
        // Ends and reaps the child here so that a failure to do so is reported; the destructor
        // then finds nothing left to do.
        QVERIFY(sleeper.end());
#endif
    }
};

// The moc file included below holds the meta-object code for the Q_OBJECT class, which has to be
// compiled here because the class is declared in a .cpp file. Qt Test finds the private slots
// through it and pairs each test with the slot of the same name ending in _data.
ZEMBROT_QTEST_MAIN(WindowTest)
#include "test_window.moc"
