// The toolkit's floor for the whole-program benchmarks: a bare Qt Widgets program that
// shows, in a window of the main window's size, a list with one row per process
// running when it starts (the identifiers, unsorted), and idles.

#include <QApplication>
#include <QListWidget>
#include <QStringList>

#include <dirent.h>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QStringList rows;
    if (DIR *dir = ::opendir("/proc")) {
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9')
                rows << QString::fromLatin1(entry->d_name);
        }
        ::closedir(dir);
    }
    QListWidget list;
    list.setUniformItemSizes(true);
    list.addItems(rows);
    list.resize(552, 630);
    list.show();
    return QApplication::exec();
}
