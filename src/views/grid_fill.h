#pragma once
#include "db/access.h"
#include "grid/grid_model.h"
#include "platform/error_record.h"
#include "render/view_spread_data.h"
#include "views/query.h"

namespace hx {

enum class GridFillOutcome {
    Filled,          // rows found, bound and rendered
    Empty,           // no rows, or a statement this database cannot run (a table or column it lacks)
    EngineFailure,   // the engine or the file failed (a lock held past the wait, damage, I/O): error
    RenderFailure,   // the rendering pass refused to start (error, not yet logged)
};

struct GridFillResult {
    GridFillOutcome outcome = GridFillOutcome::Empty;
    ErrorRecord error;
};

// Runs the query on db (TBOpn, which logs a query that cannot run) and, when it finds rows, binds
// them to the grid and renders them with the pass, whose lookups run on db. The grid is left as the
// caller had it when nothing is found. A rendering failure inside the pass is logged by the pass and
// leaves the grid hidden.
GridFillResult FillGrid(db::Connection& db, const Query& query, GridModel& grid, const RenderContext& render);

} // namespace hx
