/*
 * Answers a view session's requests for data by handing them on to the database, settings and
 * import functions. The database path and the program folder are looked up in program() by each
 * call that needs them, so a change there takes effect at the next call. The list calls work on
 * the connection the caller passes in, normally the one from open; buildView and importDatabase
 * get the path instead. markRead and changedSinceRead share one watch, the first setting the state
 * the second compares with.
 */
#include "app/session_data.h"

#include "app/config.h"
#include "app/followed_source.h"
#include "app/program_state.h"
#include "db/access.h"
#include "platform/profile_file.h"
#include "platform/user_settings.h"
#include "render/view_spread_data.h"

namespace hx {

std::unique_ptr<db::Connection> DatabaseSessionData::open(bool& ok, ErrorRecord& error)
{
    return db::DBOpn(program().strMdbPath, ok, error);
}

ListResult DatabaseSessionData::meetingDays(db::Connection* db)
{
    return MeetingDays(db);
}

std::optional<bool> DatabaseSessionData::raceCardHoldsDay(db::Connection* db, const std::string& prefix,
                                                          const Day& day, ErrorRecord& error)
{
    return RaceCardHoldsDay(db, prefix, day, error);
}

ListResult DatabaseSessionData::favouriteCourses(db::Connection* db, const Day& day)
{
    return FavouriteCourses(db, day);
}

ListResult DatabaseSessionData::favouriteGroups(db::Connection* db, const Day& day)
{
    return FavouriteGroups(db, day);
}

ListResult DatabaseSessionData::favouriteNames(db::Connection* db, const Day& day,
                                               const std::string& group)
{
    return FavouriteNames(db, day, group);
}

ViewBuildResult DatabaseSessionData::buildView(const Day& day, const std::string& tab,
                                               const FavouriteFilters& filters, GridModel& grid, ViewContext context)
{
    // context is this function's own copy, so the path and the font size set here do not reach the
    // caller's object.
    context.mdbPath = program().strMdbPath;
    // Read for every build: the user may change HX.INI while the window is open.
    context.render.fontSize = ReadGridFontSize(program().strAppPath);
    return BuildView(day, tab, filters, grid, context);
}

bool DatabaseSessionData::repair(const ErrorRecord& error)
{
    // An empty function given to the constructor would throw std::bad_function_call here.
    return m_repair(error);
}

void DatabaseSessionData::markRead()
{
    m_watch.MarkRead(program().strMdbPath);
}

bool DatabaseSessionData::changedSinceRead()
{
    return m_watch.ChangedSinceRead(program().strMdbPath);
}

std::string DatabaseSessionData::recordedDay()
{
    return ReadSetting(setting::kChosenDay);
}

void DatabaseSessionData::recordDay(const std::string& slashed)
{
    WriteSetting(setting::kChosenDay, slashed);
}

bool DatabaseSessionData::autoRefreshSetting()
{
    // The folder and the file name are joined with nothing between them, so strAppPath has to end
    // in a separator.
    return readProfileFlag(program().strAppPath + kHxIniName, "HXToday", "AutoRefresh", "ON");
}

std::string DatabaseSessionData::importSource()
{
    return ImportFromSetting(program().strAppPath);
}

ImportOutcome DatabaseSessionData::importDatabase(ImportRequest request)
{
    // A target set by the caller is overwritten.
    request.target = program().strMdbPath;
    return ImportDatabase(request);
}

std::string DatabaseSessionData::mdbPath() const
{
    return program().strMdbPath;
}

} // namespace hx
