// Soak of the live refresh: the main window (offscreen) shows a demo day while another process,
// hx-demo-db --live, commits to HX.mdb every 100 ms. Prints how often the window refreshed (at most
// once a second is the goal), its longest stall of the event loop (responsiveness) and its memory
// at the start and the end of the run (flat is the goal).
//   live_refresh_soak [SECONDS]   (60 by default)
#include "app/program_state.h"
#include "platform/application.h"
#include "platform/user_settings.h"
#include "ui/main/frm_hx_today.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr const char* kDay = "20261220";

long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// No message boxes in a soak; everything else as the window does it.
class QuietApplication final : public hx::IApplication {
public:
    void MessageBox(const std::string& text, const std::string&, hx::MessageIcon) override
    {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    void EndProgram(int code) override { std::exit(code); }
    void Yield() override { QCoreApplication::processEvents(); }
    void ForceForeground() override {}
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;

    QTemporaryDir folder;
    setenv("XDG_CONFIG_HOME", (folder.path() + "/config").toLocal8Bit().constData(), 1);
    const std::string mdb = (folder.path() + "/HX.mdb").toStdString();
    if (QProcess::execute(HX_DEMO_DB, {"--out", QString::fromStdString(mdb), "--date", kDay, "--archive-years", "1"}) != 0) {
        std::fprintf(stderr, "the demo database could not be written\n");
        return 1;
    }
    hx::program().strMdbPath = mdb;
    hx::program().strAppPath = folder.path().toStdString() + "/";
    hx::WriteSetting(hx::setting::kChosenDay, "2026/12/20");

    QuietApplication quiet;
    hx::FrmHXToday window(&quiet);
    window.show();
    window.Load();
    const long startKiB = residentKiB();

    QProcess writer;
    writer.start(HX_DEMO_DB, {"--out", QString::fromStdString(mdb), "--date", kDay, "--live", "--every", "100"});
    writer.waitForStarted();

    // The event loop's pulse: a 10 ms timer whose longest gap is the window's longest stall.
    QElapsedTimer sincePulse;
    sincePulse.start();
    qint64 longestStall = 0;
    QTimer pulse;
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sincePulse.restart());
    });
    pulse.start(10);

    int mostInASecond = 0;
    int lastRefreshes = window.refreshesRun();
    QTimer perSecond;
    QObject::connect(&perSecond, &QTimer::timeout, [&] {
        mostInASecond = std::max(mostInASecond, window.refreshesRun() - lastRefreshes);
        lastRefreshes = window.refreshesRun();
    });
    perSecond.start(1000);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();

    writer.terminate();
    writer.waitForFinished(5000);
    window.hide();
    std::printf("seconds %d\nrefreshes %d (goal: at most %d)\nmost refreshes in one second %d (goal: 1)\n"
                "longest event-loop stall %lld ms\nresident memory %ld KiB at the start, %ld KiB at the end\n",
                seconds, window.refreshesRun(), seconds, mostInASecond, static_cast<long long>(longestStall),
                startKiB, residentKiB());
    std::printf("writer: %s", writer.readAllStandardError().constData());
    return 0;
}
