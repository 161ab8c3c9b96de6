#pragma once
// The main window dlgMain (unit srcMain): the ribbon with the command buttons, the
// working panel with the process list and the details box, the status bar, and the
// commands that tie them to the process model.
//
// Frameless (the ribbon's caption area stands in for the system caption), 552 by 630
// logical pixels (lower where the screen's available area is, see fitTo), centred on
// the primary screen within its available area. Showing it
// the first time fills the process list. Every control carries its object name
// (ListBox1, gbtnKillProcess, TheProcID, ...) and an accessible name.

#include "ProcessRows.h"
#include "Styler.h"
#include "WindowCalls.h"

#include <QWidget>

class ApplicationButton;
class ApplicationMenu;
class DetailsBox;
class GlowButton;
class KeyTips;
class OfficeHint;
class LogoImage;
class ProcessListBox;
class QAction;
class Ribbon;
class RibbonPage;
class StatusBar;
class WorkingPanel;

class TdlgMain : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{552, 630};
    // Ends the killed process's wait: long enough that a refresh right after no longer
    // lists an ordinary process that its parent reaps at once.
    static constexpr DWORD kKillWaitMs = 100;
    // How long a refused kill, or a document the shell did not open, is told by its
    // button, unless input comes first.
    static constexpr int kRefusalHintMs = 5000;

    explicit TdlgMain(WindowCalls calls = {}, QWidget *parent = nullptr);
    ~TdlgMain() override;

    // Where a window of size goes on a screen: centred on the screen, then moved inside
    // the screen's available area (the part panels and docks leave); where it does not
    // fit, its top-left corner stays in that area.
    static QPoint placement(const QRect &screen, const QRect &available, QSize size);
    // How many pixels the process list gives up where the available area is lower than
    // the window: as many as the window is too tall, at most kMostGivenUp (the logo is
    // then kSmallestLogoHeight high; the list still shows 23 rows).
    static int heightGivenUp(const QRect &available);
    static constexpr int kSmallestLogoHeight = 40;
    static constexpr int kMostGivenUp = 92;
    // The logo's place in the working panel when the list has given up givenUp pixels:
    // level with the list's foot; where it would come nearer the details box than 4
    // pixels, lower by as much as it lacks, and as much narrower, centred where it was.
    static QRect logoPlace(int givenUp);

    // Fits the window into the available area of a screen and places it there: where
    // the area is lower than the window, the process list gives up height (see
    // heightGivenUp), the working panel and the window with it; the status bar stays at
    // the window's foot and the logo at the panel's (see logoPlace), every other
    // control at its place.
    void fitTo(const QRect &screen, const QRect &available);

    // Rebuilds the list from a new snapshot. A failure raised while the rows are made
    // is reported with stored text 3; the rows made before it stay. Afterwards no row
    // is selected; the details and the Kill availability are left as they were.
    void RefreshProcessList();
    // Frees the object of every row; only ever the first step of a refresh.
    void FreeProcessObjects();
    // Shows the selected row's recorded fields and its name; nothing when none is
    // selected.
    void ShowProcessDetails();

    // Takes the desktop's colours and its high-contrast setting again into every styler's
    // palette. Done at creation and whenever the toolkit tells of new colours (a palette
    // or theme change: on Windows WM_SYSCOLORCHANGE); the program's start calls it too
    // where the system tells of a new contrast setting alone.
    void followSystemColours();

    // The handlers of the window's events and commands.
    void FormCreate();
    void FormShow();
    void ListBox1Click();
    void Image1Click();
    void gbtnInternetClick();
    void RefreshActionExecute();
    void KillActionExecute();
    void HelpActionExecute();
    void CloseActionExecute();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setUpFrame();
    void createStylers();
    void createRibbon();
    void createCommandButtons(RibbonPage *page);
    void createWorkingPanel();
    void createStatusBar();
    void createCommands();
    void createCaptionLine();
    void createApplicationMenu();
    void createKeyTips();
    void createHints();
    void orderTabs();
    void placeOnScreen();
    // A kill the system refused, or of a process already gone, is told in an office
    // hint by the Kill button; nothing else changes, and an ended process shows only in
    // the refreshed list.
    void tellRefusedKill(termination::Outcome outcome);
    void openWebSite(QWidget *by);
    // A help document or web site the shell did not open is told the same way, by the
    // control that asked for it (answer: the shell's, above 32 when opened; notFound:
    // what to say when the target is not there).
    void tellUnopened(std::intptr_t answer, QWidget *by, const QString &title,
                      const QString &notFound);
    GlowButton *addButton(QWidget *toolBar, const QString &name, const QRect &place,
                          const QString &picture, const QString &hint);
    QAction *addCommand(const QString &name, const QString &caption, void (TdlgMain::*run)());

    WindowCalls mCalls;
    RibbonStyler *AdvToolBarOfficeStyler1 = nullptr;
    StatusBarStyler *AdvOfficeStatusBarOfficeStyler1 = nullptr;
    MenuStyler *AdvMenuOfficeStyler1 = nullptr;
    ProcessRows *mRows = nullptr;

    Ribbon *AdvToolBarPager1 = nullptr;
    RibbonPage *AdvPage1 = nullptr;
    ApplicationButton *btnLogo = nullptr;
    ApplicationMenu *AdvPreviewMenu1 = nullptr;
    OfficeHint *AdvOfficeHint1 = nullptr;
    KeyTips *mKeyTips = nullptr;
    GlowButton *gbtnRefreshList = nullptr;
    GlowButton *gbtnKillProcess = nullptr;
    GlowButton *gbtnHelp = nullptr;
    GlowButton *AdvGlowButton4 = nullptr;
    GlowButton *gbtnInternet = nullptr;

    WorkingPanel *AdvSmoothPanel1 = nullptr;
    ProcessListBox *ListBox1 = nullptr;
    DetailsBox *mxContainer2 = nullptr;
    LogoImage *Image1 = nullptr;
    StatusBar *AdvOfficeStatusBar1 = nullptr;

    QObject *ActionList1 = nullptr;
    QAction *RefreshAction = nullptr;
    QAction *KillAction = nullptr;
    QAction *HelpAction = nullptr;
    QAction *CloseAction = nullptr;

    bool mShown = false;
};
