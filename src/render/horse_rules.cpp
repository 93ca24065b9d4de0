// Rules of the horse, people and result columns.
#include "render/at_pattern.h"
#include "render/column_rules.h"
#include "render/numeric_text.h"
#include "render/render_colours.h"
#include "render/view_column_names.h"

#include <string>

namespace hx::rules {

void FinishPosition(RenderPass& pass)
{
    // The paths differ in width: unreadable text still asks for 2 units, while an emptied cell
    // asks for none.
    GridModel& grid = pass.grid();
    grid.SetCellKind(CellKind::Integer);
    grid.SetCellAlign(CellAlign::Right);
    const std::string& text = pass.Text();
    // A blank cell reads as 0 here and is emptied below; text that is no number is kept as it
    // came.
    std::optional<double> position = pass.Number(text);
    if (!position) {
        pass.Width(2);
        return;
    }
    if (*position <= 0) {
        pass.SetText({});
        return;
    }
    if (!pass.Width(2))
        return;
    grid.CellBold(true);
    // The placed positions stand out in white on their colour; the rest read as ordinary text.
    if (text == "1" || text == "2" || text == "3") {
        // The exact text is compared, so "1" gets red, "2" blue and "3" green, while "01" or "4"
        // takes the plain colours below.
        grid.BackColor(text == "1" ? kRed : text == "2" ? kBlue : kGreen);
        grid.ForeColor(kWhite);
    } else {
        grid.BackColor(kWhite);
        grid.ForeColor(kBlack);
        grid.CellBold(false);
    }
}

void HorseName(RenderPass& pass)
{
    // Only the views that carry the horse's mark code put the mark before the name.
    if (!pass.Width(17) || !pass.HasField(view_columns::kHorseNameMark))
        return;
    // The code comes from another field of the same row, so the cell's own text is still the bare
    // name when the mark is put before it.
    const std::string code = pass.RowValue(view_columns::kHorseNameMark).ToText();
    const std::string* found = pass.Find(Lookup::HorseMark, code);
    if (!found)
        return;
    pass.grid().WriteCell(pass.column(), pass.row(), *found + pass.Text());
}

void WideName(RenderPass& pass)
{
    pass.Width(17);
}

void PersonName(RenderPass& pass)
{
    if (IsNonBlank(pass.Text()))
        pass.Width(8);
}

void Sex(RenderPass& pass)
{
    const std::string& code = pass.Text();
    // A code other than these three keeps its text, and the width is asked for either way.
    if (code == "1")
        pass.SetText("牡");
    else if (code == "2")
        pass.SetText("牝");
    else if (code == "3")
        pass.SetText("セ");
    pass.Width(2);
}

void Age(RenderPass& pass)
{
    const std::string& text = pass.Text();
    if (!IsNonBlank(text))
        return;
    const std::optional<double> age = pass.Number(text);
    // Halves go to the even neighbour: "2.5" shows as "2" and "3.5" as "4". Text that is no
    // number, or one beyond 64 bits, stays as it came and still gets the width.
    if (const std::optional<long long> whole = age ? RoundHalfEven(*age) : std::nullopt) {
        pass.grid().SetCellKind(CellKind::Integer);
        pass.SetText(std::to_string(*whole));
    }
    pass.Width(2);
}

void RaceTime(RenderPass& pass)
{
    GridModel& grid = pass.grid();
    grid.SetCellAlign(CellAlign::Right);
    const std::string& text = pass.Text();
    if (!IsNonBlank(text))
        return;
    // Minutes, seconds and tenths: "1234" is 1:23.4.
    static const AtPattern kMinutesSecondsTenths("@\\:@@\\.@");
    pass.SetText(kMinutesSecondsTenths.Format(text));
    grid.CellBold(true);
    pass.Width(5);
}

} // namespace hx::rules
