#include "Window.h"

#include "Application.h"
#include "CommandLine.h"
#include "TdlgMain.h"
#include "ToolHelpCalls.h"
#include "platform/winapi.h"

#include <QApplication>
#include <QLocale>

#if defined(ZEMBROT_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

#include <future>
#include <optional>
#include <system_error>

namespace zembrot {

int runWindow(const char *program)
{
    // The first list is made on a thread of its own while the toolkit starts and the
    // window is built. It waits for the read begun at launch instead of reading along,
    // which would take the core this thread needs.
    std::future<ProcessRows::Batch> firstRows;
    try {
        firstRows = std::async(std::launch::async, [locale = QLocale::system().collation()] {
            platform::awaitPrefetchedProcesses();
            return ProcessRows::make(ToolHelpCalls::system(), locale);
        });
    } catch (const std::system_error &) {
        // No thread to be had: the window's first refresh makes the list itself.
    }

    // The font configuration (a few milliseconds of parsing) is loaded on another thread
    // while the toolkit connects to the display; the toolkit's font database, filled
    // when the window's font is set, then finds it loaded.
    std::future<void> fontConfiguration;
#if defined(ZEMBROT_FONTCONFIG)
    try {
        fontConfiguration = std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to be had: the toolkit loads it when it first needs it.
    }
#endif

    QtArguments qtArguments(program);
    auto guard = std::make_optional<StartGuard>();
    QApplication application(qtArguments.argc, qtArguments.argv);
    guard.reset();
    if (fontConfiguration.valid())
        fontConfiguration.wait();
    // The icon's pictures are decoded on a thread of their own while the rest is set up.
    std::future<std::vector<QImage>> iconImages;
    try {
        iconImages = std::async(std::launch::async, applicationIconImages);
    } catch (const std::system_error &) {
        // No thread to be had: they are decoded in turn.
    }
    prepareApplication(application, std::move(iconImages));

    // Showing the window fills the process list before the first input is handled.
    TdlgMain dlgMain;
    if (firstRows.valid())
        dlgMain.takeFirstRows(std::move(firstRows));
    dlgMain.show();
    return QApplication::exec();
}

} // namespace zembrot

#if defined(_WIN32)
#define ZEMBROT_WINDOW_ENTRY extern "C"
#else
#define ZEMBROT_WINDOW_ENTRY extern "C" __attribute__((visibility("default")))
#endif

ZEMBROT_WINDOW_ENTRY int zembrotRunWindow(const char *program)
{
    return zembrot::runWindow(program);
}
