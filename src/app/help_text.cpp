/*
 * Reads the program's Markdown manual and cuts from it what the help windows show. ReadManual
 * supplies the text, and UserSections and KeyTable each split it into lines and scan it from the
 * top on their own, sharing no state. The scan knows only the Markdown used here: "## " headings,
 * code fences and rows that start with "|".
 */
#include "app/help_text.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace hx {

namespace {

// Compared as the beginning of a line, so the table may have further columns, but the spacing must
// match exactly.
constexpr const char* kKeyTableHeader = "| keys | 働き |";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline leaves the "\r" of a CRLF file, which would make a heading differ from its title
        // in the list.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cells of a Markdown table row, trimmed, without the empty ones outside the first and last "|".
std::vector<std::string> TableCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    // Starts after the leading "|", and each later "|" closes a cell: "| F5 | reload |" gives "F5"
    // and "reload". Text after the last "|" is dropped.
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|') {
            cells.push_back(Trimmed(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

std::string WithoutCodeMarks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
    return text;
}

} // namespace

std::string ManualPath(const std::string& executableFolder)
{
    return executableFolder + "/../share/hxtoday/README.md";
}

std::optional<std::string> ReadManual(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

const std::vector<std::string>& UserSectionTitles()
{
    // Each entry must equal its README heading letter for letter, or UserSections leaves that
    // section out.
    static const std::vector<std::string> titles{
        "What it is",
        "Menus and keys",
        "Installing",
        "Files at run time",
        "The race and history windows",
        "Command-line modes",
        "Coming from Windows: your own HX.mdb",
        "Demo database",
        "Feedback, recovery and live refresh",
        "The log",
    };
    return titles;
}

std::string UserSections(const std::string& markdown)
{
    const auto& titles = UserSectionTitles();
    std::string out;
    bool keep = true;      // the title and its lines up to the first section
    bool inTitle = true;
    bool inCode = false;
    for (const std::string& line : Lines(markdown)) {
        // Inside a fenced block a line starting with "## " is sample text, not a heading, so it
        // must not switch keep. The fence line itself is still copied when its section is kept.
        if (line.rfind("```", 0) == 0)
            inCode = !inCode;
        // A "### " line does not match, since its third character is not a space, so subsections
        // stay or go with their section.
        if (!inCode && line.rfind("## ", 0) == 0) {
            keep = std::find(titles.begin(), titles.end(), line.substr(3)) != titles.end();
            inTitle = false;
        }
        // Of the lines before the first section only the title: the rest is how to build.
        if (inTitle && line.rfind("# ", 0) != 0)
            continue;
        if (keep)
            out += line + "\n";
    }
    return out;
}

std::vector<KeyRow> KeyTable(const std::string& markdown)
{
    std::vector<KeyRow> rows;
    const std::vector<std::string> lines = Lines(markdown);
    auto at = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.rfind(kKeyTableHeader, 0) == 0; });
    // The header, then the line under it, then the rows.
    if (lines.end() - at < 2)
        return rows;
    for (at += 2; at < lines.end() && at->rfind("|", 0) == 0; ++at) {
        const std::vector<std::string> cells = TableCells(*at);
        if (cells.size() >= 2)
            rows.push_back({WithoutCodeMarks(cells[0]), WithoutCodeMarks(cells[1])});
    }
    return rows;
}

} // namespace hx
