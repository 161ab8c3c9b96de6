#include "Window.h"

#include "Application.h"
#include "CommandLine.h"
#include "StartGuard.h"
#include "TdlgMain.h"

#include <QApplication>

#include <optional>

namespace zembrot {

int runWindow(const char *program, const char *platform)
{
    QtArguments qtArguments(program, platform);
    auto guard = std::make_optional<StartGuard>();
    QApplication application(qtArguments.argc, qtArguments.argv);
    guard.reset();
    prepareApplication(application);

    // Showing the window fills the process list before the first input is handled.
    TdlgMain dlgMain;
    dlgMain.show();
#if defined(_WIN32)
    markApplicationWindow(dlgMain);
    followContrastSetting(dlgMain);
#endif
    return QApplication::exec();
}

#if !defined(_WIN32)
int startWindow(const char *program)
{
    return runWindow(program);
}
#endif

} // namespace zembrot
