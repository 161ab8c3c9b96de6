#include "Window.h"

#include "Application.h"
#include "CommandLine.h"
#include "OwnThread.h"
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

namespace zembrot {

int runWindow(const char *program, const char *platform)
{
    // The first list is made on a thread of its own while the toolkit starts and the
    // window is built. With no thread to be had, the window's first refresh makes the
    // list itself.
    std::future<ProcessRows::Batch> firstRows =
        onOwnThread([locale = QLocale::system().collation()] {
            return ProcessRows::make(ToolHelpCalls::system(), locale);
        });

    // The font configuration (a few milliseconds of parsing) is loaded on another thread
    // while the toolkit connects to the display; the toolkit's font database, filled
    // when the window's font is set, then finds it loaded (or, with no thread to be had,
    // loads it when it first needs it).
    std::future<void> fontConfiguration;
#if defined(ZEMBROT_FONTCONFIG)
    fontConfiguration = onOwnThread([] { FcInit(); });
#endif

    QtArguments qtArguments(program, platform);
    auto guard = std::make_optional<StartGuard>();
    QApplication application(qtArguments.argc, qtArguments.argv);
    guard.reset();
    if (fontConfiguration.valid())
        fontConfiguration.wait();
    // The icon's pictures are decoded on a thread of their own while the rest is set up
    // (or in turn, with no thread to be had).
    prepareApplication(application, onOwnThread(applicationIconImages));

    // Showing the window fills the process list before the first input is handled.
    TdlgMain dlgMain;
    if (firstRows.valid())
        dlgMain.takeFirstRows(std::move(firstRows));
    dlgMain.show();
#if defined(_WIN32)
    markApplicationWindow(dlgMain);
#endif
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
