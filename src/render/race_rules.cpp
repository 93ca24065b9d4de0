// Rules of the race, key and affiliation columns.
#include "db/schema_names.h"
#include "render/column_rules.h"
#include "render/mark_symbol.h"
#include "render/numeric_text.h"
#include "render/render_colours.h"

#include <string>

namespace hx::rules {

namespace {

// How one master's affiliation codes read.
struct AffiliationWords {
    // Compared with the source table of the cell's field to pick the entry.
    const char* master;
    const char* first;    // code "1", in blue
    const char* second;   // code "2", in green
    Lookup region;        // code "3": the master's region name, in magenta
    const char* codeName; // the RowRecord name of the row's person code
};

constexpr AffiliationWords kAffiliations[] = {
    {schema::kJockeyMaster, "関東", "関西", Lookup::JockeyRegion, schema::kJockeyCode},
    {schema::kTrainerMaster, "美浦", "栗東", Lookup::TrainerRegion, schema::kTrainerCode},
};

} // namespace

// Stores the code under the column's rule key. Affiliation asks for it by an entry's codeName, so
// this column must be rendered before that one in the row.
void KeyCode(RenderPass& pass)
{
    // The affiliation column later in the row reads the code back.
    pass.Record().Put(std::string(pass.key()), pass.Text());
    pass.Hide();
}

void Course(RenderPass& pass)
{
    if (!pass.Width(5))
        return;
    const std::string_view code = TrimSpaces(pass.Text());
    // This compares text, not numbers: "05" lies in the range and is looked up, while "11", "5"
    // and an empty text fall outside and stay as they came.
    if (code < "01" || code > "10")
        return;
    if (const std::string* found = pass.Find(Lookup::Course, code))
        pass.SetText(*found);
}

void RaceNumber(RenderPass& pass)
{
    pass.grid().SetCellAlign(CellAlign::Right);
    pass.Width(3);
}

void RaceName(RenderPass& pass)
{
    pass.Width(15);
}

void Distance(RenderPass& pass)
{
    if (pass.Width(4))
        pass.grid().SetCellAlign(CellAlign::Right);
}

void Track(RenderPass& pass)
{
    const std::string& code = pass.Text();
    if (!IsNonBlank(code))
        return;
    if (!pass.Width(2))
        return;
    // A non-blank code that is none of the three empties the cell, whereas a blank one returned
    // earlier without asking for a width.
    pass.SetText(code == "1" ? "芝" : code == "2" ? "ダ" : code == "3" ? "障" : "");
}

void RaceClass(RenderPass& pass)
{
    if (IsNonBlank(pass.Text()))
        pass.Width(7);
}

void MeetingNumber(RenderPass& pass)
{
    if (IsNonBlank(pass.Text()))
        pass.Width(5);
}

void Affiliation(RenderPass& pass)
{
    const std::string_view code = TrimSpaces(pass.Text());
    if (code.empty())
        return;
    if (!pass.Width(4))
        return;
    // The same codes read differently for jockeys and trainers, so the table the field came from
    // decides: "1" is 関東 for one master and 美浦 for the other.
    const std::string& source = pass.SourceTable();
    GridModel& grid = pass.grid();
    for (const AffiliationWords& words : kAffiliations) {
        if (source != words.master)
            continue;
        if (code == "1") {
            pass.SetText(words.first);
            grid.ForeColor(kBlue);
        } else if (code == "2") {
            pass.SetText(words.second);
            grid.ForeColor(kGreen);
        } else if (code == "3") {
            // The region depends on the person, not on the code "3", so the person code recorded
            // earlier in the row is the lookup key. When nothing is found the cell keeps its "3"
            // and its colour.
            if (const std::string* found = pass.Find(words.region, pass.Record().Get(words.codeName))) {
                pass.SetText(*found);
                grid.ForeColor(kMagenta);
            }
        }
        // The matching master has been handled; a code other than "1", "2" or "3" keeps its text.
        return;
    }
}

void StableArea(RenderPass& pass)
{
    const std::string_view area = TrimSpaces(pass.Text());
    if (area.empty())
        return;
    if (!pass.Width(4))
        return;
    // The text is already an area name here, so only the colour is set, matching the blue, green
    // and magenta of Affiliation.
    pass.grid().ForeColor(area == "美浦" ? kBlue : area == "栗東" ? kGreen : kMagenta);
}

void GearChange(RenderPass& pass)
{
    const std::string& code = pass.Text();
    if (!IsNonBlank(code))
        return;
    if (!pass.Width(2))
        return;
    pass.SetText(code == "1" ? "＊" : code == "2" ? "＠" : "");
}

void BBMark(RenderPass& pass)
{
    // MarkSymbol gives empty text for an unknown code, so such a cell is emptied, yet its column
    // still gets the width.
    if (pass.Width(2))
        pass.SetText(MarkSymbol(pass.Text()));
}

void DayDate(RenderPass& pass)
{
    // Eight digits yyyymmdd show as yyyy/mm/dd; any other text as it stands.
    const std::string& text = pass.Text();
    if (!IsNonBlank(text))
        return;
    // "20240105" becomes "2024/01/05". Only the length and the digits are checked, not the
    // calendar.
    if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos)
        pass.SetText(text.substr(0, 4) + "/" + text.substr(4, 2) + "/" + text.substr(6, 2));
    pass.Width(8);
}

} // namespace hx::rules
