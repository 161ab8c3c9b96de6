// The toolkit's floor for the start benchmark under Wine (bench/wine_start.sh): a bare
// Qt Widgets program for Windows that shows, in a window of the main window's size, a
// list with one row per process running when it starts (the identifiers, in the
// snapshot's order, from one ToolHelp snapshot), and idles. Its window is titled by
// the program's name, zembrot-floor-window.

#include <QApplication>
#include <QListWidget>
#include <QStringList>

#include <windows.h>

#include <tlhelp32.h>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QStringList rows;
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
             more = ::Process32NextW(snapshot, &entry))
            rows << QString::number(entry.th32ProcessID);
        ::CloseHandle(snapshot);
    }
    QListWidget list;
    list.setUniformItemSizes(true);
    list.addItems(rows);
    list.resize(552, 630);
    list.show();
    return QApplication::exec();
}
