// The window side of the lock-and-load run: the main window on the offscreen platform builds the
// view of one tab again and again for the given seconds and prints one line a build: "rows N",
// "nodata TEXT" or "other" (neither rows nor the no-data panel: a failure shown some other way),
// each with the build's milliseconds. Run in the program folder.
// Usage: lock_and_load_window --date YYYYMMDD --tab TAB --seconds N
#include "app/headless_start.h"
#include "platform/application.h"
#include "ui/main/frm_hx_today.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTableView>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// Messages to standard error, never a box nobody can close.
class DriverApplication final : public hx::IApplication {
public:
    void MessageBox(const std::string& text, const std::string& title, hx::MessageIcon) override
    {
        std::cerr << title << ": " << text << '\n';
    }
    void EndProgram(int exitCode) override { std::exit(exitCode); }
    void Yield() override { QCoreApplication::processEvents(); }
    void ForceForeground() override {}
};

std::string argument(int argc, char** argv, const std::string& name, const std::string& fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name)
            return argv[i + 1];
    return fallback;
}

void report(hx::FrmHXToday& window, qint64 milliseconds)
{
    const auto* nothing = window.findChild<QLabel*>("lblNothing");
    const int rows = window.gridView()->model()->rowCount();
    if (nothing && nothing->isVisibleTo(&window))
        std::cout << "nodata " << nothing->text().toStdString();
    else if (rows > 0 && window.gridView()->isVisibleTo(&window))
        std::cout << "rows " << rows;
    else
        std::cout << "other";
    std::cout << ' ' << milliseconds << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    hx::LoadSettingsAndNames(argv[0]);   // the settings and the program folder, as the window program starts
    const std::string date = argument(argc, argv, "--date", "");
    const std::string tab = argument(argc, argv, "--tab", "レース一覧");
    const int seconds = std::atoi(argument(argc, argv, "--seconds", "60").c_str());

    DriverApplication console;
    hx::FrmHXToday window(&console);
    if (!window.setStartTab(tab)) {
        std::cerr << "unknown tab " << tab << '\n';
        return 2;
    }
    if (!date.empty())
        window.setStartDate(date);
    window.setKeepRecordedDay(true);
    window.Load();
    window.show();
    app.processEvents();

    QElapsedTimer run;
    run.start();
    while (run.elapsed() < seconds * 1000LL) {
        QElapsedTimer build;
        build.start();
        window.ViewData();
        while (window.isBuilding())
            app.processEvents();
        report(window, build.elapsed());
        app.processEvents();
    }
    return 0;
}
