/*
 * Turns one query into a filled grid in a fixed order, run, bind, render, and stops at the first
 * step that fails or finds nothing.
 */
#include "views/grid_fill.h"

#include "db/error_mapping.h"
#include "render/grid_binding.h"

namespace hx {

GridFillResult FillGrid(db::Connection& db, const Query& query, GridModel& grid, const RenderContext& render)
{
    bool ran = false;
    auto rs = db::TBOpn(&db, query.sql, query.params, ran);
    if (!ran) {
        ErrorRecord engineError = db.LastError();
        if (db::IsEngineFailure(engineError.number))
            return {GridFillOutcome::EngineFailure, std::move(engineError)};
        return {};
    }
    // The null test comes first because the count is read through rs.
    if (!rs || rs->RecordCount() == 0)
        return {};
    BindResultToGrid(grid, *rs);
    if (auto renderError = ViewSpreadData("", grid, *rs, false, db, render))
        return {GridFillOutcome::RenderFailure, *renderError};
    grid.FirstVisibleColumn(1);
    return {GridFillOutcome::Filled, {}};
}

} // namespace hx
