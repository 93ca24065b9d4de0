// hx-demo-db: writes a realistic, deterministic demo HX.mdb.
//   hx-demo-db --out HX.mdb [--date YYYYMMDD] [--archive-years N] [--seed S] [--force] [--record-day]
//              [--live [--every MS]]
// --record-day records the demo day as the chosen day in the per-user store when no day is recorded
// yet, as the family's manager program does after it has fetched a day.
// --live then keeps writing the day's odds and results every MS milliseconds (3000) until stopped
// (Ctrl+C); an existing file is kept and updated, not written anew.
// Exit codes: 0 written (or stopped), 1 writing failed, 2 bad arguments or the file exists (without
// --force or --live).

#include "db/database_file.h"
#include "demo_generator.h"
#include "demo_live.h"

#include "platform/user_settings.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

namespace {

using namespace std::chrono;

constexpr const char* kUsage =
    "usage: hx-demo-db --out FILE [--date YYYYMMDD] [--archive-years N] [--seed S] [--force] [--record-day]\n"
    "                  [--live [--every MS]]\n";

// Gives nullopt for anything but eight digits that form a real calendar day. The digit check comes
// first because std::stoi would throw on letters and would accept a sign or leading space. ok()
// then rejects impossible days: 20240230 splits into 2024, 02 and 30, and February 2024 ends on
// the 29th.
std::optional<sys_days> ParseDate(const std::string& text) {
    if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const year_month_day ymd{year{std::stoi(text.substr(0, 4))}, month{static_cast<unsigned>(std::stoi(text.substr(4, 2)))},
                             day{static_cast<unsigned>(std::stoi(text.substr(6, 2)))}};
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return sys_days{ymd};
}

// Takes the calendar day of the local time zone, not of UTC, so the two can differ around
// midnight. tm_year counts from 1900 and tm_mon from 0, so 124 and 1 become February 2024.
sys_days Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return sys_days{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                    day{static_cast<unsigned>(local.tm_mday)}};
}

// Both bounds are inclusive. std::stoll throws when there are no digits or the value overflows,
// and the catch turns that into nullopt. It also stops quietly at the first non-digit, so
// comparing used with the length is what rejects "12x".
std::optional<long long> ParseNumber(const std::string& text, long long lo, long long hi) {
    try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used);
        if (used == text.size() && v >= lo && v <= hi) {
            return v;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Hands the code back so that callers can report and leave in one return statement. The usage text
// follows only for code 2, the bad-argument case.
int Fail(const std::string& message, int code) {
    std::cerr << "hx-demo-db: " << message << "\n";
    if (code == 2) {
        std::cerr << kUsage;
    }
    return code;
}

// Written under a temporary name and renamed at the end, so a failed run leaves no half file.
int Write(const hx::demo::DemoOptions& options) {
    namespace fs = std::filesystem;
    const fs::path target = options.path;
    // The temporary file sits beside the target, which keeps the rename within one directory.
    const std::string temp = target.string() + ".tmp";
    // Clears what an interrupted run may have left under the same temporary name.
    hx::db::RemoveDatabaseFile(temp);
    // Only the copy gets the temporary path; options.path keeps the final name for the rename
    // message below.
    hx::demo::DemoOptions tempOptions = options;
    tempOptions.path = temp;
    std::string error;
    if (!hx::demo::WriteDemoDatabase(tempOptions, error)) {
        hx::db::RemoveDatabaseFile(temp);
        return Fail(error, 1);
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        hx::db::RemoveDatabaseFile(temp);
        return Fail("cannot rename the written file to " + options.path, 1);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    hx::demo::DemoOptions options;
    options.date = Today();
    bool force = false;
    bool recordDay = false;
    bool live = false;
    int everyMs = 3000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--force") {
            force = true;
        } else if (arg == "--record-day") {
            recordDay = true;
        } else if (arg == "--live") {
            live = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (!hasValue) {
            // Options that take no value must be tested above this branch, or they would be
            // refused as the last argument. An unknown option in last place also ends up here,
            // hence the double wording.
            return Fail("missing value or unknown option: " + arg, 2);
        } else if (arg == "--out") {
            // The increment consumes the value, so the loop does not read it as an option.
            // Whatever follows is taken as it stands, even if it begins with dashes.
            options.path = argv[++i];
        } else if (arg == "--date") {
            const auto d = ParseDate(argv[++i]);
            if (!d) {
                return Fail("not a date (YYYYMMDD): " + std::string(argv[i]), 2);
            }
            options.date = *d;
        } else if (arg == "--archive-years") {
            const auto n = ParseNumber(argv[++i], 0, 50);
            if (!n) {
                return Fail("--archive-years takes 0 to 50", 2);
            }
            options.archiveYears = static_cast<int>(*n);
        } else if (arg == "--every") {
            const auto n = ParseNumber(argv[++i], 50, 3600000);
            if (!n) {
                return Fail("--every takes 50 to 3600000 milliseconds", 2);
            }
            everyMs = static_cast<int>(*n);
        } else if (arg == "--seed") {
            const auto n = ParseNumber(argv[++i], 0, 9223372036854775807LL);
            // The upper bound is the largest long long, so the cast to an unsigned seed cannot
            // change the value.
            if (!n) {
                return Fail("--seed takes a non-negative number", 2);
            }
            options.seed = static_cast<std::uint64_t>(*n);
        } else {
            return Fail("unknown option: " + arg, 2);
        }
    }
    if (options.path.empty()) {
        return Fail("--out is required", 2);
    }
    namespace fs = std::filesystem;
    const fs::path target = options.path;
    std::error_code ec;
    // With an existing file kept, Write is skipped: --seed and --archive-years then have no
    // effect, while --date still sets the day passed to RunLive. Adding --force makes --live start
    // from a new file.
    const bool keepExisting = live && !force && fs::exists(target, ec);
    if (fs::exists(target, ec) && !force && !live) {
        return Fail(options.path + " exists; use --force to overwrite it", 2);
    }
    if (!keepExisting) {
        if (const int written = Write(options); written != 0)
            return written;
    }
    // Runs after the database is in place, so a failed write records no day. A day already
    // recorded is left alone.
    if (recordDay && hx::ReadSetting(hx::setting::kChosenDay).empty()) {
        const year_month_day ymd{options.date};
        char text[16];
        std::snprintf(text, sizeof text, "%04d/%02u/%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
        if (!hx::WriteSetting(hx::setting::kChosenDay, text))
            return Fail("cannot record the day in " + hx::SettingFilePath(hx::setting::kChosenDay), 1);
    }
    if (live) {
        const year_month_day ymd{options.date};
        char day[16];
        // The live writer gets the day without separators, 20240205, whereas the setting above
        // holds 2024/02/05.
        std::snprintf(day, sizeof day, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                      static_cast<unsigned>(ymd.day()));
        return hx::demo::RunLive(options.path, day, everyMs);
    }
    return 0;
}
