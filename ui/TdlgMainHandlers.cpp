// The main window's event and command handlers.

#include "TdlgMain.h"

#include "Details.h"
#include "DetailsBox.h"
#include "GlowButton.h"
#include "LogoImage.h"
#include "OfficeHint.h"
#include "ProcessListBox.h"
#include "ProcessRows.h"
#include "Ribbon.h"
#include "StatusBar.h"
#include "StoredTexts.h"

#include "platform/winapi.h"

#include <QCoreApplication>
#include <QDir>

void TdlgMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!mShown) {
        mShown = true;
        FormShow();
    }
}

void TdlgMain::FormCreate()
{
    AdvToolBarOfficeStyler1->setPreset(ColourPreset::Office2007Luna);
    AdvOfficeStatusBarOfficeStyler1->setPreset(ColourPreset::Office2007Luna);
    gbtnKillProcess->setEnabled(false);
}

void TdlgMain::FormShow()
{
    RefreshProcessList();
}

void TdlgMain::FreeProcessObjects()
{
    mRows->freeObjects();
}

void TdlgMain::RefreshProcessList()
{
    FreeProcessObjects();
    ListBox1->setUpdatesEnabled(false);
    mRows->clear();
    bool failed = false;
    try {
        mRows->fill(mCalls.toolHelp);
    } catch (...) {
        failed = true;
    }
    ListBox1->layOutRows();
    ListBox1->setUpdatesEnabled(true);
    // Reported once the list shows again, so the rows made before stand behind the box.
    if (failed)
        mCalls.showMessage(this, StoredTexts::text(StoredTexts::kListingFailure));
}

void TdlgMain::ListBox1Click()
{
    gbtnKillProcess->setEnabled(true);
    ShowProcessDetails();
}

void TdlgMain::ShowProcessDetails()
{
    const int row = ListBox1->selectedRow();
    const procObject *object = mRows->object(row);
    if (!object)
        return;
    const PROCESSENTRY32 entry = object->Entry();
    AdvOfficeStatusBar1->showProcessName(mRows->text(row));
    mxContainer2->showValues(details::texts(entry));
}

void TdlgMain::KillActionExecute()
{
    constexpr UINT kExitCode = 0;
    auto outcome = termination::Outcome::Ended;
    if (const procObject *object = mRows->object(ListBox1->selectedRow())) {
        bool failed = false;
        try {
            const PROCESSENTRY32 entry = object->Entry();
            outcome = mCalls.terminate(entry.th32ProcessID, kKillWaitMs);
            // A refusal or a process already gone is left to the refreshed list and a
            // short hint; a system that could not act at all is a failure of the
            // termination.
            failed = outcome == termination::Outcome::Failed;
        } catch (...) {
            failed = true;
        }
        if (failed)
            mCalls.showMessage(this, StoredTexts::text(StoredTexts::kTerminationFailure) +
                                         QString::number(kExitCode));
    }
    RefreshProcessList();
    tellRefusedKill(outcome);
}

void TdlgMain::tellRefusedKill(termination::Outcome outcome)
{
    QString reason;
    switch (outcome) {
    case termination::Outcome::Denied:
        reason =
            QStringLiteral("Not ended: you may not end this process, it belongs to another user.");
        break;
    case termination::Outcome::Gone:
        reason = QStringLiteral("Not ended: the process had already ended.");
        break;
    default:
        // Ended shows in the list; an identifier of no single process (the idle
        // pseudo-process's 0) ends nothing and is not a refusal.
        return;
    }
    AdvOfficeHint1->showNote(gbtnKillProcess, KillAction->text(), reason, kRefusalHintMs);
}

void TdlgMain::RefreshActionExecute()
{
    RefreshProcessList();
}

void TdlgMain::HelpActionExecute()
{
    // The document's place is stored relative to the program, so that it is found in
    // the build tree and after installation alike.
    // The opener is given the system's own separators (on Windows, backslashes).
    const QString document = QDir::toNativeSeparators(
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                            .absoluteFilePath(StoredTexts::text(StoredTexts::kHelpDocument))));
    tellUnopened(mCalls.shellOpen(document, SW_SHOWMAXIMIZED), gbtnHelp, HelpAction->text(),
                 QStringLiteral("Not opened: the help document is missing."));
}

void TdlgMain::Image1Click()
{
    openWebSite(Image1);
}

void TdlgMain::gbtnInternetClick()
{
    openWebSite(gbtnInternet);
}

void TdlgMain::openWebSite(QWidget *by)
{
    tellUnopened(mCalls.shellOpen(StoredTexts::text(StoredTexts::kWebAddress), SW_SHOWNORMAL), by,
                 withoutMnemonics(gbtnInternet->text()),
                 QStringLiteral("Not opened: the web site was not found."));
}

void TdlgMain::tellUnopened(std::intptr_t answer, QWidget *by, const QString &title,
                            const QString &notFound)
{
    if (answer > 32)
        return;
    QString reason;
    switch (answer) {
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
        // The help document is a web page too.
        reason = QStringLiteral("Not opened: no program here opens web pages.");
        break;
    case SE_ERR_FNF:
    case SE_ERR_PNF:
        reason = notFound;
        break;
    case SE_ERR_ACCESSDENIED:
        reason = QStringLiteral("Not opened: access was denied.");
        break;
    default:
        reason = QStringLiteral("Not opened: the desktop could not open it.");
        break;
    }
    // F1 and the commands work from any ribbon page: a button out of sight gives its
    // place to the ribbon.
    QWidget *place = by->isVisible() ? by : static_cast<QWidget *>(AdvToolBarPager1);
    AdvOfficeHint1->showNote(place, title, reason, kRefusalHintMs);
}

void TdlgMain::CloseActionExecute()
{
    close();
}
