#pragma once
// The session's data as the program holds it: HX.mdb at strMdbPath, the per-user store, the HX.INI
// of the program folder.
#include "app/view_session.h"
#include "db/change_watch.h"

#include <functional>

namespace hx {

class DatabaseSessionData final : public SessionData {
public:
    // repairWithBoxes: the repair as the program around it tells the user and ends on a failure.
    explicit DatabaseSessionData(std::function<bool(const ErrorRecord&)> repairWithBoxes)
        : m_repair(std::move(repairWithBoxes))
    {
    }
    std::unique_ptr<db::Connection> open(bool& ok, ErrorRecord& error) override;
    ListResult meetingDays(db::Connection* db) override;
    std::optional<bool> raceCardHoldsDay(db::Connection* db, const std::string& prefix, const Day& day,
                                         ErrorRecord& error) override;
    ListResult favouriteCourses(db::Connection* db, const Day& day) override;
    ListResult favouriteGroups(db::Connection* db, const Day& day) override;
    ListResult favouriteNames(db::Connection* db, const Day& day, const std::string& group) override;
    ViewBuildResult buildView(const Day& day, const std::string& tab, const FavouriteFilters& filters, GridModel& grid,
                              ViewContext context) override;
    bool repair(const ErrorRecord& error) override;
    // By the file's identity, its header's change counter and the data version on a connection
    // kept open for the watch (a writer in write-ahead logging leaves the header alone).
    void markRead() override;
    bool changedSinceRead() override;
    std::string recordedDay() override;
    void recordDay(const std::string& slashed) override;
    bool autoRefreshSetting() override;
    std::string importSource() override;
    ImportOutcome importDatabase(ImportRequest request) override;
    std::string mdbPath() const override;

private:
    std::function<bool(const ErrorRecord&)> m_repair;
    db::ChangeWatch m_watch;   // HX.mdb as the last build started to read it
};

} // namespace hx
