/*
 * Hands a target to the Windows shell, or shows a message box that blocks its caller until closed.
 */
#include "WindowCalls.h"

#include "platform/winapi.h"

#include <QGuiApplication>
#include <QMessageBox>

void WindowCalls::systemShellOpen(const QByteArray &target, INT showCommand)
{
    ShellExecuteA(nullptr, "open", target.constData(), nullptr, nullptr, showCommand);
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
