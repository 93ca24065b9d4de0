// Builds whole views headlessly (open, probe, query, bind, render) against a demo database with ten
// years of archive: milliseconds per build and rows per build, for a day of the current table set and
// a day of the archive set. The database is written once, on the first build, by hx-demo-db.
#include "app/program_state.h"
#include "app/view_context.h"
#include "grid/grid_model.h"
#include "platform/log_service.h"
#include "views/view_builder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <unistd.h>

#ifndef HX_DEMO_DB
#error "HX_DEMO_DB must name the hx-demo-db executable"
#endif

namespace {

constexpr const char* kDemoDay = "20261220";

struct Day {
    const char* label;
    const char* date;
    const char* strTD; // the set the day must be found in
};

constexpr Day kDays[] = {{"current", kDemoDay, "T"}, {"archive", "20261213", "D"}};

constexpr const char* kTabs[] = {"レース一覧", "本日のお気に入り", "騎手", "母", "払戻情報", "優勝馬"};

// Runs the demo tool without a shell; true when it wrote the file.
bool RunDemoTool(const std::string& out)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::execl(HX_DEMO_DB, HX_DEMO_DB, "--out", out.c_str(), "--date", kDemoDay, "--archive-years", "10",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The temporary program folder with the demo database; removed when the program ends.
class DemoFolder {
public:
    DemoFolder()
        : m_path(std::filesystem::temp_directory_path() / ("hx_view_build_bench_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
        const std::string mdb = (m_path / "HX.mdb").string();
        m_ready = RunDemoTool(mdb);
        hx::program().strAppPath = m_path.string() + "/";
        hx::program().strMdbPath = mdb;
        hx::logService().ProgramFolder(hx::program().strAppPath);
    }
    ~DemoFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    DemoFolder(const DemoFolder&) = delete;
    DemoFolder& operator=(const DemoFolder&) = delete;

    bool ready() const { return m_ready; }

private:
    std::filesystem::path m_path;
    bool m_ready = false;
};

const DemoFolder& Folder()
{
    static const DemoFolder folder;
    return folder;
}

void BM_BuildView(benchmark::State& state, const Day& day, const std::string& tab)
{
    if (!Folder().ready()) {
        state.SkipWithError("hx-demo-db did not write the database");
        return;
    }
    hx::GridModel grid;
    int rows = 0;
    const hx::Day date = *hx::Day::FromDigits(day.date);
    for (auto _ : state) {
        const hx::ViewBuildResult result = hx::BuildView(date, tab, {}, grid, hx::ProgramViewContext());
        if (!result.ok || result.strTD != day.strTD) {
            state.SkipWithError(result.ok ? "the day was found in the other table set" : "the build failed");
            return;
        }
        rows = grid.RowCount();
    }
    state.counters["rows"] = rows;
    state.counters["rows/s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const Day& day : kDays)
        for (const char* tab : kTabs)
            benchmark::RegisterBenchmark((std::string("BuildView/") + day.label + "/" + tab).c_str(),
                                         [&day, tab](benchmark::State& state) { BM_BuildView(state, day, tab); })
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
