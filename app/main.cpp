#include "Application.h"
#include "CommandLine.h"
#include "TdlgMain.h"
#include "platform/winapi.h"

#include <QApplication>

#include <optional>

int main(int argc, char *argv[])
{
    if (platform::runsWithBorrowedRights())
        return platform::refuseBorrowedRights();
    if (const auto status = zembrot::CommandLine::read(argc, argv).finish())
        return *status;
    if (const auto status = zembrot::StartGuard::withoutDisplay())
        return *status;

    platform::prefetchProcesses();
    zembrot::QtArguments qtArguments(argc > 0 ? argv[0] : nullptr);
    auto guard = std::make_optional<zembrot::StartGuard>();
    QApplication application(qtArguments.argc, qtArguments.argv);
    guard.reset();
    zembrot::prepareApplication(application);

    // Showing the window fills the process list before the first input is handled.
    TdlgMain dlgMain;
    dlgMain.show();
    return QApplication::exec();
}
