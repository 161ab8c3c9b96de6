/*
 * Takes over Qt's message handler for the guard's lifetime and tests the environment for a
 * display. The constructor saves the former handler, guardMessages() stores what arrives or ends
 * the program on a fatal message, and the destructor restores the former handler and replays the
 * rest in order. All guards share one static state, so only one may stand at a time.
 */
#include "StartGuard.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace zembrot {
namespace {

// The messages Qt gave while the guard stood, passed on when it goes.
struct Held {
    std::mutex mutex;
    std::vector<std::pair<QtMsgType, std::string>> messages;
    QtMessageHandler previous = nullptr;
};

Held &held()
{
    static Held h;
    return h;
}

void guardMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Qt aborts once a handler returns from a fatal message, so the program has to end in here;
    // _exit runs no destructors or exit handlers.
    if (type == QtFatalMsg) {
        std::fputs("zembrot: cannot open a window: no display could be reached through the "
                   "platform plugin (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM)\n",
                   stderr);
        ::_exit(kNoDisplayStatus);
    }
    Held &h = held();
    std::lock_guard lock(h.mutex);
    h.messages.emplace_back(type, message.toStdString());
}

bool set(const char *name)
{
    // An empty variable counts as unset.
    const char *value = std::getenv(name);
    return value && *value;
}

} // namespace

StartGuard::StartGuard()
{
    held().previous = qInstallMessageHandler(guardMessages);
}

StartGuard::~StartGuard()
{
    Held &h = held();
    // Restored before the replay, so that new messages go straight to the former handler.
    qInstallMessageHandler(h.previous);
    std::vector<std::pair<QtMsgType, std::string>> messages;
    {
        std::lock_guard lock(h.mutex);
        messages.swap(h.messages);
    }
    if (!h.previous)
        return;
    for (const auto &[type, text] : messages)
        h.previous(type, QMessageLogContext(), QString::fromStdString(text));
}

std::optional<int> StartGuard::withoutDisplay()
{
#if defined(_WIN32)
    // Windows always gives a program its user's desktop to open windows on.
    return std::nullopt;
#endif
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return std::nullopt;
    std::fputs("zembrot: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not "
               "set)\n",
               stderr);
    return kNoDisplayStatus;
}

} // namespace zembrot
