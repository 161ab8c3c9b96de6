// A Qt generic plugin that tells when a program has painted its first frame, so that
// whole-program benchmarks time any Qt program alike without a hook of its own. Loaded
// with QT_PLUGIN_PATH=<dir holding generic/> QT_QPA_GENERIC_PLUGINS=zembrotfirstpaint:MODE
// where MODE is "exit" (the program ends with status 0 right after its first paint) or
// "notify=FD" (one byte is written to descriptor FD then).

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>

#include <unistd.h>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QString &mode)
    {
        if (mode == QLatin1String("exit"))
            mExit = true;
        else if (mode.startsWith(QLatin1String("notify=")))
            mNotify = mode.mid(7).toInt();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !mSeen) {
            mSeen = true;
            // Queued: the rest of the frame is painted and flushed first.
            QMetaObject::invokeMethod(this, &FirstPaint::painted, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void painted()
    {
        if (mNotify >= 0)
            (void)!::write(mNotify, "p", 1);
        if (mExit)
            ::_exit(0);
    }

    bool mSeen = false;
    bool mExit = false;
    int mNotify = -1;
};

} // namespace

class FirstPaintPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "first_paint.json")
public:
    QObject *create(const QString &, const QString &mode) override
    {
        auto *watcher = new FirstPaint(mode);
        QCoreApplication::instance()->installEventFilter(watcher);
        return watcher;
    }
};

#include "FirstPaintPlugin.moc"
