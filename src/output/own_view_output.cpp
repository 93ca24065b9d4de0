/*
 * Writes a finished race or history view to a stream, either as one JSON object or as
 * tab-separated text. Both forms walk the view's tables in order and add the pace figures at the
 * end, leaving the grids themselves to WriteGridMembers and ClipboardText. They differ when there
 * is little to show: JSON keeps its members with null or empty lists, while the text form leaves
 * parts out.
 */
#include "output/own_view_output.h"

#include "output/clipboard_text.h"
#include "output/grid_json.h"

#include <cstdio>
#include <map>

namespace hx {

namespace {

constexpr const char* kPaceTable = "ペース";

// Rounds to hundredths first, then trims: 34.567 becomes 34.57 and 12.30 becomes 12.3.
std::string Seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    // 12.30 → 12.3, 12.00 → 12.0: as many decimals as the value has, at least one.
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.')
        s.pop_back();
    return s;
}

void WritePoints(std::ostream& out, const std::vector<PacePoint>& points)
{
    out << '[';
    for (std::size_t i = 0; i < points.size(); ++i)
        out << (i ? "," : "") << '[' << points[i].furlong << ',' << Seconds(points[i].seconds) << ']';
    out << ']';
}

void WritePaceJson(std::ostream& out, const PaceChart& pace)
{
    out << "\"pace\":{\"furlongs\":" << pace.furlongs << ",\"low\":" << Seconds(pace.low)
        << ",\"high\":" << Seconds(pace.high) << ",\"averageRaces\":" << pace.averageRaces << ",\"race\":";
    WritePoints(out, pace.race);
    out << ",\"average\":";
    WritePoints(out, pace.average);
    out << '}';
}

std::string Nullable(bool present, const std::string& text)
{
    return present ? JsonQuoted(text) : std::string("null");
}

void WritePaceTsv(std::ostream& out, const PaceChart& pace)
{
    // Joins the two lists by furlong, and the map puts the lines in ascending order. A furlong
    // found in just one list leaves the other column empty: an average of 11.9 alone at furlong 2
    // gives "2", an empty field and "11.9". If a list repeats a furlong, its last entry wins.
    std::map<int, std::pair<std::string, std::string>> lines;
    for (const PacePoint& point : pace.race)
        lines[point.furlong].first = Seconds(point.seconds);
    for (const PacePoint& point : pace.average)
        lines[point.furlong].second = Seconds(point.seconds);
    out << "\n【" << kPaceTable << "】\nハロン\t秒\t平均\n";
    for (const auto& [furlong, seconds] : lines)
        out << furlong << '\t' << seconds.first << '\t' << seconds.second << '\n';
}

} // namespace

void WriteOwnViewJson(std::ostream& out, const OwnView& view,
                      const std::vector<std::pair<std::string, std::string>>& members)
{
    out << '{';
    // Each pair ends with a comma because "caption" always follows.
    for (const auto& [name, text] : members)
        out << JsonQuoted(name) << ':' << JsonQuoted(text) << ',';
    const bool none = view.status != OwnViewStatus::Shown;
    // The view's text is given for NoData alone; another status without tables leaves null here.
    out << "\"caption\":" << JsonQuoted(view.caption) << ",\"td\":" << JsonQuoted(view.strTD)
        << ",\"nodata\":" << Nullable(view.status == OwnViewStatus::NoData, view.nodata) << ",\n\"tables\":[";
    // Unless the view is shown, the list stays empty, but the pace object is still written.
    if (!none) {
        for (std::size_t i = 0; i < view.tables.size(); ++i) {
            const ViewTable& table = view.tables[i];
            out << (i ? ",\n{" : "\n{") << "\"name\":" << JsonQuoted(table.name)
                << ",\"nodata\":" << Nullable(table.grid.RowCount() == 0, table.nothingText) << ',';
            WriteGridMembers(out, table.grid);
            out << '}';
        }
    }
    out << "],\n";
    WritePaceJson(out, view.pace);
    out << "}\n";
}

void WriteOwnViewTsv(std::ostream& out, const OwnView& view)
{
    // Ends the output here, so no pace table follows.
    if (view.status == OwnViewStatus::NoData) {
        out << view.nodata << '\n';
        return;
    }
    for (std::size_t i = 0; i < view.tables.size(); ++i) {
        const ViewTable& table = view.tables[i];
        out << (i ? "\n【" : "【") << table.name << "】\n";
        if (table.grid.RowCount() > 0)
            out << ClipboardText(table.grid);
        else
            out << table.nothingText << '\n';
    }
    // An empty pace is left out altogether, whereas the JSON form writes it with empty lists.
    if (!view.pace.empty())
        WritePaceTsv(out, view.pace);
}

} // namespace hx
