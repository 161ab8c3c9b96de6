// The toolkit's floor for the whole-program benchmarks: a bare Qt Widgets program that
// shows, in a window of the main window's size, a list with one row per process
// running when it starts (the identifiers, unsorted), and idles. The processes are
// those of ZEMBROT_BENCH_PROC_ROOT where that names a synthetic tree. With
// ZEMBROT_BENCH_FLOOR_READ set, each row is instead the name read from the process's
// stat file, one process after another on one thread, as ps reads them: the floor of a
// list that reads what it shows. With
// ZEMBROT_BENCH_FLOOR_CLOCK set, a label below the list shows the time to the second,
// looked at every 100 ms as the program's status bar does: the toolkit's floor for the
// idle cost of that clock.

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The name in a process's stat file (the text between the first '(' and the last ')'),
// or its identifier when the file cannot be read.
QString nameOf(int rootFd, const char *pid)
{
    char path[sizeof(dirent::d_name) + 8];
    std::snprintf(path, sizeof path, "%s/stat", pid);
    const int fd = ::openat(rootFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLatin1(pid);
    char stat[1024];
    const ssize_t n = ::read(fd, stat, sizeof stat);
    ::close(fd);
    const std::string_view text(stat, n > 0 ? static_cast<std::size_t>(n) : 0);
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return QString::fromLatin1(pid);
    return QString::fromUtf8(text.data() + open + 1, static_cast<qsizetype>(close - open - 1));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QStringList rows;
    const char *root = std::getenv("ZEMBROT_BENCH_PROC_ROOT");
    const bool readNames = std::getenv("ZEMBROT_BENCH_FLOOR_READ") != nullptr;
    if (DIR *dir = ::opendir(root && *root ? root : "/proc")) {
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9')
                rows << (readNames ? nameOf(::dirfd(dir), entry->d_name)
                                   : QString::fromLatin1(entry->d_name));
        }
        ::closedir(dir);
    }
    auto list = std::make_unique<QListWidget>();
    list->setUniformItemSizes(true);
    list->addItems(rows);
    if (!std::getenv("ZEMBROT_BENCH_FLOOR_CLOCK")) {
        list->resize(552, 630);
        list->show();
        return QApplication::exec();
    }
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list.release());
    auto *time = new QLabel(&window);
    layout->addWidget(time);
    const auto show = [time] {
        const QString text = QTime::currentTime().toString(QStringLiteral("h:mm:ssAP"));
        if (text != time->text())
            time->setText(text);
    };
    show();
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, time, show);
    clock.start(100);
    window.resize(552, 630);
    window.show();
    return QApplication::exec();
}
