#include "ui/window_application.h"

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
    QMessageBox box(ToQtIcon(icon), QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
                    m_window.data());
    box.exec();
}

bool WindowApplication::Ask(const std::string& text, const std::string& title)
{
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

void WindowApplication::Yield()
{
    if (m_sinceYield.isValid() && m_sinceYield.elapsed() < kYieldIntervalMs)
        return;
    QCoreApplication::processEvents();
    m_sinceYield.start();
}

void WindowApplication::ForceForeground()
{
    if (!m_window)
        return;
    m_window->raise();
    m_window->activateWindow();
}

} // namespace hx
