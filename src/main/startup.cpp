#include "main/startup.h"

#include "app/command_line.h"
#include "app/headless_start.h"
#include "app/program_folder.h"
#include "app/program_state.h"
#include "app/start_sequence.h"
#include "app/version.h"
#include "db/read_transaction.h"
#include "platform/application.h"
#include "platform/instance_lock.h"
#include "platform/log_service.h"
#include "ui/conversion_progress.h"
#include "ui/first_start_dialog.h"
#include "ui/main/frm_hx_today.h"
#include "ui/window_application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QTranslator>
#include <QIcon>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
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
    // As the window's own application: the event loop at most once every few milliseconds.
    void Yield() override
    {
        if (m_sinceYield.isValid() && m_sinceYield.elapsed() < WindowApplication::kYieldIntervalMs)
            return;
        const db::ReadTransactionPause unlocked;
        QCoreApplication::processEvents();
        m_sinceYield.start();
    }
    void WorkStarted() override { m_sinceYield.start(); }
    void ForceForeground() override {}

private:
    QElapsedTimer m_sinceYield;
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

// Enters the program folder the window starts in (see PickProgramFolder). A folder given with
// --folder that cannot be entered ends the start (false); a stored one that cannot be entered
// leaves the current directory, and the reason goes to the log once it is set up.
bool enterStartFolder(const FolderOption& option, std::string& warning)
{
    std::error_code ec;
    const std::string current = std::filesystem::current_path(ec).string();
    const ProgramFolderChoice choice = PickProgramFolder(option.folder, StoredProgramFolder(), current);
    if (choice.source == FolderSource::Current)
        return true;
    const auto failure = EnterProgramFolder(choice.folder);
    if (!failure)
        return true;
    if (choice.source == FolderSource::Option) {
        std::cerr << "--folder: " << *failure << '\n';
        return false;
    }
    warning = *failure;
    return true;
}

// Starts the program over on folder: the same executable with the same arguments, its --folder
// replaced. A fresh process image is the one start that leaves nothing of the old folder behind
// (settings read, the cached database, the log's file, the window's state); every file handle is
// opened close-on-exec, so the instance lock is released and taken again. Returns only on failure.
int startOver(const std::string& argv0, std::vector<std::string> args, const std::string& folder)
{
    TakeFolderOption(args);
    args.insert(args.begin(), {argv0, "--folder", folder});
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv("/proc/self/exe", argv.data());
    const std::string reason = std::strerror(errno);
    logService().WriteLog({-1, "データフォルダ（" + folder + "）で再起動できませんでした: " + reason}, "Main",
                          false, false);
    std::cerr << "HXToday: データフォルダ（" << folder << "）で再起動できませんでした: " << reason << '\n';
    return 1;
}

int runScreenshot(QApplication& app, const ScreenshotRequest& request)
{
    ScreenshotApplication console;
    FrmHXToday window(&console);
    if (!request.tab.empty() && !window.setStartTab(request.tab)) {
        std::cerr << "--screenshot: タブ（" << request.tab << "）がありません\n";
        return 2;
    }
    if (!request.date.empty())
        window.setStartDate(request.date);
    // A picture leaves the day that the user and the sibling programs see alone.
    window.setKeepRecordedDay(true);
    window.Load();
    window.show();
    app.processEvents();
    if (!window.saveScreenshot(QString::fromStdString(request.file))) {
        std::cerr << "--screenshot: 画像（" << request.file << "）を保存できませんでした\n";
        return 1;
    }
    return 0;
}

// The desktop window on its message loop. A folder chosen in the window is left in startOverIn.
// asksForData: a first start from the menu, which asks where the data is before anything is
// written (settings, log, database).
int runDesktop(QApplication& app, const char* argv0, const std::string& folderWarning, bool asksForData,
               std::optional<std::string>& startOverIn)
{
    InstanceLock lock;
    if (refusedAsSecondInstance(lock))
        return 0;
    std::error_code ec;
    if (asksForData && !AskWhereTheDataIs(std::filesystem::current_path(ec).string()))
        return 0;

    LoadSettingsAndNames(argv0);
    logService().WriteLog({0, StartRecordText(kVersionMajor, kVersionMinor, kVersionRevision)}, "Main", false,
                          true);
    if (lock.state() == InstanceLockState::Unavailable)
        logService().WriteLog({0, "単一起動の確認ができません: " + lock.reason()}, "Main", false, false);
    if (!folderWarning.empty())
        logService().WriteLog({0, folderWarning}, "Main", false, false);

    // An Access-format HX.mdb is converted in the window's Load, before the window shows.
    ConversionProgressScope conversionProgress;
    FrmHXToday window;
    QObject::connect(&window, &FrmHXToday::programFolderChosen, &window, [&](const QString& folder) {
        startOverIn = folder.toStdString();
        window.close();
    });
    window.Load();
    window.show();
    return app.exec();
}

} // namespace

namespace {

// Qt's own texts (message-box buttons, the colour dialog, the menus of text fields) in Japanese
// whatever the locale, as the program speaks everywhere else; dates and numbers keep the
// program's own forms, which do not come from the locale.
void installJapaneseTranslation(QApplication& app, QTranslator& translator)
{
    if (translator.load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&translator);
    else
        std::cerr << "Qt の日本語訳（qtbase_ja.qm）が見つかりません。Qt のボタンやメニューは英語のままです\n";
}

} // namespace

int Main(int argc, char** argv)
{
    const std::vector<std::string> startArgs(argv + 1, argv + argc);
    std::vector<std::string> args = startArgs;
    const bool fromMenu = TakeMenuStartOption(args);
    const FolderOption folder = TakeFolderOption(args);
    const auto screenshot = parseScreenshot(args);
    if (folder.malformed || (screenshot && screenshot->file.empty())) {
        std::cerr << (folder.malformed ? "--folder の値を指定してください\n" : "引数が正しくありません\n");
        WriteUsage(std::cerr);
        return 2;
    }
    std::string folderWarning;
    if (!enterStartFolder(folder, folderWarning))
        return 2;
    std::error_code ec;
    const bool asksForData =
        AsksForDataFolder(fromMenu, folder.folder.has_value(), std::filesystem::current_path(ec).string());

    std::optional<std::string> startOverIn;
    int status = 0;
    {
        QApplication app(argc, argv);
        QTranslator translator;
        installJapaneseTranslation(app, translator);
        // The installed desktop entry and icon, so the desktop matches the window to its menu entry.
        QGuiApplication::setDesktopFileName("hxtoday");
        QApplication::setWindowIcon(QIcon::fromTheme("hxtoday"));
        try {
            if (screenshot) {
                if (!folderWarning.empty())
                    std::cerr << folderWarning << '\n';
                LoadSettingsAndNames(argv[0]);
                return runScreenshot(app, *screenshot);
            }
            status = runDesktop(app, argv[0], folderWarning, asksForData, startOverIn);
        } catch (const std::exception& e) {
            // Nothing of the sequence is expected to throw; if something does, log it and end at once.
            logService().WriteLog({-1, e.what()}, "Main", false, false);
            return 1;
        }
    }
    // The window, the lock and the application are gone: start over on the chosen folder.
    if (startOverIn)
        return startOver(argv[0], startArgs, *startOverIn);
    return status;
}

} // namespace hx
