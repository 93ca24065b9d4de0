// Rules of the index, mark and odds columns.
#include "render/column_rules.h"
#include "render/numeric_text.h"
#include "render/render_colours.h"
#include "render/view_column_names.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace hx::rules {

namespace {

// The whole number as text; none when it lies beyond an integer's range and is shown as it came.
std::optional<std::string> WholeNumberText(double number)
{
    const std::optional<long long> whole = RoundHalfEven(number);
    if (!whole)
        return std::nullopt;
    return std::to_string(*whole);
}

// The hidden decimal column beside an index column: what sorting by the index uses.
void IndexValueColumn(RenderPass& pass, const char* maximum, const std::string& value)
{
    GridModel& grid = pass.grid();
    grid.SetCellKind(CellKind::Decimal);
    grid.SetCellAlign(CellAlign::Right);
    grid.NumberMin("0.0");
    grid.NumberMax(maximum);
    grid.DecimalCount(1);
    pass.Hide();
    grid.WriteCell(pass.column(), pass.row(), value);
}

} // namespace

void Idm(RenderPass& pass)
{
    const db::Value& value = pass.FieldValue();
    // Null (no index yet) leaves the cell as it is; an empty text has no value either.
    if (value.IsNull() || (value.Kind() == db::ValueKind::Text && !IsNonBlank(value.AsTextRaw())))
        return;
    std::optional<double> number = pass.NumberOf(value);
    const std::optional<std::string> whole = number ? WholeNumberText(*number) : std::nullopt;
    if (!whole) {
        pass.Width(3);
        return;
    }
    GridModel& grid = pass.grid();
    grid.SetCellKind(CellKind::Text);
    grid.SetCellAlign(CellAlign::Right);
    grid.WriteCell(pass.column(), pass.row(), *whole);
    grid.ForeColor(kGreen);
    grid.CellBold(true);
    pass.Width(3);
}

void IdmValue(RenderPass& pass)
{
    // The inserted column shares the field of the index column before it: the value as it came.
    IndexValueColumn(pass, "999.9", pass.FieldValue().ToText());
}

void HiddenColumn(RenderPass& pass)
{
    pass.Hide();
}

void IndexText(RenderPass& pass)
{
    GridModel& grid = pass.grid();
    grid.SetCellKind(CellKind::Text);
    grid.SetCellAlign(CellAlign::Left);
    const std::string& text = pass.Text();
    pass.Hold(pass.key(), text);
    if (!pass.Width(4) || text.empty())
        return;
    std::optional<double> number = pass.Number(text);
    // The index is a single-precision value shown with one decimal; one beyond that range is shown
    // as it came.
    if (!number || std::fabs(*number) > std::numeric_limits<float>::max())
        return;
    const float value = static_cast<float>(*number);
    pass.SetText(value > 0 ? FormatOneDecimal(value) : std::string());
}

void OddsIndexValue(RenderPass& pass)
{
    IndexValueColumn(pass, "9.9", pass.Held(view_columns::kOddsIndex));
    pass.Width(4);
}

void PaddockIndexValue(RenderPass& pass)
{
    IndexValueColumn(pass, "9.9", pass.Held(view_columns::kPaddockIndex));
    pass.Width(4);
}

void BaseOdds(RenderPass& pass)
{
    if (!IsNonBlank(pass.Text()))
        return;
    pass.grid().DecimalCount(1);
    pass.Width(4);
}

void RankNumber(RenderPass& pass)
{
    std::optional<double> number = pass.Number(pass.Text());
    const std::optional<std::string> whole = number ? WholeNumberText(*number) : std::nullopt;
    if (!whole) {
        pass.Width(2);
        return;
    }
    GridModel& grid = pass.grid();
    if (*number > 0) {
        grid.SetCellKind(CellKind::Integer);
        pass.SetText(*whole);
        pass.Width(2);
    } else {
        pass.SetText({});
        grid.ForeColor(kWhite);
    }
}

void BBRate(RenderPass& pass)
{
    if (pass.FieldValue().IsNull())
        return;
    pass.grid().SetCellKind(CellKind::Integer);
    pass.Width(3);
}

void RiseCode(RenderPass& pass)
{
    const std::string& code = pass.Text();
    if (!IsNonBlank(code))
        return;
    GridModel& grid = pass.grid();
    grid.CellBold(true);
    struct Grade {
        const char* code;
        const char* text;
        Colour fore;
        bool darkBack;
    };
    static constexpr Grade kGrades[] = {
        {"1", "AA", kRed, false},  {"2", "Ａ", kRed, false},  {"3", "Ｂ", kBlue, false},
        {"4", "Ｃ", kWhite, true}, {"5", "Ｄ", kWhite, true},
    };
    for (const Grade& grade : kGrades) {
        if (code == grade.code) {
            pass.SetText(grade.text);
            grid.ForeColor(grade.fore);
            if (grade.darkBack)
                grid.BackColor(kNearBlack);
            pass.Width(2);
            return;
        }
    }
    pass.SetText({});
}

} // namespace hx::rules
