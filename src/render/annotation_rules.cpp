// Rules of the annotation, comment and corner columns.
#include "db/memo_items.h"
#include "db/schema_names.h"
#include "render/column_rules.h"
#include "render/numeric_text.h"

#include <string>

namespace hx::rules {

namespace {

// The lookup that reads the memo of the row's race or horse, by the table the tag column comes
// from; nothing for a tag of any other table.
std::optional<std::pair<Lookup, const char*>> MemoLookupFor(const std::string& sourceTable)
{
    using namespace schema;
    static const std::string raceCardCurrent = DayTable(kCurrentSet, kRaceCard);
    static const std::string raceCardArchive = DayTable(kArchiveSet, kRaceCard);
    if (sourceTable == raceCardCurrent)
        return std::make_pair(Lookup::RaceMemoCurrent, kRaceKey);
    if (sourceTable == raceCardArchive)
        return std::make_pair(Lookup::RaceMemoArchive, kRaceKey);
    if (sourceTable == kHorseMaster)
        return std::make_pair(Lookup::HorseMemo, kRegistrationNumber);
    return std::nullopt;
}

} // namespace

void Tag(RenderPass& pass)
{
    if (!IsNonBlank(pass.Text()))
        return;
    GridModel& grid = pass.grid();
    grid.CellBold(true);
    if (!pass.Width(7))
        return;
    // The tag's colours live in its memo, which the view may not carry: read it from the table.
    auto lookup = MemoLookupFor(pass.SourceTable());
    if (!lookup)
        return;
    const std::string* memo = pass.Find(lookup->first, pass.RowValue(lookup->second).ToText());
    if (!memo)
        return;
    grid.ForeColor(ParseMemoColour(MemoItem(*memo, "FC")).value_or(kWhite));
    grid.BackColor(ParseMemoColour(MemoItem(*memo, "BC")).value_or(kRed));
}

void UserMemo(RenderPass& pass)
{
    const std::string& memo = pass.Text();
    if (!IsNonBlank(memo))
        return;
    pass.SetText(StripMemoItems(memo));
    pass.Width(30);
}

void UserReview(RenderPass& pass)
{
    pass.Width(31);
}

void FreeText(RenderPass& pass)
{
    if (IsNonBlank(pass.Text()))
        pass.Width(15);
}

void CornerPosition(RenderPass& pass)
{
    GridModel& grid = pass.grid();
    grid.SetCellKind(CellKind::Integer);
    grid.SetCellAlign(CellAlign::Left);
    std::optional<double> position = pass.Number(pass.Text());
    if (position && *position <= 0) {
        pass.SetText({});
        return;
    }
    // A passing order such as "(1,3)2-4" is no number: it is shown as it stands.
    pass.Width(30);
}

namespace {

// The column holds the memo; it shows the date of one of its items as yyyy/mm/dd.
void MemoDate(RenderPass& pass, const char* item)
{
    const std::string date = FormatDateLabel(MemoItem(pass.Text(), item));
    pass.SetText(date);
    if (!date.empty())
        pass.Width(8);
}

} // namespace

void AddedDate(RenderPass& pass)
{
    MemoDate(pass, "AD");
}

void ChangedDate(RenderPass& pass)
{
    MemoDate(pass, "ED");
}

} // namespace hx::rules
