#include "views/view_builder.h"

#include "db/access.h"
#include "db/error_mapping.h"
#include "db/read_transaction.h"
#include "db/schema_names.h"
#include "platform/log_service.h"
#include "views/day_lists.h"
#include "views/grid_fill.h"
#include "views/tab_specs.h"

#include <optional>

namespace hx {

namespace {

constexpr const char* kProcedure = "ViewData";
// The number an unset object gives: the probe or the query had no result to read.
constexpr long kNoObject = 91;

// A file that calls for the repair is the program's to handle (the repair logs if it fails).
ViewBuildResult Failed(ViewBuildResult result, ErrorRecord error)
{
    if (!db::NeedsRepair(error))
        logService().WriteLog(error, kProcedure, false, false);
    result.ok = false;
    result.error = std::move(error);
    return result;
}

// Why the day probe could not run: the engine's reason when the database opened; the opening's
// when it calls for the repair.
ErrorRecord ProbeFailure(db::Connection* db, const std::string& mdbPath, const ErrorRecord& openError)
{
    if (!db && db::NeedsRepair(openError))
        return openError;
    if (!db)
        return {kNoObject, "データベース（" + mdbPath + "）を開けません"};
    ErrorRecord error = db->LastError();
    error.description = "番組データを読み込めません: " + error.description;
    return error;
}

// False when the table the view's rows come from surely lacks the day. The race card of the set
// chosen for the day holds it when that is the current set (the choice asked it).
bool RowsTableMayHoldDay(db::Connection* db, const TabSpec& tab, const std::string& strTD, const Day& day)
{
    ErrorRecord error;
    switch (tab.rowsOf) {
    case DayRowsOf::RaceCard:
        return strTD == schema::kCurrentSet ||
               TableHoldsDay(db, schema::DayTable(strTD, schema::kRaceCard), day, error) != std::optional<bool>(false);
    case DayRowsOf::Favourites:
        return TableHoldsDay(db, schema::kFavourites, day, error) != std::optional<bool>(false);
    case DayRowsOf::Other:
        break;
    }
    return true;
}

} // namespace

const std::vector<std::string>& TabCaptions()
{
    static const std::vector<std::string> captions = [] {
        std::vector<std::string> list;
        for (const auto& tab : TabSpecs())
            list.emplace_back(tab.caption);
        return list;
    }();
    return captions;
}

bool UsesFavouritesLayout(const std::string& tab)
{
    const TabSpec* entry = FindTab(tab);
    return entry && entry->favouritesLayout;
}

std::optional<std::string> ProbeTableSet(db::Connection* db, const Day& day)
{
    ErrorRecord error;
    const auto held = RaceCardHoldsDay(db, schema::kCurrentSet, day, error);
    if (!held)
        return std::nullopt;
    return std::string(*held ? schema::kCurrentSet : schema::kArchiveSet);
}

ViewBuildResult BuildView(const Day& day, const std::string& tab, const FavouriteFilters& filters,
                          GridModel& grid, const ViewContext& context)
{
    ViewBuildResult result;
    // A cancel pressed after the last pass had looked at the flag must not cut this one.
    if (context.render.cancel)
        *context.render.cancel = false;

    // An open failure is not examined here: the probe below fails on it.
    bool opened = false;
    ErrorRecord openError;
    auto db = db::DBOpn(context.mdbPath, opened, openError);
    // The day's set, its rows and the pass's lookups are read under one lock of the file; a turn
    // of the window's event loop in between runs with the lock dropped (the application's Yield
    // pauses the read when it runs the loop, and only then).
    const db::ReadTransaction oneRead(db.get());

    grid.Visible(false);
    grid.PaintEnabled(false);
    grid.RowCount(0);

    auto td = ProbeTableSet(db.get(), day);
    if (!td)
        return Failed(result, ProbeFailure(db.get(), context.mdbPath, openError));
    result.strTD = *td;

    const TabSpec* entry = FindTab(tab);
    if (!entry)
        return Failed(result, {kNoObject, "no view for the tab \"" + tab + "\""});
    const std::string& strDate = day.digits();
    result.nothingText = NothingText(*entry, strDate);
    if (entry->favouritesLayout) {
        grid.FrozenColumns(kFavouritesFrozenColumns);
        result.showFilterFrame = true;
    }

    ErrorRecord error;
    const QueryContext queryContext{strDate, result.strTD, filters, *db};
    auto query = entry->query(queryContext, error);
    if (!query)
        return Failed(result, error);

    grid.Visible(false);
    if (context.yield)
        context.yield();
    // A view of one table's rows of the day shows nothing for a day the table does not hold: its
    // query is not run (on a file that cannot tell, it runs and says so itself).
    if (!RowsTableMayHoldDay(db.get(), *entry, result.strTD, day)) {
        result.ok = true;
        return result;
    }
    // A query that cannot run has been logged by TBOpn. A fault of the statement (a table or column
    // this database lacks) shows as an empty view; an engine failure is a failure of the build.
    GridFillResult filled = FillGrid(*db, *query, grid, context.render);
    if (filled.outcome == GridFillOutcome::EngineFailure) {
        result.queryFailed = true;
        result.error = std::move(filled.error);
        return result;
    }
    if (filled.outcome == GridFillOutcome::RenderFailure)
        return Failed(result, std::move(filled.error));
    result.ok = true;
    return result;
}

} // namespace hx
