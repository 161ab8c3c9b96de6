/*
 * Goes through the start-up checks from rights to command line to display, each able to end the
 * program with its own status before the window starts.
 */
#include "CommandLine.h"
#include "StartGuard.h"
#include "Window.h"
#include "platform/winapi.h"

int main(int argc, char *argv[])
{
    platform::restrictLibrarySearch();
    if (platform::runsWithBorrowedRights())
        return platform::refuseBorrowedRights();
    if (const auto status = zembrot::CommandLine::read(argc, argv).finish())
        return *status;
    if (const auto status = zembrot::StartGuard::withoutDisplay())
        return *status;

    return zembrot::startWindow(argc > 0 ? argv[0] : nullptr);
}
