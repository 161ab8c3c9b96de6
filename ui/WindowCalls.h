#pragma once
// What the main window asks of the world outside it, as a set that tests can replace:
// the snapshot calls its list refresh makes, the termination of a process, the shell
// launch, the message box and the desktop's high-contrast setting.

#include "Termination.h"
#include "ToolHelpCalls.h"
#include "platform/winapi.h"

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

struct WindowCalls {
    ToolHelpCalls toolHelp = ToolHelpCalls::system();
    // Ends the process; may raise a failure, which the window reports.
    std::function<termination::Outcome(DWORD processId, DWORD waitMs)> terminate =
        [](DWORD processId, DWORD waitMs) { return termination::terminate(processId, waitMs); };
    // Opens a document or address with the verb "open" and a show command (SW_...);
    // gives the shell's answer, above 32 when it was opened.
    std::function<std::intptr_t(const QString &target, INT showCommand)> shellOpen =
        systemShellOpen;
    // Shows a modal message box over owner and returns when it is closed.
    std::function<void(QWidget *owner, const QString &text)> showMessage = showMessageBox;
    // The desktop's high-contrast setting, asked whenever the window takes the desktop's
    // colours again.
    std::function<platform::HighContrast()> highContrast = platform::highContrast;

    // ShellExecuteW with no owner window, no parameters and no working directory: the
    // target goes to the shell as it stands, whatever the system's code page can hold.
    static std::intptr_t systemShellOpen(const QString &target, INT showCommand);
    // A modal box captioned with the application's title, showing text, with one OK
    // button.
    static void showMessageBox(QWidget *owner, const QString &text);
};
