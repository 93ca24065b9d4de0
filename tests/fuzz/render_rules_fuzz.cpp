// The number and "@" formatting of the column rules: a row of any cell texts goes through the
// rendering pass under every rule's header, the "@" patterns take any text and pattern, and a
// number read from a cell text is written back as a text that reads as the same number.
#include "app/program_state.h"
#include "db/access.h"
#include "db/schema_sql.h"
#include "fuzz_support.h"
#include "grid/grid_model.h"
#include "render/at_pattern.h"
#include "render/column_rules.h"
#include "render/grid_binding.h"
#include "render/numeric_text.h"
#include "render/view_spread_data.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The program folder of the pass: HX.mdb with the whole schema and no rows, so that every lookup
// of a rule runs and finds nothing.
void setUpProgramFolder()
{
    using namespace hx;
    program().strAppPath = fuzz::scratch().file("");
    program().strMdbPath = fuzz::scratch().file("HX.mdb");
    bool ok = false;
    auto db = db::DBOpn(program().strMdbPath, ok);
    if (!ok || !db::CreateSchema(db->handle(), true))
        std::abort();
}

std::vector<std::string> linesOf(std::string_view bytes)
{
    std::vector<std::string> lines;
    for (;;) {
        const auto end = bytes.find('\n');
        lines.emplace_back(bytes.substr(0, end));
        if (end == std::string_view::npos)
            return lines;
        bytes.remove_prefix(end + 1);
    }
}

// One row: the cell texts under consecutive rules' headers, starting at a rule the first byte picks.
void renderRow(const std::vector<std::string>& cells, std::size_t firstRule)
{
    using namespace hx;
    const auto rules = ColumnRuleList();
    std::vector<db::ColumnInfo> columns;
    std::vector<db::Value> row;
    for (std::size_t i = 0; i < cells.size() && i < rules.size(); ++i) {
        const std::string header(rules[(firstRule + i) % rules.size()].header);
        columns.push_back({header, "", ""});
        row.emplace_back(cells[i]);
    }
    db::ResultSet data(std::move(columns), {std::move(row)}, false);
    GridModel grid;
    BindResultToGrid(grid, data);
    grid.Visible(false);
    grid.PaintEnabled(false);
    bool opened = false;
    auto lookupDb = db::DBOpn(program().strMdbPath, opened);
    if (!lookupDb)
        std::abort();
    ViewSpreadData("", grid, data, false, *lookupDb, RenderContext{});
}

void formatTexts(const std::vector<std::string>& cells)
{
    using namespace hx;
    const std::string& text = cells.front();
    FormatAtPattern(text, cells.size() > 1 ? cells[1] : "@\\-@");
    if (const auto number = ReadNumberBlankZero(text)) {
        fuzz::require(ReadNumberBlankZero(NumberText(*number)) == *number, "a number's text reads back as the number");
        FormatOneDecimal(*number);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setUpProgramFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string> cells = linesOf(bytes);
    formatTexts(cells);
    renderRow(cells, data[0]);
    return 0;
}
