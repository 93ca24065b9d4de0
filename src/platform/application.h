#pragma once
#include <string>

namespace hx {

enum class MessageIcon { None, Information, Exclamation, Critical };

// What the core asks of the program around it: modal messages, the immediate end of the program,
// a yield to the message loop and bringing the main window to the front. The window installs its
// own implementation; the command-line modes install one that writes messages to standard error;
// tests install a recorder.
class IApplication {
public:
    virtual ~IApplication() = default;
    virtual void MessageBox(const std::string& text, const std::string& title, MessageIcon icon) = 0;
    // Ends the program at once, without the main window's unload steps.
    virtual void EndProgram(int exitCode) = 0;
    virtual void Yield() = 0;
    virtual void ForceForeground() = 0;
    virtual void Sleep(int milliseconds);
    // A question with the buttons yes and no, no being the default; true for yes. Without a user
    // to ask (the command-line modes) the answer is no.
    virtual bool Ask(const std::string& text, const std::string& title);
};

// The application title, used as the title of message boxes.
inline constexpr const char* kApplicationTitle = "HX 今日の分析";

// The installed application; a console implementation until something else is installed.
IApplication& application();
// Installs app (not owned; nullptr restores the console implementation).
void setApplication(IApplication* app);

} // namespace hx
