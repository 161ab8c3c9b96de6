// The window's controls stand at their places, with their texts, hints and tab order.

#include "Application.h"
#include "Fonts.h"
#include "GlowButton.h"
#include "LogoImage.h"
#include "OfficeHint.h"
#include "PictureRenderer.h"
#include "QuietExit.h"
#include "StatusBar.h"
#include "StyledPanel.h"
#include "TdlgMain.h"
#include "ToolBar.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <algorithm>

namespace {

// How far the text's pixels stand from the background's, summed: more for bolder text.
double inkOf(const QImage &image)
{
    // The corner pixel stands for the background, so the image must not be empty and the text must
    // stay clear of that corner. Each pixel then adds its grey distance from it, 0 to 255.
    const int background = qGray(image.pixel(0, 0));
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAbs(background - qGray(image.pixel(x, y)));
    return ink;
}

// The sum of the squared steps between neighbouring pixels' grey: sharper edges, more.
double edgeEnergy(const QImage &image)
{
    double energy = 0;
    // Both loops stop one short, since each pixel is compared with its right and lower neighbours.
    // Squaring favours hard edges: one step of 200 adds 40000, while the same change spread over
    // two steps of 100 adds only 20000, so a blurred picture scores lower.
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x) {
            const int here = qGray(image.pixel(x, y));
            const int right = qGray(image.pixel(x + 1, y)) - here;
            const int below = qGray(image.pixel(x, y + 1)) - here;
            energy += right * right + below * below;
        }
    return energy;
}

// The rectangle a label's text takes, laid out as the label lays it out.
QRect textOf(const QLabel *label)
{
    // The result may be larger than the contents rectangle: the text is placed by the alignment
    // but not cut to fit. The tests below rely on that to notice text that sticks out of its
    // label.
    return label->fontMetrics().boundingRect(label->contentsRect(), int(label->alignment()),
                                             label->text());
}

} // namespace

// The tests share one window, built in initTestCase and destroyed in cleanupTestCase. A test that
// changes it (fitted size, hot button, enabled Kill button) must put it back, or the tests and
// rows after it start from the wrong state.
class LayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TdlgMain> mWindow;

    template <class T = QWidget> T *child(const QString &name) const
    {
        // The search covers the whole tree below the window, and a child with the right name but
        // another type counts as not found. Ending the run here lets callers use the pointer
        // without testing it.
        auto *found = mWindow->findChild<T *>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }

