#include "main/startup.h"

#include "app/headless_start.h"
#include "app/program_state.h"
#include "app/start_sequence.h"
#include "app/version.h"
#include "platform/application.h"
#include "platform/instance_lock.h"
#include "platform/log_service.h"
#include "ui/main/frm_hx_today.h"
#include "ui/main/window_application.h"

#include <QApplication>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace hx {

namespace {

struct ScreenshotRequest {
    std::string file;
    std::string tab;
    std::string date;
};

// --screenshot FILE.png [--tab TAB] [--date YYYYMMDD]; nothing for the plain desktop start. A
// malformed command line gives an empty file name.
std::optional<ScreenshotRequest> parseScreenshot(const std::vector<std::string>& args)
{
    if (args.empty())
        return std::nullopt;
    ScreenshotRequest request;
    if (args.front() != "--screenshot" || args.size() < 2)
        return request;
    request.file = args[1];
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            request.file.clear();
            break;
        }
        if (args[i] == "--tab")
            request.tab = args[i + 1];
        else if (args[i] == "--date")
            request.date = args[i + 1];
        else {
            request.file.clear();
            break;
        }
    }
    return request;
}

// The picture mode opens no message box: messages go to standard error; the event loop still runs.
class ScreenshotApplication final : public IApplication {
public:
    void MessageBox(const std::string& text, const std::string& title, MessageIcon) override
    {
        std::cerr << title << ": " << text << '\n';
    }
    void EndProgram(int exitCode) override { std::exit(exitCode); }
    void Yield() override { QCoreApplication::processEvents(); }
    void ForceForeground() override {}
};

// A box on a platform that shows nothing (offscreen, minimal) could never be closed: there the
// message goes to standard error and the second instance ends at once.
bool refusedAsSecondInstance(const InstanceLock& lock)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal")
        return RefuseSecondInstance(lock.state());   // the console application of the core
    WindowApplication desktop(nullptr);
    setApplication(&desktop);
    const bool refused = RefuseSecondInstance(lock.state());
    setApplication(nullptr);
    return refused;
}

int runScreenshot(QApplication& app, const ScreenshotRequest& request)
{
    ScreenshotApplication console;
    FrmHXToday window(&console);
    if (!request.tab.empty() && !window.setStartTab(request.tab)) {
        std::cerr << "--screenshot: unknown tab " << request.tab << '\n';
        return 2;
    }
    if (!request.date.empty())
        window.setStartDate(request.date);
    // A picture leaves the day that the user and the sibling programs see alone.
    window.setKeepRecordedDay(true);
    window.Load();
    window.show();
    program().flgNoRebuild = false;
    app.processEvents();
    if (!window.saveScreenshot(QString::fromStdString(request.file))) {
        std::cerr << "--screenshot: cannot write " << request.file << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int Main(int argc, char** argv)
{
    program().flgNoRebuild = true;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto screenshot = parseScreenshot(args);
    if (screenshot && screenshot->file.empty()) {
        std::cerr << "usage: hxtoday [--print TAB --date YYYYMMDD ...] [--screenshot FILE.png [--tab TAB] "
                     "[--date YYYYMMDD]]\n";
        return 2;
    }

    QApplication app(argc, argv);
    try {
        if (screenshot) {
            LoadSettingsAndNames(argv[0]);
            return runScreenshot(app, *screenshot);
        }

        InstanceLock lock;
        if (refusedAsSecondInstance(lock))
            return 0;

        LoadSettingsAndNames(argv[0]);
        logService().WriteLog({0, StartRecordText(kVersionMajor, kVersionMinor, kVersionRevision)}, "Main", false,
                              true);
        if (lock.state() == InstanceLockState::Unavailable)
            logService().WriteLog({0, "単一起動の確認ができません: " + lock.reason()}, "Main", false, false);

        FrmHXToday window;
        window.Load();
        window.show();
        program().flgNoRebuild = false;
        return app.exec();
    } catch (const std::exception& e) {
        // Nothing of the sequence is expected to throw; if something does, log it and end at once.
        logService().WriteLog({-1, e.what()}, "Main", false, false);
        return 1;
    }
}

} // namespace hx
