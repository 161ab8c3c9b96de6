// The window at any font resolution of the desktop: with the interface's scaling off,
// every text keeps its place and shows whole, so the window is drawn pixel for pixel the
// same at 96 and at 144 dots per inch; with scaling on, the whole window scales, the
// same whether the scale comes from the font resolution or is asked for as it stands.
//
// The resolution is the desktop's for a program's whole run, so each picture is drawn by
// a child of this test (this program with --draw) on the X server the test is given
// (font_dpi_under_xvfb.sh), with the rows of a fixed snapshot and the clock stopped.

#include "Application.h"
#include "FakeSnapshot.h"
#include "ProcessListBox.h"
#include "TdlgMain.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Names with accents above and descenders below, and enough rows to scroll.
std::vector<FakeProcess> fixedRows()
{
    std::vector<FakeProcess> rows = {{"\xC3\xB1"
                                      "andu",
                                      11},
                                     {"\xC3\x96"
                                      "lberg",
                                      12},
                                     {"\xC3\x84"
                                      "pfel",
                                      13},
                                     {"gypsy", 14},
                                     {"Jujuy", 15},
                                     {"zeta", 16}};
    for (DWORD i = 0; i < 40; ++i)
        rows.push_back({"worker-" + std::to_string(i), 100 + i, 1, 1 + i % 7, 20, 0x400100});
    return rows;
}

// Draws the window, with the row "Ölberg" selected so its values and name show, into
// the PNG file at path, and writes the screen's logical resolution and the window's
// scale to standard output.
int draw(int argc, char **argv, const QString &path)
{
    QApplication application(argc, argv);
    zembrot::prepareApplication(application);
    FakeSnapshot snapshot;
    snapshot.processes = fixedRows();
    WindowCalls calls;
    calls.toolHelp = snapshot.calls();
    calls.shellOpen = [](const QString &, INT) { return std::intptr_t{33}; };
    calls.showMessage = [](QWidget *, const QString &) {};
    TdlgMain window(calls);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    auto *list = window.findChild<ProcessListBox *>(QStringLiteral("ListBox1"));
    auto *clock = window.findChild<QLabel *>(QStringLiteral("StatusPanel2"));
    if (!list || !clock)
        return 3;
    for (QTimer *timer : clock->parentWidget()->findChildren<QTimer *>())
        timer->stop();
    clock->setText(QStringLiteral("12:59:59PM"));
    const QModelIndexList selected = list->model()->match(
        list->model()->index(0, 0), Qt::DisplayRole, QString::fromUtf8("\xC3\x96lberg"));
    if (selected.isEmpty())
        return 4;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(selected[0]).center());
    QTest::qWait(50);
    if (!window.grab().toImage().save(path))
        return 5;
    const QScreen *screen = window.screen();
    printf("%g %g\n", screen->logicalDotsPerInchY(), window.devicePixelRatioF());
    return 0;
}

struct Drawn {
    QImage image;
    QByteArray said; // the child's resolution and scale
};

} // namespace

class FontDpiTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;

    // The window as a child drew it with environment variables set (an empty value
    // removes the variable).
    void drawWith(const QList<QPair<QString, QString>> &settings, Drawn &drawn)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Rows in English order, the accented ones among the first.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        for (const QString &name :
             {QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("QT_SCREEN_SCALE_FACTORS"),
              QStringLiteral("QT_FONT_DPI")})
            environment.remove(name);
        for (const auto &[name, value] : settings)
            environment.insert(name, value);
        const QString path = mDir.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()) +
                                           QString::number(settings.size()) + ".png");
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--draw"), path});
        const bool ended = child.waitForFinished(60000);
        if (!ended) {
            child.kill();
            child.waitForFinished(5000);
        }
        QVERIFY2(ended, "the drawing child did not end");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        drawn.said = child.readAllStandardOutput().trimmed();
        QVERIFY(drawn.image.load(path));
    }

    static QString differences(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size())
            return QStringLiteral("sizes %1x%2 and %3x%4")
                .arg(a.width())
                .arg(a.height())
                .arg(b.width())
                .arg(b.height());
        QRect where;
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    where |= QRect(x, y, 1, 1);
                    ++count;
                }
        return QStringLiteral("%1 pixels differ, within %2,%3 %4x%5")
            .arg(count)
            .arg(where.x())
            .arg(where.y())
            .arg(where.width())
            .arg(where.height());
    }

private slots:
    void initTestCase() { QVERIFY(mDir.isValid()); }

    void windowIsTheSameAtEveryFontResolution_data()
    {
        using Settings = QList<QPair<QString, QString>>;
        QTest::addColumn<Settings>("first");
        QTest::addColumn<Settings>("second");
        QTest::addColumn<QByteArray>("said");
        QTest::addColumn<QSize>("size");
        QTest::newRow("font DPI 96 and 144, scaling off")
            << Settings{{"QT_ENABLE_HIGHDPI_SCALING", "0"}, {"QT_FONT_DPI", "96"}}
            << Settings{{"QT_ENABLE_HIGHDPI_SCALING", "0"}, {"QT_FONT_DPI", "144"}}
            << QByteArray("144 1") << QSize(552, 630);
        // With scaling on, a font resolution of 144 is a scale of 1.5.
        QTest::newRow("scale 1.5 from the font DPI and as asked")
            << Settings{{"QT_ENABLE_HIGHDPI_SCALING", "1"},
                        {"QT_SCALE_FACTOR", "1.5"},
                        {"QT_FONT_DPI", "96"}}
            << Settings{{"QT_ENABLE_HIGHDPI_SCALING", "1"}, {"QT_FONT_DPI", "144"}}
            << QByteArray("96 1.5") << QSize(828, 945);
    }
    void windowIsTheSameAtEveryFontResolution()
    {
        using Settings = QList<QPair<QString, QString>>;
        QFETCH(Settings, first);
        QFETCH(Settings, second);
        QFETCH(QByteArray, said);
        QFETCH(QSize, size);
        Drawn a, b;
        drawWith(first, a);
        drawWith(second, b);
        // The second child ran as asked (else the comparison would prove nothing).
        QCOMPARE(b.said, said);
        QCOMPARE(b.image.size(), size);
        if (a.image != b.image) {
            a.image.save(mDir.filePath("first.png"));
            b.image.save(mDir.filePath("second.png"));
            mDir.setAutoRemove(false);
            QFAIL(qPrintable(differences(a.image, b.image) + " (pictures in " + mDir.path() + ")"));
        }
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--draw") == 0)
        return draw(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication application(argc, argv);
    FontDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_font_dpi.moc"
