// The toolkit's floor for the whole-program benchmarks: a bare Qt Widgets program that
// shows, in a window of the main window's size, a list with one row per process
// running when it starts (the identifiers, unsorted), and idles. The processes are
// those of ZEMBROT_BENCH_PROC_ROOT where that names a synthetic tree.

#include <QApplication>
#include <QListWidget>
#include <QStringList>

#include <cstdlib>

#include <dirent.h>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QStringList rows;
    const char *root = std::getenv("ZEMBROT_BENCH_PROC_ROOT");
    if (DIR *dir = ::opendir(root && *root ? root : "/proc")) {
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
