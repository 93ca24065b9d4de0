#include "render/grid_binding.h"

namespace hx {

void BindResultToGrid(GridModel& grid, const db::ResultSet& data)
{
    grid.RowCount(0);
    // Dropping the columns first gives every column and header cell its default settings.
    grid.ColumnCount(0);
    grid.ColumnCount(data.FieldCount());
    grid.RowCount(data.RecordCount());
    for (int field = 0; field < data.FieldCount(); ++field)
        grid.WriteCell(field + 1, 0, data.Column(field).name);
    for (int record = 0; record < data.RecordCount(); ++record) {
        for (int field = 0; field < data.FieldCount(); ++field)
            grid.WriteCell(field + 1, record + 1, data.Field(record, field).ToText());
    }
}

} // namespace hx
