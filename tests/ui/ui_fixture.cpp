/*
 * Supplies the window tests with small databases, a way to wait for the event loop, and a program
 * folder and settings of their own. SetUp only names the database path; a test fills it, for
 * example through BuildDatabase, before it loads a window. The helpers that store settings rely on
 * SetUp having moved the settings home first.
 */
#include "ui/ui_fixture.h"

#include "app/program_state.h"
#include "db/schema_sql.h"
#include "platform/settings_store.h"
#include "support/test_rows.h"

#include <sqlite3.h>

#include <cstdlib>
#include <stdexcept>

namespace hx::test {

namespace {

void Exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

std::string TwoDigits(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

void AddRaces(sqlite3* db, const std::string& set, const std::string& day, int count)
{
    for (int r = 1; r <= count; ++r) {
        // For the day 20261220 and r = 3 the first argument is "05" + "2612" + "03". The day of
        // the month is not in it, so two days of one month would give the same values.
        RaceRow race = RaceRow::NoRaceDetails("05" + day.substr(2, 4) + TwoDigits(r), day);
        race.start = std::to_string(1000 + r);
        race.track = "1";
        race.distance = 1600;
        race.name = "テスト" + std::to_string(r) + "R";
        race.order = "1";
        InsertRow(db, race.Row(set));
    }
}

} // namespace

void BuildDatabase(const std::string& path, int newDayRaces, int oldDayRaces,
                   const std::vector<FavouriteRow>& favourites)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string error;
    if (!db::CreateSchema(db, true, &error))
        throw std::runtime_error(error);
    // One transaction for all rows spares SQLite a separate commit for each insert.
    Exec(db, "BEGIN");
    AddRaces(db, "T", kNewDay, newDayRaces);
    AddRaces(db, "D", kOldDay, oldDayRaces);
    for (const auto& f : favourites)
        InsertRow(db, FavouriteRecord {kNewDay, f.raceKey, f.course, f.race, f.group, f.name, std::nullopt}.Row());
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// Runs the event loop between checks, so that queued signals and timers can make done true. It is
// called many times and should have no side effects. Past the deadline it is asked once more, and
// that answer is returned; the caller has to assert it.
bool WaitFor(const std::function<bool()>& done, int deadlineMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > deadlineMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void WindowTest::SetUp()
{
    // Set before anything reads or stores a setting, so a test neither sees nor changes the user's
    // own.
    m_configHome.emplace("XDG_CONFIG_HOME", folder.file("config"));
    mdbPath = folder.file("HX.mdb");
    ProgramStateScope::UseProgramFolder(folder.str(), mdbPath);
}

void WindowTest::TearDown()
{
    m_configHome.reset();
}

void WindowTest::recordDay(const std::string& slashed)
{
    ASSERT_TRUE(SaveSetting("HXToday", "Today", "Date", slashed));
}

void WindowTest::storePlacement(const std::string& left, const std::string& top, const std::string& width,
                                const std::string& height)
{
    const char* app = "HXToday";
    const char* section = "frmHXToday_Settings";
    ASSERT_TRUE(SaveSetting(app, section, "MainLeft", left));
    ASSERT_TRUE(SaveSetting(app, section, "MainTop", top));
    ASSERT_TRUE(SaveSetting(app, section, "MainWidth", width));
    ASSERT_TRUE(SaveSetting(app, section, "MainHeight", height));
}

// Returns copies in the order they were logged; an empty list means the procedure logged nothing.
std::vector<LogLine> WindowTest::logOf(const std::string& procedure) const
{
    std::vector<LogLine> found;
    for (const auto& line : log.lines())
        if (line.procedure == procedure)
            found.push_back(line);
    return found;
}

} // namespace hx::test
