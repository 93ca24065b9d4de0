// Rules of the statistics, payout and furlong-time columns.
#include "db/schema_names.h"
#include "render/at_pattern.h"
#include "render/column_rules.h"
#include "render/numeric_text.h"
#include "render/render_colours.h"
#include "render/view_column_names.h"

#include <cmath>
#include <string>

namespace hx::rules {

namespace {

// The statistics views' output names that other columns' rules read.
using view_columns::kFirsts;
using view_columns::kOthers;
using view_columns::kRuns;
using view_columns::kSecondWinPayout;
using view_columns::kSeconds;
using view_columns::kThirds;

void RateCell(GridModel& grid)
{
    grid.NumberMin("0.00");
    grid.NumberMax("999999.00");
    grid.SetNumberFormat(CellKind::Decimal, 1, false, false);
}

void MoneyCell(GridModel& grid)
{
    grid.NumberMin("0.00");
    grid.NumberMax("999999.00");
    grid.SetNumberFormat(CellKind::Decimal, 0, true, true);
    grid.CurrencyCharCode('\\');   // the yen sign of the Japanese code page
    grid.ThousandsCharCode(',');
    grid.DecimalCharCode('.');
}

// The value as a rate cell shows it: one decimal.
double Shown(double value)
{
    return std::round(value * 10.0) / 10.0;
}

// The cell keeps the full value, so that sorting orders rates that show alike; the rate cell shows
// it with one decimal.
void SetRate(RenderPass& pass, double value)
{
    pass.SetText(NumberText(value));
}

// A count of another column of the row, when it holds one.
std::optional<double> RowCount(RenderPass& pass, const char* name)
{
    const db::Value& value = pass.RowValue(name);
    if (value.IsNull() || (value.Kind() == db::ValueKind::Text && !IsNonBlank(value.AsTextRaw())))
        return std::nullopt;
    return pass.NumberOf(value);
}

void Combination(RenderPass& pass, std::string_view none, const AtPattern& pattern, int width)
{
    const std::string_view text = pass.Text();
    if (!IsNonBlank(text) || text == none) {
        pass.SetText({});
        return;
    }
    pass.SetText(pattern.Format(text));
    pass.Width(width);
}

void Payout(RenderPass& pass, int width)
{
    MoneyCell(pass.grid());
    const std::string& text = pass.Text();
    // "0" is an unused dead-heat slot.
    if (text == "0") {
        pass.SetText({});
        return;
    }
    if (IsNonBlank(text))
        pass.Number(text);   // names a payout that is no number in the log; the text stays
    pass.Width(width);
}

} // namespace

void Runs(RenderPass& pass)
{
    if (pass.Width(6))
        pass.grid().CellBold(true);
}

void SummaryGroup(RenderPass& pass)
{
    if (IsNonBlank(pass.Text()))
        pass.Width(9);
}

void PlaceCount(RenderPass& pass)
{
    if (!pass.Width(5))
        return;
    std::optional<double> count = pass.Number(pass.Text());
    if (!count || *count <= 0)
        return;
    GridModel& grid = pass.grid();
    grid.CellBold(true);
    grid.ForeColor(kWhite);
    const std::string_view key = pass.key();
    grid.BackColor(key == kFirsts ? kRed : key == kSeconds ? kBlue : kGreen);
}

void OutCount(RenderPass& pass)
{
    pass.Width(5);
}

void ReturnRate(RenderPass& pass)
{
    GridModel& grid = pass.grid();
    RateCell(grid);
    if (!pass.Width(6))
        return;
    std::optional<double> total = pass.Number(pass.Text());
    if (!total)
        return;
    // Nothing to show: a blank cell or one that shows as 0.0.
    if (Shown(*total) == 0) {
        pass.SetText("0");
        grid.ForeColor(kGrayText);
        return;
    }
    double rate = *total;
    // The statistics views deliver the payout total; the favourites hold the final rate.
    if (pass.SourceTable() != schema::kFavourites) {
        std::optional<double> runs = pass.RowValue(kRuns).ToNumber();
        if (runs && *runs != 0) {
            rate = *total / *runs;
            SetRate(pass, rate);
        }
    }
    if (Shown(rate) >= 100)
        grid.ForeColor(kRed);
}

void PlacingRate(RenderPass& pass)
{
    GridModel& grid = pass.grid();
    RateCell(grid);
    if (!pass.Width(5))
        return;
    // The favourites' rates are stored as final values.
    if (pass.SourceTable().find("本日の") != std::string::npos)
        return;
    const std::string_view key = pass.key();
    double total = 0;
    double hits = 0;
    if (auto firsts = RowCount(pass, kFirsts)) {
        total = *firsts;
        hits = *firsts;
    }
    if (auto seconds = RowCount(pass, kSeconds)) {
        total += *seconds;
        if (key != schema::kFavWinRate)
            hits += *seconds;
    }
    if (auto thirds = RowCount(pass, kThirds)) {
        total += *thirds;
        if (key == schema::kFavTopThreeRate)
            hits += *thirds;
    }
    if (auto others = RowCount(pass, kOthers))
        total += *others;
    if (hits == 0)
        grid.ForeColor(kGrayText);
    if (total != 0)
        SetRate(pass, hits * 100 / total);
}

void WinPayout(RenderPass& pass)
{
    MoneyCell(pass.grid());
    if (!pass.Width(6))
        return;
    std::optional<double> payout = pass.Number(pass.Text());
    // The second winner of a dead heat finds its payout in the second slot.
    if (payout && *payout == 0)
        pass.SetText(pass.RowValue(kSecondWinPayout).ToText());
}

void PayoutNumber(RenderPass& pass)
{
    const std::string& text = pass.Text();
    if (!IsNonBlank(text) || text == "00") {
        pass.SetText({});
        return;
    }
    pass.Width(2);
}

void BracketCombination(RenderPass& pass)
{
    static const AtPattern kBracket("@\\-@");
    Combination(pass, "00", kBracket, 3);
}

void PairCombination(RenderPass& pass)
{
    static const AtPattern kPair("@@\\-@@");
    Combination(pass, "0000", kPair, 5);
}

void TrioCombination(RenderPass& pass)
{
    static const AtPattern kTrio("@@\\-@@\\-@@");
    Combination(pass, "000000", kTrio, 7);
}

void Payout6(RenderPass& pass)
{
    Payout(pass, 6);
}

void Payout7(RenderPass& pass)
{
    Payout(pass, 7);
}

void FurlongTime(RenderPass& pass)
{
    const std::string& text = pass.Text();
    if (!IsNonBlank(text))
        return;
    GridModel& grid = pass.grid();
    grid.SetCellKind(CellKind::Decimal);
    grid.ShowCurrency(false);
    grid.SetCellAlign(CellAlign::Right);
    grid.NumberMin("0.0");
    grid.NumberMax("99.9");
    grid.DecimalCount(1);
    if (!pass.Width(4))
        return;
    // Stored in tenths of a second.
    if (std::optional<double> tenths = pass.Number(text))
        pass.SetText(NumberText(*tenths / 10));
}

} // namespace hx::rules
