/*
 * Holds the default behaviour of IApplication and the choice of the one in force: application()
 * gives the installed object, or the console one while the pointer is null.
 */
#include "platform/application.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace hx {

void IApplication::Sleep(int milliseconds)
{
    // Blocks the calling thread; no events are handled meanwhile unless an implementation
    // overrides this.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool IApplication::Ask(const std::string&, const std::string&)
{
    return false;
}

namespace {

// Used by the command-line modes and whenever no window is installed: no box, messages to stderr.
class ConsoleApplication final : public IApplication {
public:
    void MessageBox(const std::string& text, const std::string& title, MessageIcon) override
    {
        std::cerr << title << ": " << text << '\n';
    }
    void EndProgram(int exitCode) override { std::exit(exitCode); }
    void Yield() override {}
    void ForceForeground() override {}
};

ConsoleApplication& consoleApplication()
{
    // Created on first use, so it is ready even for a call made during static initialisation.
    static ConsoleApplication app;
    return app;
}

IApplication* g_application = nullptr;

} // namespace

IApplication& application()
{
    return g_application ? *g_application : consoleApplication();
}

void setApplication(IApplication* app)
{
    g_application = app;
}

} // namespace hx
