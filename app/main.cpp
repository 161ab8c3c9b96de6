#include "Application.h"
#include "TdlgMain.h"
#include "platform/winapi.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (platform::runsWithBorrowedRights())
        return platform::refuseBorrowedRights();
    platform::prefetchProcesses();
    QApplication application(argc, argv);
    zembrot::prepareApplication(application);

    // Showing the window fills the process list before the first input is handled.
    TdlgMain dlgMain;
    dlgMain.show();
    return QApplication::exec();
}
