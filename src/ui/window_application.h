#pragma once
#include "platform/application.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

namespace hx {

// The desktop program's IApplication: message boxes on the window, the event loop as the yield,
// raise and activate as the bring-to-front.
class WindowApplication final : public IApplication {
public:
    explicit WindowApplication(QWidget* window) : m_window(window) {}

    void MessageBox(const std::string& text, const std::string& title, MessageIcon icon) override;
    // Ends at once: the window's unload steps do not run.
    void EndProgram(int exitCode) override;
    // Processes pending events at most once every kYieldIntervalMs, so a long fill pays for an
    // event-loop round only every few cells.
    void Yield() override;
    void WorkStarted() override { m_sinceYield.start(); }
    bool YieldDue() const override;
    void ForceForeground() override;
    bool Ask(const std::string& text, const std::string& title) override;

    static constexpr int kYieldIntervalMs = 15;

private:
    QPointer<QWidget> m_window;
    QElapsedTimer m_sinceYield;
};

} // namespace hx
