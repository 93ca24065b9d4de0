#pragma once
#include "db/access.h"
#include "platform/error_record.h"
#include "platform/grid_model.h"

#include <functional>
#include <optional>
#include <string>

namespace hx {

// The progress bar of the window that runs the pass (prgbWait of frmCurrent).
struct RenderHooks {
    std::function<void(long max)> progressMax;
    std::function<void(long value)> progressValue;
};

// The rendering pass: turns the raw rows that the grid holds (one grid row per row of data, the
// result's column names in row 0) into the display, cell by cell, by the rule each column's header
// names. Yields through application() once per cell, honours program().flgCancel after each row and
// brings the window to the front at the end. Its own failures are logged under
// "ViewSpreadData[" + header + "]" and leave the grid hidden; the one failure it hands back to the
// caller (a font size whose width unit does not fit 16 bits) is returned.
std::optional<ErrorRecord> ViewSpreadData(const std::string& raceKey, GridModel& grid, db::ResultSet& data,
                                          bool keepHidden, const RenderHooks& hooks = {});

} // namespace hx
