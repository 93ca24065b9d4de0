#include "demo_live.h"

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <thread>

namespace hx::demo {

namespace {

volatile std::sig_atomic_t g_stop = 0;

void RequestStop(int) { g_stop = 1; }

// The day's rows, one step each: odds by up to ±10 % (never below 1.0), the index by up to ±2.
constexpr const char* kStep =
    "BEGIN IMMEDIATE;"
    "UPDATE T競走馬データ SET "
    "  基準オッズ = max(1.0, round(基準オッズ * (0.9 + (abs(random()) % 201) / 1000.0), 1)),"
    "  基準複勝オッズ = max(1.0, round(基準複勝オッズ * (0.9 + (abs(random()) % 201) / 1000.0), 1)) "
    "WHERE 基準オッズ IS NOT NULL AND レースキー IN (SELECT レースキー FROM T番組データ WHERE 年月日 = ?1);"
    "UPDATE T成績データ SET ＩＤＭ = round(ＩＤＭ + (abs(random()) % 41 - 20) / 10.0, 1) "
    "WHERE ＩＤＭ IS NOT NULL AND 年月日 = ?1;"
    "COMMIT;";

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Runs the statements of kStep in turn, the day bound to each that takes it. A step that fails
// midway is rolled back, so that no transaction is left open to block the next one.
bool Step(sqlite3* db, const std::string& day)
{
    const char* rest = kStep;
    while (*rest) {
        sqlite3_stmt* raw = nullptr;
        const int prepared = sqlite3_prepare_v2(db, rest, -1, &raw, &rest);
        StatementHandle stmt(raw);
        if (prepared != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        if (!stmt)
            break;
        if (sqlite3_bind_parameter_count(stmt.get()) > 0)
            sqlite3_bind_text(stmt.get(), 1, day.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
            stmt.reset();
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    return true;
}

}  // namespace

int RunLive(const std::string& path, const std::string& day, int intervalMs)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (opened != SQLITE_OK) {
        std::cerr << "hx-demo-db: cannot open " << path << ": " << sqlite3_errmsg(db.get()) << "\n";
        return 1;
    }
    // A reader (the window) may hold the file for a moment; wait for it as the siblings do.
    sqlite3_busy_timeout(db.get(), 2000);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    long steps = 0;
    long missed = 0;
    const auto interval = std::chrono::milliseconds(intervalMs);
    auto next = std::chrono::steady_clock::now();
    while (!g_stop) {
        if (Step(db.get(), day))
            ++steps;
        else
            ++missed;
        next += interval;
        while (!g_stop && std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::cerr << "hx-demo-db: " << steps << " updates written, " << missed << " not (the database was busy)\n";
    return 0;
}

}  // namespace hx::demo
