#include "render/view_spread_data.h"

#include "db/read_transaction.h"
#include "db/schema_names.h"
#include "grid/grid_highlighter.h"
#include "platform/log_service.h"
#include "platform/prefetch.h"
#include "platform/profile_file.h"
#include "render/column_rules.h"
#include "render/render_pass.h"
#include "render/view_column_names.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace hx {

namespace {

constexpr long kErrOverflow = 6;
constexpr int kTwipsPerPoint = 13;
// Row and column counters are 16-bit.
constexpr int kMaxCounter = std::numeric_limits<std::int16_t>::max();

// The header pass's renames and inserted columns, by the header as the result named it.
struct HeaderAction {
    std::string_view header;
    const char* rename;     // new header, or nullptr
    const char* inserted;   // header of a column inserted right after it, or nullptr
};

constexpr HeaderAction kHeaderActions[] = {
    {schema::kIdm, nullptr, view_columns::kIdmValue},
    {schema::kFavOddsIndex, view_columns::kOddsIndex, view_columns::kOddsIndexValue},
    {schema::kFavPaddockIndex, view_columns::kPaddockIndex, view_columns::kPaddockIndexValue},
    {schema::kBaseOdds, view_columns::kBaseWinOdds, nullptr},
    {schema::kBasePlaceOdds, view_columns::kBasePlaceOdds, nullptr},
    {schema::kSexCode, view_columns::kSex, nullptr},
    {schema::kAffiliationCode, view_columns::kAffiliation, nullptr},
};

const HeaderAction* ActionOf(std::string_view header)
{
    for (const HeaderAction& action : kHeaderActions) {
        if (action.header == header)
            return &action;
    }
    return nullptr;
}

bool Fits16(std::int64_t value)
{
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

// A header such as "T番組データ.チェック" is ruled by what follows its first "." once the header
// holds a "." at its second character or later (a lone "." in first place is part of the name).
std::string_view RuleKey(std::string_view header)
{
    if (header.find('.', 1) == std::string_view::npos)
        return header;
    return header.substr(header.find('.') + 1);
}

// Both the font size and the width unit it gives are 16-bit values.
std::optional<ErrorRecord> CheckFontSize(int fontSize)
{
    if (!Fits16(fontSize))
        return ErrorRecord{kErrOverflow, "Overflow: font size " + std::to_string(fontSize)};
    return std::nullopt;
}

std::optional<ErrorRecord> WidthUnitOf(int fontSize, int& unit)
{
    const std::int64_t product = static_cast<std::int64_t>(fontSize) * kTwipsPerPoint;
    if (!Fits16(product))
        return ErrorRecord{kErrOverflow, "Overflow: font size " + std::to_string(fontSize) + " x 13 twips"};
    unit = static_cast<int>(product);
    return std::nullopt;
}

// Renames and inserts columns as their result headers ask, and tells for each grid column which
// result field it shows: the bound grid holds the fields in their order, and inserted columns share
// the field of the column that caused them. Going by position, not by name, keeps two fields of the
// same output name apart.
std::vector<std::optional<int>> HeaderPass(GridModel& grid, const db::ResultSet& data)
{
    std::vector<std::optional<int>> fieldOf(1);   // column 0, the row headers
    grid.CursorColumn(1);
    grid.CursorRow(0);
    grid.CursorColumn(0);
    const int columns = grid.ColumnCount();
    for (int i = 0; i < columns; ++i) {
        const int column = grid.CursorColumn() + 1;
        grid.CursorColumn(column);
        grid.WidthOfColumn(column, 0);
        grid.ColumnHidden(false);
        const std::string header = grid.Text();
        const std::optional<int> field = i < data.FieldCount() ? std::optional<int>(i) : std::nullopt;
        fieldOf.push_back(field);
        const HeaderAction* action = ActionOf(header);
        if (!action)
            continue;
        if (action->rename)
            grid.Text(action->rename);
        if (action->inserted) {
            grid.ColumnCount(grid.ColumnCount() + 1);
            grid.CursorColumn(column + 1);
            grid.GridCommand(kGridInsertColumn);
            grid.Text(action->inserted);
            fieldOf.push_back(field);
        }
    }
    return fieldOf;
}

// Every column invisible until a rule gives it a width.
void ResetWidths(GridModel& grid)
{
    grid.CursorRow(0);
    for (int column = 1; column <= grid.ColumnCount(); ++column) {
        grid.CursorColumn(column);
        grid.WidthOfColumn(column, 0);
        grid.ColumnHidden(false);
    }
}

// What the row loop needs of a column, found once for the pass: the headers do not change after
// the header pass.
struct ColumnPlan {
    std::string rawHeader;   // kept for the failure report
    std::string_view key;    // into rawHeader
    ColumnRuleFn rule;       // nullptr: the default rule
};

// Made in place: the key points into the plan's own header text, so a plan never moves.
std::unique_ptr<ColumnPlan> PlanOf(const GridModel& grid, int column)
{
    auto plan = std::make_unique<ColumnPlan>();
    plan->rawHeader = grid.ReadCell(column, 0);
    plan->key = RuleKey(plan->rawHeader);
    plan->rule = FindColumnRule(plan->key);
    return plan;
}

// The rules of a row write a cell's text and its format in either order, some in several steps:
// each cell's shown text is worked out once, when the row is done (or the pass leaves it).
class RowBatch {
public:
    explicit RowBatch(GridModel& grid) : m_grid(grid) { m_grid.BeginShownBatch(); }
    ~RowBatch() { m_grid.EndShownBatch(); }
    RowBatch(const RowBatch&) = delete;
    RowBatch& operator=(const RowBatch&) = delete;

private:
    GridModel& m_grid;
};

void ReportFailure(const ErrorRecord& error, const std::string& rawHeader)
{
    logService().WriteLog(error, "ViewSpreadData[" + rawHeader + "]", false, false);
}

void Finish(GridModel& grid, bool keepHidden, const RenderContext& context)
{
    grid.FirstVisibleColumn(1);
    grid.PaintEnabled(true);
    grid.Visible(!keepHidden);
    grid.FirstVisibleRow(1);
    if (context.foreground)
        context.foreground();
}

} // namespace

int ReadGridFontSize(const std::string& programFolder)
{
    return readProfileInt(programFolder + "HX.INI", "HXView", "FontSize", kDefaultGridFontSize);
}

std::optional<ErrorRecord> ViewSpreadData(const std::string& /*raceKey*/, GridModel& grid, db::ResultSet& data,
                                          bool keepHidden, db::Connection& lookupDb, const RenderContext& context)
{
    const int fontSize = context.fontSize;
    if (std::optional<ErrorRecord> overflow = CheckFontSize(fontSize))
        return overflow;
    grid.CursorColumn(-1);
    grid.CursorRow(-1);
    grid.CellFontSize(fontSize);
    int unit = 0;
    if (std::optional<ErrorRecord> overflow = WidthUnitOf(fontSize, unit))
        return overflow;

    GridHighlighter highlighter;
    highlighter.AttachGrid(grid);
    highlighter.ResetMarks();

    // The lookups are read under one lock of the file (see ReadTransaction), which a turn of the
    // window's event loop drops.
    const db::ReadTransaction oneRead(&lookupDb);
    RenderPass pass(grid, data, lookupDb, unit);
    pass.MapColumns(HeaderPass(grid, data));
    ResetWidths(grid);

    const int rowCount = grid.RowCount();
    long progress = 0;
    if (data.RecordCount() > 0) {
        data.MoveFirst();
        if (context.progressMax)
            context.progressMax(static_cast<long>(rowCount) * grid.ColumnCount());
        if (context.progressValue)
            context.progressValue(0);
    }
    // The row counter is 16-bit: a longer grid fails before its first row.
    if (rowCount > kMaxCounter) {
        ReportFailure({kErrOverflow, "Overflow: " + std::to_string(rowCount) + " rows"}, {});
        return std::nullopt;
    }

    std::vector<std::unique_ptr<ColumnPlan>> plans(1);   // by column; 0 unused
    const std::string* rawHeader = nullptr;
    static const std::string noHeader;
    for (int row = 1; row <= rowCount; ++row) {
        RowBatch batch(grid);
        // The next row's cells and record, read while this row's rules run.
        grid.PrefetchRow(row + 1);
        if (const int next = data.Position() + 1; next < data.RecordCount())
            PrefetchRange(data.Rows()[static_cast<std::size_t>(next)].data(), data.Rows()[static_cast<std::size_t>(next)].size());
        grid.CursorRow(row);
        grid.CursorColumn(0);
        for (int column = 1; column <= grid.ColumnCount(); ++column) {
            if (column > kMaxCounter) {
                ReportFailure({kErrOverflow, "Overflow: column " + std::to_string(column)},
                              rawHeader ? *rawHeader : noHeader);
                return std::nullopt;
            }
            grid.CursorColumn(column);
            ++progress;
            if (context.yield)
                context.yield(progress);

            if (column >= static_cast<int>(plans.size()))
                plans.push_back(PlanOf(grid, column));
            const ColumnPlan& plan = *plans[column];
            rawHeader = &plan.rawHeader;
            pass.Enter(column, row, plan.key, plan.rawHeader);
            if (plan.rule)
                plan.rule(pass);
            else
                DefaultColumnRule(pass);
            if (pass.failure()) {
                ReportFailure(*pass.failure(), plan.rawHeader);
                return std::nullopt;
            }
        }
        if (context.cancel && *context.cancel) {
            grid.RowCount(row);
            *context.cancel = false;
            break;
        }
        data.MoveNext();
    }

    if (progress > 0 && context.progressValue)
        context.progressValue(progress);
    Finish(grid, keepHidden, context);
    return std::nullopt;
}

} // namespace hx
