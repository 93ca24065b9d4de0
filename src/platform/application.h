#pragma once
#include "platform/notice.h"

#include <string>

namespace hx {

// What the program around the core offers it: a yield to the message loop, bringing the main window
// to the front, a wait; and, for the window, the command-line modes and the start (never the core,
// which hands back what to tell), modal messages and the immediate end of the program. The window
// installs its own implementation; the command-line modes one that writes messages to standard
// error; tests install a recorder.
class IApplication {
public:
    virtual ~IApplication() = default;
    virtual void MessageBox(const std::string& text, const std::string& title, MessageIcon icon) = 0;
    void Tell(const Notice& notice) { MessageBox(notice.text, notice.title, notice.icon); }
    // Ends the program at once, without the main window's unload steps.
    virtual void EndProgram(int exitCode) = 0;
    virtual void Yield() = 0;
    // A stretch of work that yields begins (a view build). An implementation that runs its event
    // loop at most once every few milliseconds counts this as such a run, so that work over sooner
    // never runs it: a build of a few milliseconds is then painted once, at its end, not also in
    // its busy state for as long as that paint takes.
    virtual void WorkStarted() {}
    // Whether the next Yield runs the event loop: what only a run of it would show can wait until
    // one is due (an implementation that runs it every time says always).
    virtual bool YieldDue() const { return true; }
    virtual void ForceForeground() = 0;
    virtual void Sleep(int milliseconds);
    // A question with the buttons yes and no, no being the default; true for yes. Without a user
    // to ask (the command-line modes) the answer is no.
    virtual bool Ask(const std::string& text, const std::string& title);
};

// The installed application; a console implementation until something else is installed.
IApplication& application();
// Installs app (not owned; nullptr restores the console implementation).
void setApplication(IApplication* app);

} // namespace hx
