#include "TdlgMain.h"

#include "ClockText.h"
#include "DetailsBox.h"
#include "Fonts.h"
#include "GlowButton.h"
#include "LogoImage.h"
#include "ProcessListBox.h"
#include "ProcessRows.h"
#include "Ribbon.h"
#include "RibbonPage.h"
#include "StatusBar.h"
#include "StyledPanel.h"
#include "ToolBar.h"
#include "WorkingPanel.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace {
const QString kPictures = QStringLiteral(":/zembrot/pictures/");

// The places at the window's own size of what gives up height, or moves up, on a lower
// screen.
constexpr QRect kPanelPlace{0, 133, 552, 478};
constexpr QRect kListPlace{20, 62, 238, 402};
constexpr QRect kLogoPlace{326, 364, 179, 100};
constexpr QRect kStatusBarPlace{0, TdlgMain::kClientSize.height() - StatusBar::kHeight,
                                TdlgMain::kClientSize.width(), StatusBar::kHeight};
// The logo's highest top: 4 pixels below the details box (62 + 266).
constexpr int kLogoHighest = 332;
static_assert(kLogoPlace.bottom() + 1 - TdlgMain::kMostGivenUp - kLogoHighest ==
              TdlgMain::kSmallestLogoHeight);
} // namespace

// Frameless: the ribbon's caption line stands in for the system's caption. Still the
// desktop's own ways of minimising and restoring it work: the taskbar, the system menu
// (Alt+Space); it offers no maximise.
TdlgMain::TdlgMain(WindowCalls calls, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint),
      mCalls(std::move(calls))
{
    setUpFrame();
    createStylers();
    createRibbon();
    createWorkingPanel();
    createStatusBar();
    createCommands();
    createCaptionLine();
    createApplicationMenu();
    createKeyTips();
    createHints();
    orderTabs();
    placeOnScreen();
    FormCreate();
}

TdlgMain::~TdlgMain() = default;

void TdlgMain::createRibbon()
{
    AdvToolBarPager1 = placed(new Ribbon(*AdvToolBarOfficeStyler1, this),
                              QStringLiteral("AdvToolBarPager1"), {0, 0, 552, 133});
    AdvToolBarPager1->setTabMargins({.start = 62, .end = 0, .left = 25, .right = 25});
    // The page starts at 53, just below the ribbon's caption area, and ends at 53 + 75 = 128,
    // leaving 5 of the ribbon's 133 pixels beneath it.
    AdvPage1 = AdvToolBarPager1->addPage(QStringLiteral("AdvPage1"), QStringLiteral("Actions"),
                                         {4, 53, 544, 75});
    AdvToolBarPager1->setTabGroup(QStringLiteral("Tools"), 1, 2);
    createCommandButtons(AdvPage1);
}

void TdlgMain::createCommandButtons(RibbonPage *page)
{
    ToolBar *actions =
        page->addToolBar(QStringLiteral("AdvToolBar1"),
                         QStringLiteral("Select a Process then Choose an Action"), {3, 3, 348, 69});
    // The first tool bar ends at 3 + 348 = 351, so this one stands 3 pixels to its right.
    ToolBar *information = page->addToolBar(QStringLiteral("AdvToolBar12"),
                                            QStringLiteral("Information"), {354, 3, 144, 69});
    actions->setIndex(0);
    information->setIndex(1);

    gbtnRefreshList =
        addButton(actions, QStringLiteral("gbtnRefreshList"), {5, 5, 78, 40},
                  QStringLiteral("refresh"), QStringLiteral("Refresh the process listing"));
    gbtnKillProcess =
        addButton(actions, QStringLiteral("gbtnKillProcess"), {90, 5, 101, 40},
                  QStringLiteral("kill"), QStringLiteral("Hard Kill the selected process"));
    // Repeats the two pictures addButton() has set, in order to add a third for the disabled
    // state.
    gbtnKillProcess->setPictures(kPictures + QStringLiteral("kill.svg"),
                                 kPictures + QStringLiteral("kill-hot.svg"),
                                 kPictures + QStringLiteral("kill-disabled.svg"));
    gbtnHelp = addButton(actions, QStringLiteral("gbtnHelp"), {197, 5, 68, 40},
                         QStringLiteral("help"), QStringLiteral("Launch the help file"));
    AdvGlowButton4 = addButton(actions, QStringLiteral("AdvGlowButton4"), {271, 5, 71, 40},
                               QStringLiteral("close"), QStringLiteral("Close the program"));

    // This button gets no action in createCommands(), so its text, name and click handler are set
    // here.
    gbtnInternet = addButton(information, QStringLiteral("gbtnInternet"), {2, 2, 126, 48},
                             QStringLiteral("internet"), QStringLiteral("Visit our web site"));
    gbtnInternet->setText(QStringLiteral("&Internet"));
    // The ampersand in the text marks the shortcut letter; the accessible name is given without it
    // so that it is not read out.
    gbtnInternet->setAccessibleName(QStringLiteral("Internet"));
    gbtnInternet->setNotes(QStringLiteral("Visit our Web Site"));
    connect(gbtnInternet, &QAbstractButton::clicked, this, &TdlgMain::gbtnInternetClick);
}

