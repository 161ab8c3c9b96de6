// The window's colours on any desktop: every text reads at 4.5:1 or better on what is
// painted behind it, measured on the drawn window; in high contrast every painted
// control takes the desktop's colours; a change of colours or of the contrast setting
// reaches the running window.
//
// Run as it stands, the window takes the palettes set here. Run with the argument
// desktopThemeReads, it measures the palette the desktop gave the toolkit (the GTK
// platform theme's dark and high-contrast themes, tests/colours_under_gtk.sh);
// ZEMBROT_EXPECT_DARK=1 says the desktop's theme is dark, so that a theme that did not
// reach the toolkit fails instead of measuring the light default.

#include "Application.h"
#include "ApplicationMenu.h"
#include "FakeSnapshot.h"
#include "HintWindow.h"
#include "KeyTip.h"
#include "Look.h"
#include "MenuItem.h"
#include "OfficeHint.h"
#include "ProcessListBox.h"
#include "QuietExit.h"
#include "StatusBar.h"
#include "TdlgMain.h"
#include "ToolBar.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QTest>

namespace {

struct Desktop {
    QRgb window;     // Base: the list, the details box, the window-colour labels
    QRgb windowText; // Text
    QRgb face;       // Button and Window
    QRgb faceText;   // ButtonText and WindowText
    QRgb highlight;
    QRgb highlightText;
    QRgb grey; // Disabled Text
    QRgb hotLight;

    QPalette palette() const
    {
        const QColor button(face);
        QPalette p(QColor(faceText), button, button.lighter(130), button.darker(130),
                   button.darker(115), QColor(windowText), QColor(windowText), QColor(window),
                   button);
        p.setColor(QPalette::ButtonText, faceText);
        p.setColor(QPalette::Highlight, highlight);
        p.setColor(QPalette::HighlightedText, highlightText);
        p.setColor(QPalette::Link, hotLight);
        p.setColor(QPalette::Disabled, QPalette::Text, grey);
        p.setColor(QPalette::Disabled, QPalette::WindowText, grey);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, grey);
        return p;
    }
};

// The desktops' colours: Qt's Fusion light, the GTK theme's Adwaita dark as Qt gets it,
// Windows' High Contrast Black and White schemes (as Qt's Windows theme maps the system
// colours), a desktop whose button face is the look's own dark blue, and one whose text
// on the window colour is a grey that reads at 3.5:1.
const Desktop kLight{0xFFFFFF, 0x000000, 0xEFEFEF, 0x000000,
                     0x308CC6, 0xFFFFFF, 0xBEBEBE, 0x0000FF};
const Desktop kAdwaitaDark{0x242424, 0xF0F0F0, 0x323232, 0xF0F0F0,
                           0x308CC6, 0xF0F0F0, 0x828282, 0x308CC6};
const Desktop kHighContrastBlack{0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF,
                                 0x1AEBFF, 0x000000, 0x3FF23F, 0xFFFF00};
const Desktop kHighContrastWhite{0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000,
                                 0x37006E, 0xFFFFFF, 0x600000, 0x00009F};
const Desktop kNavyFace{0xFFFFFF, 0x000000, 0x15428B, 0xFFFFFF,
                        0x800000, 0xFFFFFF, 0xA0A0A0, 0xFFFF00};
const Desktop kGreyText{0xFFFFFF, 0x8A8A8A, 0xEFEFEF, 0x000000,
                        0x308CC6, 0xFFFFFF, 0xBEBEBE, 0x0000FF};

// The contrast of the text drawn in area: the colour most of its pixels have is taken
// for the background, and the pixel that stands out most from it for the text (bold
// and upright strokes draw some pixels in the text's full colour).
double textContrast(const QImage &image, const QRect &area, QString *colours = nullptr)
{
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1;
    QRgb text = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(QColor(it.key()), QColor(background));
        if (ratio > best) {
            best = ratio;
            text = it.key();
        }
    }
    if (colours)
        *colours = QStringLiteral("%1 on %2").arg(QColor(text).name(), QColor(background).name());
    return best;
}

} // namespace

