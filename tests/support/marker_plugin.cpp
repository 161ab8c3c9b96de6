// A library that says when it is loaded: its constructor creates the file named by
// ZEMBROT_MARKER. Its metadata offer it as a Qt platform plugin ("zembrotmarker"), so
// that Qt would load it from a folder given by -platformpluginpath.

#include <QObject>
#include <QtPlugin>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void sayLoaded()
{
    if (const char *path = std::getenv("ZEMBROT_MARKER")) {
        const int fd = ::open(path, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace

class MarkerPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                          "marker_plugin.json")
};

#include "marker_plugin.moc"