private slots:
    void initTestCase()
    {
        // The application is prepared before the window is built, so that the window's widgets are
        // created with those settings already in force.
        zembrot::prepareApplication(*qApp);
        WindowCalls calls;
        calls.toolHelp.createSnapshot = [](DWORD, DWORD) { return HANDLE{}; };
        mWindow = std::make_unique<TdlgMain>(calls);
        mWindow->show();
        // The window system shows a window some time after show() returns; waiting here keeps the
        // first test from measuring or grabbing it too early.
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    }
    // Widgets must be destroyed while the application object still exists, which is the case here
    // but not certain in the destructor of a test object.
    void cleanupTestCase() { mWindow.reset(); }

    void windowIsFramelessAtItsSize()
    {
        QCOMPARE(mWindow->objectName(), QStringLiteral("dlgMain"));
        QCOMPARE(mWindow->size(), QSize(552, 630));
        // No system caption, yet the system menu and minimising that the taskbar uses.
        const Qt::WindowFlags flags = mWindow->windowFlags();
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // QFontInfo reports the font really in use, not the one asked for, so this fails if Tahoma
        // was replaced by another family.
        QCOMPARE(QFontInfo(mWindow->font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(mWindow->font().pixelSize(), 11);
        const QScreen *screen = QGuiApplication::primaryScreen();
        // The expected position is computed from the screen the test runs on, so it holds at any
        // resolution. The numbers placement gives are pinned down by the next test.
        QCOMPARE(mWindow->pos(), TdlgMain::placement(screen->geometry(),
                                                     screen->availableGeometry(), mWindow->size()));
    }

    void windowIsCentredWithinTheAvailableArea_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        // The window is 552 by 630.
        QTest::newRow("fits: centred on the screen")
            << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1080) << QPoint(684, 225);
        // Centring goes by the whole screen, not the available area: (1080 - 630) / 2 = 225.
        // Centring in the area below the panel would give 32 + (1048 - 630) / 2 = 241.
        QTest::newRow("fits beside a panel: still centred")
            << QRect(0, 0, 1920, 1080) << QRect(0, 32, 1920, 1048) << QPoint(684, 225);
        // Centred, the window would start at (768 - 630) / 2 = 69, under the panel, so it is
        // pushed down to the area's top at 100. Its foot is then at 730, still within 768.
        QTest::newRow("a tall panel: moved below it")
            << QRect(0, 0, 1024, 768) << QRect(0, 100, 1024, 668) << QPoint(236, 100);
        // Centred at 69 the window would end at 699, past the area's end at 680, so it moves up to
        // 680 - 630 = 50.
        QTest::newRow("a bottom panel: moved above it")
            << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 680) << QPoint(236, 50);
        // Across, (1093 - 552) / 2 = 270.5 is expected as 271. Down, centring would give -8; the
        // top edge wins, and the window's last 16 pixels fall below the screen.
        QTest::newRow("1366 by 768 at 125 %: too tall, caption line at the top")
            << QRect(0, 0, 1093, 614) << QRect(0, 0, 1093, 614) << QPoint(271, 0);
        QTest::newRow("too tall under a top panel: caption line below it")
            << QRect(0, 0, 1093, 614) << QRect(0, 22, 1093, 592) << QPoint(271, 22);
        // When neither direction fits, centring would give -26 and -115, both outside the area, so
        // left and top are held at 40 and 20.
        QTest::newRow("too wide and tall: top-left corner in the area")
            << QRect(0, 0, 500, 400) << QRect(40, 20, 460, 380) << QPoint(40, 20);
        // Positions are in desktop coordinates, so the screen's own left edge counts: 1920 + (1280
        // - 552) / 2 = 2284.
        QTest::newRow("a second screen to the right")
            << QRect(1920, 0, 1280, 1024) << QRect(1920, 0, 1280, 1000) << QPoint(2284, 197);
    }
    void windowIsCentredWithinTheAvailableArea()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        const QPoint placed = TdlgMain::placement(screen, available, TdlgMain::kClientSize);
        QCOMPARE(placed, expected);
        // Only the top-left corner has to lie in the area, since some rows have a window larger
        // than the area.
        QVERIFY(available.contains(placed));
    }

    // On a screen lower than the window the list gives up height, the panel and the
    // window with it; the status bar keeps to the window's foot and the logo to the
    // panel's, smaller only where it would reach the details box; nothing else moves.
    // Heights are the screens' in logical pixels.
    void windowFitsALowerScreen_data()
    {
        // The height given up is 630 less the available height, never below 0: a height of 614
        // gives 16. The logo's foot rises by as much, from 464 to 448 here, so at its full height
        // of 100 its top goes from 364 to 348.
        QTest::addColumn<QRect>("available");
        QTest::addColumn<int>("givenUp");
        QTest::addColumn<QRect>("logo");
        QTest::newRow("1920 by 1080: its own size")
            << QRect(0, 0, 1920, 1080) << 0 << QRect(326, 364, 179, 100);
        QTest::newRow("exactly as high as the window")
            << QRect(0, 0, 1024, 630) << 0 << QRect(326, 364, 179, 100);
        QTest::newRow("1366 by 768 at 125 %")
            << QRect(0, 0, 1093, 614) << 16 << QRect(326, 348, 179, 100);
        QTest::newRow("1920 by 1080 at 175 %")
            << QRect(0, 0, 1097, 617) << 13 << QRect(326, 351, 179, 100);
        QTest::newRow("1024 by 768 at 125 %, a bottom panel")
            << QRect(0, 0, 819, 600) << 30 << QRect(326, 334, 179, 100);
        // The limit for a full-size logo: its top reaches 364 - 32 = 332, four pixels below the
        // details box, which ends at 62 + 266 = 328. From here on the top stays at 332 and the
        // logo shrinks.
        QTest::newRow("the logo just clear of the details box")
            << QRect(0, 0, 819, 598) << 32 << QRect(326, 332, 179, 100);
        // The logo's foot is at 464 - 48 = 416 and its top is held at 332, leaving 84 of height.
        // The width keeps the proportions, 84 * 179 / 100 = 150, and the logo stays centred: 326 +
        // (179 - 150) / 2 gives 340.
        QTest::newRow("1366 by 768 at 125 % above a 40-pixel taskbar")
            << QRect(0, 0, 1093, 582) << 48 << QRect(340, 332, 150, 84);
        QTest::newRow("1920 by 1080 at 175 % above a 48-pixel taskbar")
            << QRect(0, 0, 1097, 589) << 41 << QRect(334, 332, 162, 91);
        QTest::newRow("a netbook under a top panel")
            << QRect(0, 22, 1024, 550) << 80 << QRect(369, 332, 93, 52);
        // The screen lacks 630 - 480 = 150 pixels, but only 92 are given up, so the window stays
        // 538 high and reaches past the area.
        QTest::newRow("lower than the window goes: as low as it goes")
            << QRect(0, 0, 800, 480) << 92 << QRect(380, 332, 71, 40);
    }
    void windowFitsALowerScreen()
    {
        QFETCH(QRect, available);
        QFETCH(int, givenUp);
        QFETCH(QRect, logo);
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Every named control's place, but the list's own parts (its viewport follows it).
        const auto places = [this] {
            // Geometry is relative to the parent, so moving the window changes no entry, and a
            // control inside the panel shows a change only if it moves or resizes within it. Names
            // are the keys, so unnamed widgets are left out.
            QHash<QString, QRect> all;
            const QWidget *list = child("ListBox1");
            for (const QWidget *widget : mWindow->findChildren<QWidget *>())
                if (!widget->objectName().isEmpty() && !widget->isWindow() &&
                    (widget == list || !list->isAncestorOf(widget)))
                    all.insert(widget->objectName(), widget->geometry());
            return all;
        };
        const QHash<QString, QRect> before = places();
        QCOMPARE(TdlgMain::heightGivenUp(available), givenUp);
        mWindow->fitTo(available, available);
        // Everything needed from the fitted window is recorded first and the window is then set
        // back, before the first comparison. A failing QCOMPARE returns at once, and would
        // otherwise leave the window shrunk for the following rows. Comparing with the places from
        // before also proves that fitting can be undone completely.
        QHash<QString, QRect> after = places();
        const QSize fitted = mWindow->size();
        const QPoint at = mWindow->pos();
        mWindow->fitTo(screen->geometry(), screen->availableGeometry());
        QCOMPARE(places(), before);
        QCOMPARE(mWindow->size(), TdlgMain::kClientSize);

        const int height = 630 - givenUp;
        // take() removes each control that is expected to change, so the loop further down
        // compares just the remaining ones, which must not have moved. A new control that gives
        // way to the height needs its own take() here.
        QCOMPARE(after.take("ListBox1"), QRect(20, 62, 238, 402 - givenUp));
        QCOMPARE(after.take("AdvSmoothPanel1"), QRect(0, 133, 552, 478 - givenUp));
        QCOMPARE(after.take("AdvOfficeStatusBar1"), QRect(0, height - 19, 552, 19));
        QCOMPARE(after.take("Image1"), logo);
        for (auto place = after.cbegin(); place != after.cend(); ++place)
            QCOMPARE(place.value(), before.value(place.key()));
        QCOMPARE(fitted, QSize(552, height));
        // At the largest height that can be given up the window may still be taller than the area,
        // so being inside it is required only below that limit.
        if (givenUp < TdlgMain::kMostGivenUp)
            QVERIFY(available.contains(QRect(at, fitted)));
    }

    void controlsStandAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        // Places are relative to the named parent, not the window. Down the window the parts join
        // without a gap: the pager ends at 133, the panel at 133 + 478 = 611 and the status bar at
        // 611 + 19 = 630.
        QTest::addColumn<QRect>("place");
        const struct {
            const char *name, *parent;
            QRect place;
        } rows[] = {
            {"AdvToolBarPager1", "dlgMain", {0, 0, 552, 133}},
            {"btnLogo", "AdvToolBarPager1", {7, 4, 55, 49}},
            {"AdvPage1", "AdvToolBarPager1", {4, 53, 544, 75}},
            {"AdvToolBar1", "AdvPage1", {3, 3, 348, 69}},
            {"AdvToolBar12", "AdvPage1", {354, 3, 144, 69}},
            {"gbtnRefreshList", "AdvToolBar1", {5, 5, 78, 40}},
            {"gbtnKillProcess", "AdvToolBar1", {90, 5, 101, 40}},
            {"gbtnHelp", "AdvToolBar1", {197, 5, 68, 40}},
            {"AdvGlowButton4", "AdvToolBar1", {271, 5, 71, 40}},
            {"gbtnInternet", "AdvToolBar12", {2, 2, 126, 48}},
            {"AdvSmoothPanel1", "dlgMain", {0, 133, 552, 478}},
            {"Label6", "AdvSmoothPanel1", {61, 28, 156, 28}},
            {"Label3", "AdvSmoothPanel1", {334, 28, 159, 28}},
            {"ListBox1", "AdvSmoothPanel1", {20, 62, 238, 402}},
            {"mxContainer2", "AdvSmoothPanel1", {304, 62, 222, 266}},
            {"Image1", "AdvSmoothPanel1", {326, 364, 179, 100}},
            {"AdvOfficeStatusBar1", "dlgMain", {0, 611, 552, 19}},
            {"StatusPanel0", "AdvOfficeStatusBar1", {0, 0, 150, 19}},
            {"StatusPanel1", "AdvOfficeStatusBar1", {150, 0, 200, 19}},
            {"StatusPanel2", "AdvOfficeStatusBar1", {350, 0, 66, 19}},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << row.name << row.parent << row.place;
        const char *values[] = {"TheFlags", "Thecount",   "TheProcID", "TheHeapId",
                                "TheModID", "TheThreads", "Theparent", "ThePrio"};
        const int valueTops[] = {41, 67, 94, 121, 147, 174, 201, 228};
        // Names and tops are paired by index, so the two arrays must keep the same length and
        // order, and the count here must match them.
        for (int i = 0; i < 8; ++i)
            QTest::newRow(values[i])
                << values[i] << "mxContainer2" << QRect(134, valueTops[i], 73, 13);
    }
    void controlsStandAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QWidget *widget = child(name);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        // A label is larger only where the system's font draws its text larger.
        QRect expected = place;
        // The position stays fixed while each dimension takes the larger value: a label of 156 by
        // 28 whose text measures 160 by 26 is expected at 160 by 28.
        if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty())
            expected.setSize(place.size().expandedTo(textOf(label).size()));
        // A glow button is wider only where its caption or notes, wrapped as at its own
        // width, are wider than the room beside its picture there.
        if (auto *button = qobject_cast<GlowButton *>(widget)) {
            // The text begins 37 pixels from the left, and wrapping is measured at the usual width
            // less 42. For gbtnHelp, 68 wide, that is 26: a caption 30 wide needs 67, so the
            // button stays at 68, while one 35 wide makes it 72.
            const int beside = 4 + 32 + 1;
            const QRect usual(0, 0, place.width() - 4 - 32 - 4 - 2, place.height());
            int widest =
                button->fontMetrics()
                    .boundingRect(usual, Qt::TextShowMnemonic | Qt::TextWordWrap | Qt::AlignHCenter,
                                  button->text())
                    .width();
            // The notes have a font of their own and are measured without word wrap, so a long
            // line of notes can widen the button where a caption would have broken.
            if (!button->notes().isEmpty())
                widest =
                    std::max(widest, QFontMetrics(fonts::tahoma(9))
                                         .boundingRect(usual, Qt::AlignHCenter, button->notes())
                                         .width());
            expected.setWidth(std::max(place.width(), beside + widest));
        }
        QCOMPARE(widget->geometry(), expected);
    }

    void captionLabelsEndAtTheValueColumn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // Each caption's top is one pixel above that of its value in controlsStandAtTheirPlaces,
        // 40 against 41 for the flags. Label1 is the heading and has no value beside it.
        QTest::addColumn<int>("top");
        QTest::newRow("Flagslbl") << "Flagslbl"
                                  << "Flags" << 40;
        QTest::newRow("ucountlbl") << "ucountlbl"
                                   << "Usage Count" << 66;
        QTest::newRow("procidlbl") << "procidlbl"
                                   << "Process ID" << 93;
        QTest::newRow("heaplbl") << "heaplbl"
                                 << "Default Heap ID" << 120;
        QTest::newRow("modlbl") << "modlbl"
                                << "Module ID" << 146;
        QTest::newRow("threadlbl") << "threadlbl"
                                   << "Thread Count" << 173;
        QTest::newRow("parentlbl") << "parentlbl"
                                   << "Parent Process ID" << 200;
        QTest::newRow("priolbl") << "priolbl"
                                 << "Base Priority" << 227;
        QTest::newRow("Label1") << "Label1"
                                << "Selected Process Information" << 5;
    }
    void captionLabelsEndAtTheValueColumn()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, top);
        auto *label = child<QLabel>(name);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->y(), top);
        QCOMPARE(label->font().pixelSize(), 12);
        QVERIFY(label->font().bold());
        if (name == "Label1") {
            QCOMPARE(label->x(), 24);
        } else {
            // The right edge is fixed and the left edge follows from the width. A caption 100 wide
            // ends at 116 and starts at 16; one 120 wide would start before 7, so it starts at 7
            // and ends at 127.
            QCOMPARE(label->height(), std::max(14, textOf(label).height()));
            // Ends at the value column, unless its text is too wide to start inside the
            // frame (at 5): then it starts just inside it.
            QCOMPARE(label->x() + label->width(), std::max(116, 7 + label->width()));
            // As wide as its text as drawn, a bold last letter's overhang included.
            QCOMPARE(label->width(),
                     std::max(label->fontMetrics().horizontalAdvance(text), textOf(label).width()));
        }
    }

    void buttonsCarryTheirCaptionsAndHints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("refresh") << "gbtnRefreshList"
                                 << "Refresh List"
                                 << "Refresh the process listing";
        QTest::newRow("kill") << "gbtnKillProcess"
                              << "Kill Process"
                              << "Hard Kill the selected process";
        QTest::newRow("help") << "gbtnHelp"
                              << "Help"
                              << "Launch the help file";
        QTest::newRow("close") << "AdvGlowButton4"
                               << "Close"
                               << "Close the program";
        QTest::newRow("internet") << "gbtnInternet"
                                  << "&Internet"
                                  << "Visit our web site";
    }
    void buttonsCarryTheirCaptionsAndHints()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        auto *button = child<GlowButton>(name);
        // text() returns the caption with its mnemonic mark, hence the ampersand in "&Internet".
        // Measuring code passes Qt::TextShowMnemonic so that the mark takes no width.
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
    }

    void textsAreThoseOfTheWindow()
    {
        QCOMPARE(child<GlowButton>("gbtnInternet")->notes(), QStringLiteral("Visit our Web Site"));
        QCOMPARE(child<StyledPanel>("AdvToolBar1")->caption(),
                 QStringLiteral("Select a Process then Choose an Action"));
        QCOMPARE(child<StyledPanel>("AdvToolBar12")->caption(), QStringLiteral("Information"));
        QCOMPARE(child<StyledPanel>("AdvPage1")->caption(), QStringLiteral("Actions"));
        QCOMPARE(child<StyledPanel>("AdvSmoothPanel1")->caption(),
                 QStringLiteral("Select and Nuke (Hard Close) a Process"));
        QCOMPARE(child<QLabel>("Label6")->text(),
                 QStringLiteral("Click a Process in this List\nto Select it for hard close"));
        QCOMPARE(child<QLabel>("Label3")->text(),
                 QStringLiteral("This panel provides data\nabout the chosen process"));
        auto *status = child<StatusBar>("AdvOfficeStatusBar1");
        QCOMPARE(status->version(), QStringLiteral("Version 2.0.1 - Jan 2010"));
        QCOMPARE(hintTitle(child("StatusPanel0")), QStringLiteral("Statusbar"));
        QCOMPARE(child("StatusPanel0")->toolTip(),
                 QStringLiteral("The Office 2007 style statusbar appears here."));
        QCOMPARE(child("Image1")->cursor().shape(), Qt::PointingHandCursor);
        const char *commands[][2] = {{"RefreshAction", "Refresh List"},
                                     {"KillAction", "Kill Process"},
                                     {"HelpAction", "Help"},
                                     {"CloseAction", "Close"}};
        // The holder of the actions is asked for as a plain QObject, because the default type of
        // child() would match widgets only.
        for (const auto &command : commands)
            QCOMPARE(child<QObject>("ActionList1")->findChild<QAction *>(command[0])->text(),
                     QString::fromLatin1(command[1]));
    }

    // Every quoted text of the window is drawn whole within its control, whatever width
    // the system's font gives it: never cut at an edge.
    void quotedTextsFitTheirControls_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"Label6",          "Label3",          "Label1",       "Flagslbl",
              "ucountlbl",       "procidlbl",       "heaplbl",      "modlbl",
              "threadlbl",       "parentlbl",       "priolbl",      "StatusPanel0",
              "gbtnRefreshList", "gbtnKillProcess", "gbtnHelp",     "AdvGlowButton4",
              "gbtnInternet",    "AdvToolBar1",     "AdvToolBar12", "AdvSmoothPanel1"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void quotedTextsFitTheirControls()
    {
        QFETCH(QString, name);
        QWidget *widget = child(name);
        // Returns the bytes by value, so that the pointer taken with constData() stays valid until
        // the check using it has ended.
        const auto within = [](const QRect &room, const QRect &text) {
            return QStringLiteral("text %1,%2 %3x%4 in room %5,%6 %7x%8")
                .arg(text.x())
                .arg(text.y())
                .arg(text.width())
                .arg(text.height())
                .arg(room.x())
                .arg(room.y())
                .arg(room.width())
                .arg(room.height())
                .toLocal8Bit();
        };
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QVERIFY(!label->text().isEmpty());
            const QRect text = textOf(label);
            QVERIFY2(label->contentsRect().contains(text),
                     within(label->contentsRect(), text).constData());
        } else if (auto *button = qobject_cast<GlowButton *>(widget)) {
            const QRect room = button->textRoom();
            // Beside the picture, within the button.
            QVERIFY2(room.left() > GlowButton::kPictureCentre + 16 && button->rect().contains(room),
                     within(button->rect(), room).constData());
            // The caption may wrap at the room's width, so it is too wide only if a single word
            // doesn't fit. Extra lines show up in the height instead, which is why both are
            // checked.
            const QRect caption = button->fontMetrics().boundingRect(
                room, Qt::TextShowMnemonic | Qt::TextWordWrap | Qt::AlignHCenter, button->text());
            QVERIFY2(caption.width() <= room.width(), within(room, caption).constData());
            int height = caption.height();
            if (!button->notes().isEmpty()) {
                const QRect notes = QFontMetrics(fonts::tahoma(9))
                                        .boundingRect(room, Qt::AlignHCenter, button->notes());
                QVERIFY2(notes.width() <= room.width(), within(room, notes).constData());
                // Caption and notes stand one above the other, so their heights together must fit
                // the room.
                height += notes.height();
            }
            // Toolbars are tried before the general panel: AdvToolBar1 is also found as a
            // StyledPanel elsewhere in this test, and in the last branch its caption would be
            // measured in another font and against the whole width.
            QVERIFY2(height <= room.height(), within(room, caption).constData());
        } else if (auto *toolBar = qobject_cast<ToolBar *>(widget)) {
            const QRect band = toolBar->captionBand();
            const QRect text =
                toolBar->fontMetrics().boundingRect(band, Qt::AlignCenter, toolBar->caption());
            QVERIFY2(band.contains(text), within(band, text).constData());
        } else {
            auto *panel = qobject_cast<StyledPanel *>(widget);
            QVERIFY(panel);
            const int width = QFontMetrics(fonts::tahoma(16)).horizontalAdvance(panel->caption());
            QVERIFY2(width <= panel->width(), qPrintable(QString::number(width)));
        }
    }

    // Where the look asks for bold, the text carries clearly more ink than the same lines
    // in the regular face: a bold that draws like the regular one (a ratio of 1.0) fails.
    // The toolkit's emboldening gives about 1.5 on Linux and 1.3 under Wine, whose
    // FreeType draws with Windows' gamma.
    void boldTextsDrawBold()
    {
        auto *label = child<QLabel>("Label6");
        QLabel regular(label->text());
        regular.setFont(fonts::tahoma(12));
        // Palette, background and size are copied so that the weight of the face is what makes the
        // difference in ink. Filling the background gives inkOf an even colour to measure from.
        regular.setPalette(label->palette());
        regular.setAutoFillBackground(true);
        regular.setBackgroundRole(label->backgroundRole());
        regular.resize(label->size());
        const double ratio = inkOf(label->grab().toImage()) / inkOf(regular.grab().toImage());
        qInfo("Label6's ink against the same lines in regular: %.2f", ratio);
        // The limit lies between a bold that has no effect, at 1.0, and the weakest real one, at
        // about 1.3.
        QVERIFY2(ratio >= 1.2, qPrintable(QString::number(ratio)));
    }

    // Maroon bold text on the button face, as the label draws it.
    void valueLabelsAreMaroonBoldOnTheButtonFace()
    {
        for (const char *name : {"TheFlags", "Thecount", "TheProcID", "TheHeapId", "TheModID",
                                 "TheThreads", "Theparent", "ThePrio"}) {
            auto *value = child<QLabel>(name);
            // QColor reads the number as red, green and blue and ignores the alpha byte: red 128,
            // green and blue 0, opaque.
            QCOMPARE(value->palette().color(value->foregroundRole()), QColor(0x800000));
            QCOMPARE(value->backgroundRole(), QPalette::Button);
            QVERIFY(value->font().bold());
            QCOMPARE(value->font().pixelSize(), 12);
        }
    }

    void glowButtonLightsOnlyWhileHot()
    {
        auto *button = child<GlowButton>("gbtnHelp");
        const QImage flat = button->grab().toImage();
        // The events are made by hand, so the test doesn't depend on where the pointer is.
        // sendEvent delivers them before it returns, so the state can be read on the next line.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(button, &enter);
        QVERIFY(button->isHot());
        const QImage hot = button->grab().toImage();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QVERIFY(!button->isHot());
        // After the pointer leaves, the button must look exactly as it did at first, with no trace
        // of the glow.
        QCOMPARE(button->grab().toImage(), flat);

        // Off the picture and the caption, the hot glow's upper half is a pale yellow.
        const QColor glow = hot.pixelColor(hot.width() - 4, 4);
        QVERIFY2(glow.red() > 240 && glow.green() > 220 && glow.blue() < 230,
                 qPrintable(glow.name()));
        QVERIFY(flat.pixelColor(flat.width() - 4, 4) != glow);
    }

    void disabledKillButtonShowsItsGreyedPicture()
    {
        auto *kill = child<GlowButton>("gbtnKillProcess");
        QVERIFY(!kill->isEnabled());
        const QImage greyed = kill->grab().toImage();
        kill->setEnabled(true);
        const QImage live = kill->grab().toImage();
        // Disabled again before the pictures are compared, because a failing check returns at once
        // and later tests expect the button as it was.
        kill->setEnabled(false);
        QVERIFY(greyed != live);
        // The greyed picture has no colour: red, green and blue agree at its centre.
        const QColor centre = greyed.pixelColor(4 + 16, greyed.height() / 2);
        // The point lies 4 + 16 = 20 from the left, the middle of a 32-pixel picture that starts
        // at 4. A small difference between red and blue is allowed, and a transparent pixel
        // doesn't count as grey.
        QVERIFY2(centre.alpha() > 0 && qAbs(centre.red() - centre.blue()) < 12,
                 qPrintable(centre.name(QColor::HexArgb)));
    }

    void logoLetsThePanelShowThroughItsBackground()
    {
        QWidget *logo = child("Image1");
        // The logo's geometry is in the panel's coordinates, so this cuts the logo's area out of
        // the panel as painted with its children. In white, blue less red would be 0.
        const QImage shown = child("AdvSmoothPanel1")->grab(logo->geometry()).toImage();
        const QColor corner = shown.pixelColor(2, shown.height() - 3);
        // The panel's light blue, not the picture's white.
        QVERIFY2(corner.blue() - corner.red() > 10, qPrintable(corner.name()));
        // Without this check a logo that had failed to load would pass, since the panel's blue
        // would show there as well.
        QVERIFY(qobject_cast<LogoImage *>(logo)->hasPicture());
    }

    // At every scale the logo is as crisp as its picture drawn at that size: a picture
    // drawn small and scaled up keeps about half its edges' energy at 200 %.
    void logoIsDrawnAtTheScreensScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("150 %") << 1.5;
        QTest::newRow("175 %") << 1.75;
        QTest::newRow("200 %") << 2.0;
    }
    void logoIsDrawnAtTheScreensScale()
    {
        QFETCH(qreal, scale);
        QWidget *logo = child("Image1");
        // The logo's size in device pixels, rounded: 179 by 100 at 1.5 gives 269 by 150.
        const QSize pixels = (QSizeF(logo->size()) * scale).toSize();
        const auto onWhite = [&](const auto &draw) {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            // The ratio has to be set before the painter starts, so that both drawings use logical
            // coordinates and fill the same device pixels.
            image.setDevicePixelRatio(scale);
            QPainter painter(&image);
            draw(painter);
            painter.end();
            return image;
        };
        // Empty render flags leave out the window background, so the logo lies on white just like
        // the picture it is compared with.
        const QImage drawn = onWhite(
            [&](QPainter &painter) { logo->render(&painter, {}, {}, QWidget::RenderFlags()); });
        PictureRenderer picture{QStringLiteral(":/zembrot/pictures/logo.svg")};
        QVERIFY(picture.isValid());
        const QImage expected = onWhite([&](QPainter &painter) {
            picture.render(&painter, QRectF(QPointF(), QSizeF(logo->size())));
        });
        const double ratio = edgeEnergy(drawn) / edgeEnergy(expected);
        qInfo("the logo's edges at %.0f %%: %.2f of its picture's", scale * 100, ratio);
        QVERIFY2(ratio > 0.9, qPrintable(QString::number(ratio)));
    }

    void tabOrderRunsFromTheListThroughTheButtons()
    {
        QStringList order;
        QWidget *widget = child("ListBox1");
        do {
            // The focus chain is a ring that also holds widgets Tab skips, so they are filtered
            // out here. The policy doesn't depend on being enabled, which is why the disabled Kill
            // button is still part of the expected order.
            if (widget->focusPolicy() & Qt::TabFocus)
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != child("ListBox1"));
        QCOMPARE(order, (QStringList{"ListBox1", "gbtnKillProcess", "gbtnRefreshList",
                                     "AdvGlowButton4", "gbtnHelp", "gbtnInternet"}));
    }
};

ZEMBROT_QTEST_MAIN(LayoutTest)
#include "test_layout.moc"
