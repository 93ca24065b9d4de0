// Records per second that one and four writer processes append to a 20 MB log file, without and
// with trimming: every writer counts only what the others appended, so four share the file at
// about the speed of one.
#include "platform/log_service.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPrefilledRecords = 200000;   // about 20 MB
constexpr int kRecordsPerWriter = 2000;

void Prefill(const fs::path& log)
{
    std::ofstream out(log, std::ios::binary | std::ios::trunc);
    const std::string description(60, 'x');
    for (int i = 0; i < kPrefilledRecords; ++i)
        out << "2026/01/01 00:00:00\tHXView\tfrmHXView\t" << i << '\t' << description << "\tViewData\t0\t0\n";
}

void WriteRecords(const fs::path& folder, int limit)
{
    hx::LogService service;
    service.ProgramFolder(folder.string());
    service.ProgramName("bench");
    service.LogLimit(limit);
    for (int i = 0; i < kRecordsPerWriter; ++i)
        service.WriteLog({i, "a record of the benchmark"}, "Bench", false, false);
}

// Records per second of `writers` processes writing at once.
double Run(const fs::path& folder, int writers, int limit)
{
    Prefill(folder / "HX.log");
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        const pid_t child = ::fork();
        if (child == 0) {
            WriteRecords(folder, limit);
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children)
        ::waitpid(child, nullptr, 0);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return writers * kRecordsPerWriter / elapsed.count();
}

} // namespace

int main()
{
    const fs::path folder = fs::temp_directory_path() / ("hx_log_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const struct {
        const char* name;
        int writers;
        int limit;
    } runs[] = {
        {"1 writer, no trim", 1, 1000000},
        {"4 writers, no trim", 4, 1000000},
        {"1 writer, limit 10000", 1, 10000},
        {"4 writers, limit 10000", 4, 10000},
    };
    for (const auto& run : runs)
        std::printf("%-24s %10.0f records/s\n", run.name, Run(folder, run.writers, run.limit));
    fs::remove_all(folder);
    return 0;
}
