#include "WindowCalls.h"

#include "platform/winapi.h"

#include <QGuiApplication>
#include <QMessageBox>

std::intptr_t WindowCalls::systemShellOpen(const QString &target, INT showCommand)
{
    static_assert(sizeof(WCHAR) == sizeof(char16_t));
    // Both sides hold UTF-16; a QString's data ends with a NUL.
    const auto wide = [](const QString &text) { return reinterpret_cast<LPCWSTR>(text.utf16()); };
    const HINSTANCE answer = ShellExecuteW(nullptr, wide(QStringLiteral("open")), wide(target),
                                           nullptr, nullptr, showCommand);
    return reinterpret_cast<std::intptr_t>(answer);
}

void WindowCalls::showMessageBox(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, owner);
    // Keeps characters such as < in a message from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