// The picture is a bare name from which the resource paths are made: "help" gives help.svg and
// help-hot.svg in the pictures folder. The hint serves as tool tip and as accessible description,
// so it also reaches those who cannot hover.
GlowButton *TdlgMain::addButton(QWidget *toolBar, const QString &name, const QRect &place,
                                const QString &picture, const QString &hint)
{
    auto *button = placed(new GlowButton(*AdvToolBarOfficeStyler1, toolBar), name, place);
    button->setPictures(kPictures + picture + QStringLiteral(".svg"),
                        kPictures + picture + QStringLiteral("-hot.svg"));
    button->setToolTip(hint);
    button->setAccessibleDescription(hint);
    return button;
}

void TdlgMain::createWorkingPanel()
{
    AdvSmoothPanel1 =
        placed(new WorkingPanel(*AdvToolBarOfficeStyler1,
                                QStringLiteral("Select and Nuke (Hard Close) a Process"), this),
               QStringLiteral("AdvSmoothPanel1"), kPanelPlace);

    grownToText(placed(windowColourLabel(*AdvToolBarOfficeStyler1,
                                         QStringLiteral("Click a Process in this List\nto "
                                                        "Select it for hard close"),
                                         AdvSmoothPanel1),
                       QStringLiteral("Label6"), {61, 28, 156, 28}));
    grownToText(placed(
        windowColourLabel(*AdvToolBarOfficeStyler1,
                          QStringLiteral("This panel provides data\nabout the chosen process"),
                          AdvSmoothPanel1),
        QStringLiteral("Label3"), {334, 28, 159, 28}));

    mRows = new ProcessRows(this);
    ListBox1 = placed(new ProcessListBox(mRows, *AdvToolBarOfficeStyler1, AdvSmoothPanel1),
                      QStringLiteral("ListBox1"), kListPlace);
    connect(ListBox1, &ProcessListBox::rowSelected, this, &TdlgMain::ListBox1Click);

    mxContainer2 = placed(new DetailsBox(*AdvToolBarOfficeStyler1, AdvSmoothPanel1),
                          QStringLiteral("mxContainer2"), {304, 62, 222, 266});
    connect(mxContainer2, &DetailsBox::backgroundClicked, this, &TdlgMain::FormCreate);

    Image1 = placed(new LogoImage(kPictures + QStringLiteral("logo.svg"), AdvSmoothPanel1),
                    QStringLiteral("Image1"), kLogoPlace);
    Image1->setAccessibleName(QStringLiteral("Lurivex web site"));
    connect(Image1, &QAbstractButton::clicked, this, &TdlgMain::Image1Click);
}

void TdlgMain::createStatusBar()
{
    AdvOfficeStatusBar1 = placed(new StatusBar(*AdvOfficeStatusBarOfficeStyler1, clockText, this),
                                 QStringLiteral("AdvOfficeStatusBar1"), kStatusBarPlace);
    AdvOfficeStatusBar1->showVersion(
        QStringLiteral("Version 2.0.1 - Jan 2010"), QStringLiteral("Statusbar"),
        QStringLiteral("The Office 2007 style statusbar appears here."));
}

// The action belongs to ActionList1, which must therefore exist before the first call. The handler
// takes no argument; Qt drops the checked flag that triggered() carries.
QAction *TdlgMain::addCommand(const QString &name, const QString &caption, void (TdlgMain::*run)())
{
    auto *action = new QAction(caption, ActionList1);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, run);
    return action;
}

void TdlgMain::createCommands()
{
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    RefreshAction = addCommand(QStringLiteral("RefreshAction"), QStringLiteral("Refresh List"),
                               &TdlgMain::RefreshActionExecute);
    KillAction = addCommand(QStringLiteral("KillAction"), QStringLiteral("Kill Process"),
                            &TdlgMain::KillActionExecute);
    HelpAction = addCommand(QStringLiteral("HelpAction"), QStringLiteral("Help"),
                            &TdlgMain::HelpActionExecute);
    CloseAction = addCommand(QStringLiteral("CloseAction"), QStringLiteral("Close"),
                             &TdlgMain::CloseActionExecute);
    // From here a button and its action stand for the same command, so the handler is connected
    // once, to the action.
    gbtnRefreshList->bindTo(RefreshAction);
    gbtnKillProcess->bindTo(KillAction);
    gbtnHelp->bindTo(HelpAction);
    AdvGlowButton4->bindTo(CloseAction);
}

