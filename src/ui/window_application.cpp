/*
 * Serves message boxes, yes/no questions, yields and program exit through Qt. The calls that run
 * the event loop first pause the read transaction for their own scope, so the database file is not
 * kept locked while the user decides or events are handled. The window is held by a QPointer,
 * which turns null once the window is destroyed.
 */
#include "ui/window_application.h"

#include "db/read_transaction.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace hx {

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void WindowApplication::MessageBox(const std::string& text, const std::string& title, MessageIcon icon)
{
    const db::ReadTransactionPause unlocked;   // a box waits for the user: no lock of the file meanwhile
    QMessageBox box(ToQtIcon(icon), QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
                    m_window.data());
    box.exec();
}

bool WindowApplication::Ask(const std::string& text, const std::string& title)
{
    const db::ReadTransactionPause unlocked;
    // A question asked while a modal dialog is up belongs to that dialog, so it opens over it.
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_window.data();
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void WindowApplication::EndProgram(int exitCode)
{
    std::fflush(nullptr);
    std::exit(exitCode);
}

bool WindowApplication::YieldDue() const
{
    // A timer not yet started counts as due, so the first yield runs at once.
    return !m_sinceYield.isValid() || m_sinceYield.elapsed() >= kYieldIntervalMs;
}

void WindowApplication::Yield()
{
    if (!YieldDue())
        return;
    const db::ReadTransactionPause unlocked;
    QCoreApplication::processEvents();
    // Started after the events are handled, so their own time does not count toward the next
    // interval.
    m_sinceYield.start();
}

void WindowApplication::ForceForeground()
{
    if (!m_window)
        return;
    m_window->raise();
    // Asking the window system again for the window it has made active costs a round trip.
    if (!m_window->isActiveWindow())
        m_window->activateWindow();
}

} // namespace hx
