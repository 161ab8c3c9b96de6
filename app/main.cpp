#include "TdlgMain.h"
#include "platform/winapi.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (platform::runsWithBorrowedRights())
        return platform::refuseBorrowedRights();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Zembrot");
    QApplication::setApplicationName("Zembrot");

    TdlgMain dlgMain;
    dlgMain.show();
    return QApplication::exec();
}
