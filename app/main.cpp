#include "TdlgMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Zembrot");
    QApplication::setApplicationName("Zembrot");

    TdlgMain dlgMain;
    dlgMain.show();
    return QApplication::exec();
}