class ColoursTest : public QObject {
    Q_OBJECT

    FakeSnapshot mSnapshot;
    platform::HighContrast mContrast;
    std::unique_ptr<TdlgMain> mWindow;

    template <class T = QWidget> T *child(const char *name) const
    {
        auto *found = mWindow->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    void openWindow()
    {
        WindowCalls calls;
        calls.toolHelp = mSnapshot.calls();
        calls.shellOpen = [](const QString &, INT) { return std::intptr_t{33}; };
        calls.showMessage = [](QWidget *, const QString &) {};
        calls.highContrast = [this] { return mContrast; };
        mWindow = std::make_unique<TdlgMain>(std::move(calls));
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
        auto *list = child<ProcessListBox>("ListBox1");
        list->setCurrentIndex(list->model()->index(0, 0));
        QCOMPARE(child<QLabel>("TheProcID")->text(), QStringLiteral("4242"));
    }

    // The window's parts with text, each with the place of its text in the window.
    QList<std::pair<QString, QRect>> textAreas() const
    {
        QList<std::pair<QString, QRect>> areas;
        const auto in = [this](const QWidget *widget, const QRect &rect) {
            return QRect(widget->mapTo(mWindow.get(), rect.topLeft()), rect.size());
        };
        for (const char *name : {"TheFlags", "TheProcID", "TheThreads", "ThePrio", "procidlbl",
                                 "Label1", "Label6", "StatusPanel0", "StatusPanel1"}) {
            const auto *label = child<QLabel>(name);
            areas.append({QLatin1String(name), in(label, label->rect())});
        }
        const auto *toolBar = child<ToolBar>("AdvToolBar1");
        areas.append({QStringLiteral("tool bar caption"), in(toolBar, toolBar->captionBand())});
        const auto *ribbon = child("AdvToolBarPager1");
        areas.append({QStringLiteral("window title"), in(ribbon, QRect(200, 3, 150, 20))});
        areas.append({QStringLiteral("Actions tab"), in(ribbon, QRect(64, 33, 80, 18))});
        const auto *button = child("gbtnRefreshList");
        areas.append({QStringLiteral("Refresh List caption"),
                      in(button, button->rect().adjusted(40, 2, -2, -2))});
        const auto *panel = child("AdvSmoothPanel1");
        areas.append({QStringLiteral("working panel caption"), in(panel, QRect(100, 4, 350, 22))});
        auto *list = child<ProcessListBox>("ListBox1");
        areas.append({QStringLiteral("selected row"),
                      in(list->viewport(), list->visualRect(list->currentIndex()))});
        areas.append({QStringLiteral("a row"),
                      in(list->viewport(), list->visualRect(list->model()->index(1, 0)))});
        return areas;
    }

    void checkTextsRead()
    {
        const QImage shot = mWindow->grab().toImage();
        for (const auto &[name, area] : textAreas()) {
            QString colours;
            const double ratio = textContrast(shot, area, &colours);
            QVERIFY2(ratio >= kReadableContrast,
                     qPrintable(QStringLiteral("%1: %2, %3:1")
                                    .arg(name, colours, QString::number(ratio, 'f', 2))));
        }
    }

    static QColor pixelOf(QWidget *widget, QPoint at)
    {
        return QColor(widget->grab().toImage().pixel(at));
    }

private slots:
    void initTestCase()
    {
        zembrot::prepareApplication(*qApp);
        mSnapshot.processes = {{"bash", 4242, 1, 3, 20, 0}, {"Xorg", 20, 1, 4, -5, 0}};
    }
    void init()
    {
        mContrast = {};
        QApplication::setPalette(kLight.palette());
    }
    void cleanup()
    {
        mWindow.reset();
        QApplication::setPalette(QPalette());
    }

    void contrastRule_data()
    {
        QTest::addColumn<QColor>("designed");
        QTest::addColumn<QColor>("behind");
        QTest::addColumn<QColor>("systemText");
        QTest::addColumn<QColor>("drawn");
        QTest::newRow("maroon on a light face")
            << QColor(0x800000) << QColor(0xF0F0F0) << QColor(Qt::black) << QColor(0x800000);
        QTest::newRow("maroon on a dark face")
            << QColor(0x800000) << QColor(0x323232) << QColor(0xF0F0F0) << QColor(0xF0F0F0);
        QTest::newRow("maroon on black")
            << QColor(0x800000) << QColor(Qt::black) << QColor(0xFFFFFF) << QColor(0xFFFFFF);
        QTest::newRow("system text unreadable too")
            << QColor(0x800000) << QColor(0x606060) << QColor(0x707070) << QColor(0xFFFFFF);
    }
    void contrastRule()
    {
        QFETCH(QColor, designed);
        QFETCH(QColor, behind);
        QFETCH(QColor, systemText);
        QFETCH(QColor, drawn);
        QCOMPARE(readableOn(designed, {behind}, systemText), drawn);
        QVERIFY(contrastRatio(drawn, behind) >= kReadableContrast);
        QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
    }

    // Measured on the drawn window: the details values, captions, labels, status bar,
    // ribbon texts and the selected row, on each desktop, with high contrast off and on.
    void textsReadOnEveryDesktop_data()
    {
        QTest::addColumn<QPalette>("desktop");
        QTest::addColumn<bool>("highContrast");
        const std::pair<const char *, const Desktop *> desktops[] = {
            {"light", &kLight},
            {"Adwaita dark", &kAdwaitaDark},
            {"High Contrast Black", &kHighContrastBlack},
            {"High Contrast White", &kHighContrastWhite},
            {"navy button face", &kNavyFace},
            {"grey window text", &kGreyText}};
        for (const auto &[name, desktop] : desktops)
            for (const bool high : {false, true})
                QTest::addRow("%s, high contrast %s", name, high ? "on" : "off")
                    << desktop->palette() << high;
    }
    void textsReadOnEveryDesktop()
    {
        QFETCH(QPalette, desktop);
        QFETCH(bool, highContrast);
        QApplication::setPalette(desktop);
        mContrast.on = highContrast;
        openWindow();
        checkTextsRead();
    }

    // The palette the desktop gave the toolkit, as it stands.
    void desktopThemeReads()
    {
        QApplication::setPalette(QPalette());
        if (qEnvironmentVariableIntValue("ZEMBROT_EXPECT_DARK"))
            QVERIFY2(QApplication::palette().color(QPalette::Window).lightness() < 128,
                     "the desktop's dark theme did not reach the toolkit");
        openWindow();
        checkTextsRead();
    }

    // With high contrast on, the faces, lines and texts of every painted control are the
    // desktop's colours, read from their pixels.
    void highContrastPaintsInTheSystemColours()
    {
        const Desktop &d = kHighContrastBlack;
        QApplication::setPalette(d.palette());
        mContrast = {true, true, 0xFFFF00};
        openWindow();
        // The style's focus cue tints the current row; the row's own colour shows without.
        child("ListBox1")->clearFocus();
        const QImage shot = mWindow->grab().toImage();
        const auto at = [&](const char *name, QPoint point) {
            const QWidget *widget = child(name);
            return QColor(shot.pixel(widget->mapTo(mWindow.get(), point)));
        };
        auto *list = child<ProcessListBox>("ListBox1");
        const QRect row = list->visualRect(list->currentIndex());
        const std::pair<const char *, std::pair<QColor, QColor>> faces[] = {
            {"caption line", {at("AdvToolBarPager1", {100, 5}), QColor(d.face)}},
            {"tab strip", {at("AdvToolBarPager1", {540, 40}), QColor(d.face)}},
            {"ribbon page", {at("AdvPage1", {540, 40}), QColor(d.face)}},
            {"tool bar", {at("AdvToolBar1", {345, 30}), QColor(d.face)}},
            {"tool bar border", {at("AdvToolBar1", {0, 30}), QColor(d.faceText)}},
            {"working panel", {at("AdvSmoothPanel1", {280, 200}), QColor(d.face)}},
            {"details box", {at("mxContainer2", {200, 255}), QColor(d.window)}},
            {"details value face", {at("TheProcID", {1, 1}), QColor(d.face)}},
            {"status bar", {at("AdvOfficeStatusBar1", {300, 2}), QColor(d.face)}},
            {"selected row",
             {QColor(list->viewport()->grab().toImage().pixel(row.right() - 4, row.center().y())),
              QColor(d.highlight)}},
        };
        for (const auto &[name, colours] : faces)
            QVERIFY2(colours.first == colours.second,
                     qPrintable(QStringLiteral("%1: %2, not %3")
                                    .arg(QLatin1String(name), colours.first.name(),
                                         colours.second.name())));

        const auto &ribbon = child<RibbonStyler>("AdvToolBarOfficeStyler1")->palette();
        QCOMPARE(ribbon.detailsValueText, QColor(d.faceText));
        QCOMPARE(ribbon.buttonNotesText, QColor(d.hotLight));
        QCOMPARE(ribbon.buttonDisabledText, QColor(d.grey));
        QCOMPARE(ribbon.buttonHotText, QColor(d.highlightText));
        QVERIFY(ribbon.focusAlwaysShown);

        // The windows of their own: the application menu, a hint and a key tip.
        auto *menu = mWindow->findChild<ApplicationMenu *>();
        QVERIFY(menu);
        menu->popUpAt(mWindow->mapToGlobal(QPoint(0, 50)));
        QCOMPARE(pixelOf(menu, {2, menu->height() / 2}), QColor(d.face));
        QWidget *item = child("CloseActionItem");
        QCOMPARE(pixelOf(menu, item->geometry().bottomRight() + QPoint(2, 2)), QColor(d.window));
        QCOMPARE(pixelOf(item, {2, 2}), QColor(d.highlight));
        menu->hide();
        auto *hint = mWindow->findChild<HintWindow *>();
        QVERIFY(hint);
        hint->showHint(QStringLiteral("Title"), QStringLiteral("Notes"), QPoint(100, 100));
        QCOMPARE(pixelOf(hint, {hint->width() - 3, hint->height() / 2}), QColor(d.window));
        QVERIFY(textContrast(hint->grab().toImage(), hint->rect()) >= kReadableContrast);
        hint->hide();
        auto *tip = mWindow->findChild<KeyTip *>();
        QVERIFY(tip);
        QCOMPARE(pixelOf(tip, {2, tip->height() / 2}), QColor(d.window));
        QVERIFY(textContrast(tip->grab().toImage(), tip->rect()) >= kReadableContrast);
    }

    // A change of the desktop's colours, and of the contrast setting, reaches the window
    // that is already open (as the toolkit tells them: WM_SYSCOLORCHANGE on Windows).
    void followsTheDesktopWhileRunning()
    {
        openWindow();
        auto *value = child<QLabel>("TheProcID");
        QCOMPARE(value->palette().color(value->foregroundRole()), QColor(0x800000));

        // The toolkit posts the news to its windows.
        QApplication::setPalette(kAdwaitaDark.palette());
        QTRY_COMPARE(value->palette().color(value->foregroundRole()),
                     QColor(kAdwaitaDark.faceText));
        checkTextsRead();

        QWidget *statusBar = child("AdvOfficeStatusBar1");
        const QColor designed = pixelOf(statusBar, {300, 2});
        mContrast.on = true;
        QEvent themeChange(QEvent::ThemeChange);
        QApplication::sendEvent(mWindow.get(), &themeChange);
        QCOMPARE(pixelOf(statusBar, {300, 2}), QColor(kAdwaitaDark.face));
        checkTextsRead();

        mContrast.on = false;
        mWindow->followSystemColours();
        QCOMPARE(pixelOf(statusBar, {300, 2}), designed);
        QApplication::setPalette(kLight.palette());
        QTRY_COMPARE(value->palette().color(value->foregroundRole()), QColor(0x800000));
    }
};

ZEMBROT_QTEST_MAIN(ColoursTest)
#include "test_colours.moc"
