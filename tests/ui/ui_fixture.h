#pragma once
// Fixture of the main-window tests: a program folder with its own HX.mdb, a per-user settings
// folder, a log file and a recording application, all restored afterwards.
#include "support/program_state_fixture.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hx::test {

// Days of the test database.
inline constexpr const char* kNewDay = "20261220";   // current set
inline constexpr const char* kOldDay = "20261213";   // archive set

struct FavouriteRow {
    std::string course, race, group, name;
    std::string raceKey;
};

// Builds an HX.mdb at path: races of kNewDay in the current set, of kOldDay in the archive set,
// and favourites of kNewDay.
void BuildDatabase(const std::string& path, int newDayRaces = 3, int oldDayRaces = 2,
                   const std::vector<FavouriteRow>& favourites = {});

// Runs the event loop until done() holds or the deadline passes; the final value of done().
bool WaitFor(const std::function<bool()>& done, int deadlineMs = 5000);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The recorded day, as the sibling programs would write it.
    void recordDay(const std::string& slashed);
    void storePlacement(const std::string& left, const std::string& top, const std::string& width,
                        const std::string& height);
    std::vector<LogLine> logOf(const std::string& procedure) const;

    ProgramStateScope programState;
    TempDir folder;
    LogCapture log;
    RecordingApplication recorder;
    std::string mdbPath;

private:
    std::optional<ScopedEnv> m_configHome;
};

} // namespace hx::test