// The list first, then the first tool bar's buttons in their own order (Kill, Refresh,
// Close, Help), then the Internet button.
void TdlgMain::orderTabs()
{
    QWidget *const order[] = {ListBox1,       gbtnKillProcess, gbtnRefreshList,
                              AdvGlowButton4, gbtnHelp,        gbtnInternet};
    // Links neighbours pair by pair, five calls for six widgets; the bound on i + 1 keeps the last
    // call from reading past the array. The pairs must run from first to last for the chain to
    // hold.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    ListBox1->setFocus();
}

void TdlgMain::setUpFrame()
{
    setObjectName(QStringLiteral("dlgMain"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    fonts::installTahoma();
    setFont(fonts::windowFont());
    setFixedSize(kClientSize);
}

void TdlgMain::placeOnScreen()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        fitTo(screen->geometry(), screen->availableGeometry());
}

int TdlgMain::heightGivenUp(const QRect &available)
{
    return std::clamp(kClientSize.height() - available.height(), 0, kMostGivenUp);
}

void TdlgMain::fitTo(const QRect &screen, const QRect &available)
{
    const int givenUp = heightGivenUp(available);
    const auto shortened = [givenUp](QWidget *widget, QRect place) {
        widget->setGeometry(place.adjusted(0, 0, 0, -givenUp));
    };
    setFixedSize(kClientSize - QSize(0, givenUp));
    shortened(AdvSmoothPanel1, kPanelPlace);
    shortened(ListBox1, kListPlace);
    Image1->setGeometry(logoPlace(givenUp));
    AdvOfficeStatusBar1->setGeometry(kStatusBarPlace.translated(0, -givenUp));
    move(placement(screen, available, size()));
}

QRect TdlgMain::logoPlace(int givenUp)
{
    const int foot = kLogoPlace.bottom() + 1 - givenUp;
    const int height = std::min(kLogoPlace.height(), foot - kLogoHighest);
    const int width = kLogoPlace.width() * height / kLogoPlace.height();
    return {kLogoPlace.x() + (kLogoPlace.width() - width) / 2, foot - height, width, height};
}

// On a screen of 1920 by 1080 at the origin, a window of 552 by 630 is centred at (959 - 275, 539
// - 314) = (684, 225), and stays there if the available area has room for it.
QPoint TdlgMain::placement(const QRect &screen, const QRect &available, QSize size)
{
    const QPoint centred = screen.center() - QRect(QPoint(), size).center();
    // Keep the far edges in, then the near ones, so that the caption line, the only
    // handle of a frameless window, wins where the window does not fit.
    const auto within = [](int at, int first, int last, int extent) {
        // last is the inclusive edge QRect gives, hence the + 1. With an available height from 24
        // to 623 and a window 630 high, the far limit is 624 - 630 = -6, and the outer max brings
        // it back to 24.
        return std::max(first, std::min(at, last + 1 - extent));
    };
    return {within(centred.x(), available.left(), available.right(), size.width()),
            within(centred.y(), available.top(), available.bottom(), size.height())};
}

void TdlgMain::createStylers()
{
    AdvToolBarOfficeStyler1 = new RibbonStyler(this);
    AdvToolBarOfficeStyler1->setObjectName(QStringLiteral("AdvToolBarOfficeStyler1"));
    AdvOfficeStatusBarOfficeStyler1 = new StatusBarStyler(this);
    AdvOfficeStatusBarOfficeStyler1->setObjectName(
        QStringLiteral("AdvOfficeStatusBarOfficeStyler1"));
    // The ribbon's menus take their colours from the menu styler, in the same preset.
    AdvMenuOfficeStyler1 = new MenuStyler(this);
    AdvMenuOfficeStyler1->setObjectName(QStringLiteral("AdvMenuOfficeStyler1"));
    connect(AdvToolBarOfficeStyler1, &Styler::changed, AdvMenuOfficeStyler1,
            [this] { AdvMenuOfficeStyler1->setPreset(AdvToolBarOfficeStyler1->preset()); });
    followSystemColours();
}

void TdlgMain::followSystemColours()
{
    const platform::HighContrast contrast = mCalls.highContrast();
    SystemColours system{palette(), contrast.on, {}};
    if (contrast.hasHotLight)
        system.hotLight = QColor::fromRgb(QRgb(contrast.hotLight));
    AdvMenuOfficeStyler1->setSystemColours(system);
    AdvOfficeStatusBarOfficeStyler1->setSystemColours(system);
    AdvToolBarOfficeStyler1->setSystemColours(system);
}

bool TdlgMain::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    const bool newColours =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ThemeChange;
    // Events come from the frame's set-up on, before there are stylers to tell.
    if (newColours && AdvToolBarOfficeStyler1)
        followSystemColours();
    return handled;
}
