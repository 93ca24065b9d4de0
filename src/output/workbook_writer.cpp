/*
 * Turns a Workbook into the XML parts of an .xlsx package and stores them as one zip.
 * WorkbookParts builds the parts as strings in a map keyed by zip name; shared ids and part names
 * tie them together, so the functions writing them must number sheets and styles alike.
 * WriteWorkbook resolves the target, checks the file already there, writes and syncs a temporary
 * file beside it and renames that over the target last.
 */
#include "output/workbook_writer.h"

#include "output/workbook_xml.h"
#include "output/zip_library.h"
#include "platform/file_utils.h"


#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hx {

namespace {

namespace fs = std::filesystem;
using xlsx::EscapedText;

constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

std::string Attribute(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + EscapedText(value, true) + "\"";
}

std::string NumberText(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// Indices of distinct entries, in the order of their first use.
template <typename Key>
class Table {
public:
    // The candidate index is the current length of m_keys, and try_emplace keeps it only for a new
    // key, so an entry's index is its position in keys(). Asking for "a", "b", "a" gives 0, 1, 0.
    int indexOf(const Key& key)
    {
        const auto [it, added] = m_index.try_emplace(key, static_cast<int>(m_keys.size()));
        if (added)
            m_keys.push_back(key);
        return it->second;
    }
    const std::vector<Key>& keys() const { return m_keys; }

private:
    std::map<Key, int> m_index;
    std::vector<Key> m_keys;
};

// The defaulted comparison supplies the ordering std::map needs, so a field added here
// automatically helps tell fonts apart.
struct FontKey {
    std::string name;
    double size;
    bool bold;
    std::optional<Colour> colour;
    auto operator<=>(const FontKey&) const = default;
};

// styles.xml: fonts, fills, borders and number formats each listed once, one cell format per style.
std::string StylesPart(const std::vector<CellStyle>& styles)
{
    Table<std::string> formats;
    Table<FontKey> fonts;
    Table<std::optional<Colour>> fills;
    Table<CellBorders> borders;
    fills.indexOf(std::nullopt);   // fill 0; the file format reserves fill 1 for the gray125 pattern
    // Index 0 holds the default borders, so a style with none gets border 0 and no applyBorder.
    // The cellStyleXfs entry below refers to border 0 too.
    borders.indexOf(CellBorders{});

    // Collected apart from out because this loop also fills the tables, and the file format wants
    // numFmts, fonts, fills and borders written before cellXfs.
    std::string xfs;
    for (const CellStyle& style : styles) {
        // 0 is the general format, used when numberFormat is empty. "@" has a built-in id and
        // needs no numFmt entry; another format gets 164 plus its table index, so the first two
        // are 164 and 165.
        int formatId = 0;
        if (style.numberFormat == "@")
            formatId = xlsx::kTextFormatId;
        else if (!style.numberFormat.empty())
            formatId = xlsx::kFirstCustomFormatId + formats.indexOf(style.numberFormat);
        const int font = fonts.indexOf({style.fontName, style.fontSize, style.bold, style.fontColour});
        // The table does not hold the reserved pattern, so its indices shift by one: the first
        // colour has index 1 in the table and fillId 2 in the file.
        const int fill = style.fill ? fills.indexOf(style.fill) + 1 : 0;
        const int border = borders.indexOf(style.border);
        xfs += "<xf numFmtId=\"" + std::to_string(formatId) + "\" fontId=\"" + std::to_string(font) + "\" fillId=\"" +
               std::to_string(fill) + "\" borderId=\"" + std::to_string(border) + "\" xfId=\"0\"";
        if (formatId != 0)
            xfs += " applyNumberFormat=\"1\"";
        xfs += " applyFont=\"1\"";
        if (fill != 0)
            xfs += " applyFill=\"1\"";
        if (border != 0)
            xfs += " applyBorder=\"1\"";
        if (style.horizontal.empty())
            xfs += "/>";
        else
            xfs += " applyAlignment=\"1\"><alignment" + Attribute("horizontal", style.horizontal) + "/></xf>";
    }

    std::string out = kXmlDeclaration;
    out += std::string("<styleSheet xmlns=\"") + xlsx::kMainNamespace + "\">";
    if (!formats.keys().empty()) {
        out += "<numFmts count=\"" + std::to_string(formats.keys().size()) + "\">";
        for (std::size_t i = 0; i < formats.keys().size(); ++i)
            out += "<numFmt numFmtId=\"" + std::to_string(xlsx::kFirstCustomFormatId + static_cast<int>(i)) + "\"" +
                   Attribute("formatCode", formats.keys()[i]) + "/>";
        out += "</numFmts>";
    }
    out += "<fonts count=\"" + std::to_string(fonts.keys().size()) + "\">";
    for (const FontKey& font : fonts.keys()) {
        out += "<font>";
        if (font.bold)
            out += "<b/>";
        out += "<sz val=\"" + NumberText(font.size) + "\"/>";
        if (font.colour)
            out += "<color rgb=\"" + xlsx::ArgbText(*font.colour) + "\"/>";
        out += "<name" + Attribute("val", font.name) + "/><charset val=\"128\"/></font>";
    }
    out += "</fonts>";
    // The extra one counts the gray125 pattern. With one colour in use the table has two entries
    // and the file three fills.
    out += "<fills count=\"" + std::to_string(fills.keys().size() + 1) + "\">";
    out += "<fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
    for (std::size_t i = 1; i < fills.keys().size(); ++i)
        out += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + xlsx::ArgbText(*fills.keys()[i]) +
               "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    out += "</fills>";
    out += "<borders count=\"" + std::to_string(borders.keys().size()) + "\">";
    for (const CellBorders& border : borders.keys()) {
        out += "<border>";
        for (const auto& [side, line] : {std::pair{"left", &border.left}, {"right", &border.right}, {"top", &border.top}, {"bottom", &border.bottom}}) {
            if (line->empty())
                out += std::string("<") + side + "/>";
            else
                out += std::string("<") + side + Attribute("style", *line) + "><color rgb=\"FF000000\"/></" + side + ">";
        }
        out += "<diagonal/></border>";
    }
    out += "</borders>";
    out += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    // A cell's s attribute names an xf by its position, which is the style's index in styles, so
    // no style may be skipped or merged.
    out += "<cellXfs count=\"" + std::to_string(styles.size()) + "\">" + xfs + "</cellXfs>";
    out += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    out += "</styleSheet>";
    return out;
}

void AppendColumns(std::string& out, const std::map<int, ColumnFormat>& columns)
{
    if (columns.empty())
        return;
    out += "<cols>";
    // Neighbouring columns of one format share an entry.
    for (auto it = columns.begin(); it != columns.end();) {
        auto last = it;
        // The map runs in column order, so a run grows while the next number is adjacent and both
        // width and hidden are equal. Columns 2, 3, 4 and 6, all visible and of width 10, give min
        // 2 max 4, then min 6 max 6.
        for (auto next = std::next(it); next != columns.end() && next->first == last->first + 1 &&
             next->second.width == it->second.width && next->second.hidden == it->second.hidden;
             ++next)
            last = next;
        out += "<col min=\"" + std::to_string(it->first) + "\" max=\"" + std::to_string(last->first) + "\" width=\"" +
               NumberText(it->second.width) + "\" customWidth=\"1\"";
        if (it->second.hidden)
            out += " hidden=\"1\"";
        out += "/>";
        it = std::next(last);
    }
    out += "</cols>";
}

void AppendCell(std::string& out, int row, int column, const WorkbookCell& cell)
{
    out += "<c r=\"" + xlsx::CellReference(row, column) + "\"";
    if (cell.style != 0)
        out += " s=\"" + std::to_string(cell.style) + "\"";
    switch (cell.type) {
    // An empty cell still gets its element, since it may carry a style such as a fill.
    case CellValueType::Empty:
        out += "/>";
        break;
    case CellValueType::Number:
        out += "><v>" + EscapedText(cell.value, false) + "</v></c>";
        break;
    case CellValueType::Text:
        // Without xml:space set to preserve, a reader may drop leading and trailing spaces.
        out += " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + EscapedText(cell.value, false) + "</t></is></c>";
        break;
    }
}

std::string SheetPart(const Worksheet& sheet, bool active)
{
    std::string out = kXmlDeclaration;
    out += std::string("<worksheet xmlns=\"") + xlsx::kMainNamespace + "\" xmlns:r=\"" + xlsx::kRelationshipsNamespace + "\">";
    out += std::string("<sheetViews><sheetView") + (active ? " tabSelected=\"1\"" : "") + " workbookViewId=\"0\"/></sheetViews>";
    out += "<sheetFormatPr defaultRowHeight=\"13.5\"/>";
    AppendColumns(out, sheet.columns());
    out += "<sheetData>";
    for (const auto& [row, cells] : sheet.rows()) {
        out += "<row r=\"" + std::to_string(row) + "\">";
        for (const auto& [column, cell] : cells)
            AppendCell(out, row, column, cell);
        out += "</row>";
    }
    out += "</sheetData></worksheet>";
    return out;
}

// Relative to the xl folder: index 0 gives worksheets/sheet1.xml. Relationship targets use it as
// it is, because they resolve against xl/workbook.xml; zip names and content types put the xl
// folder in front.
std::string SheetPartName(std::size_t index)
{
    return "worksheets/sheet" + std::to_string(index + 1) + ".xml";
}

// Sheet ids and relationship ids count from 1, while activeTab counts from 0. An rId written here
// must lead to the same sheet in WorkbookRelationships.
std::string WorkbookPart(const Workbook& workbook)
{
    std::string out = kXmlDeclaration;
    out += std::string("<workbook xmlns=\"") + xlsx::kMainNamespace + "\" xmlns:r=\"" + xlsx::kRelationshipsNamespace + "\">";
    out += "<bookViews><workbookView activeTab=\"" + std::to_string(workbook.activeSheet()) + "\"/></bookViews><sheets>";
    for (std::size_t i = 0; i < workbook.sheets().size(); ++i)
        out += "<sheet" + Attribute("name", workbook.sheets()[i].name()) + " sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId" +
               std::to_string(i + 1) + "\"/>";
    out += "</sheets></workbook>";
    return out;
}

std::string WorkbookRelationships(const Workbook& workbook)
{
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string out = kXmlDeclaration;
    out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const std::size_t count = workbook.sheets().size();
    for (std::size_t i = 0; i < count; ++i)
        out += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + type + "worksheet\" Target=\"" + SheetPartName(i) + "\"/>";
    // The styles take the id after the last sheet's: three sheets use rId1 to rId3 and the styles
    // rId4.
    out += "<Relationship Id=\"rId" + std::to_string(count + 1) + "\" Type=\"" + type + "styles\" Target=\"styles.xml\"/>";
    out += "</Relationships>";
    return out;
}

std::string ContentTypes(const Workbook& workbook)
{
    const std::string sheetml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    std::string out = kXmlDeclaration;
    out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    out += "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
    out += "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    out += "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + sheetml + "sheet.main+xml\"/>";
    out += "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + sheetml + "styles+xml\"/>";
    for (std::size_t i = 0; i < workbook.sheets().size(); ++i)
        out += "<Override PartName=\"/xl/" + SheetPartName(i) + "\" ContentType=\"" + sheetml + "worksheet+xml\"/>";
    out += "</Types>";
    return out;
}

std::string PackageRelationships()
{
    return std::string(kXmlDeclaration) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"xl/workbook.xml\"/></Relationships>";
}

// Deleter for an archive left open by an early return: discard frees it without writing its
// changes to the file.
struct ZipDiscard {
    const ZipLibrary* zip;
    void operator()(zip_t* archive) const { zip->discard(archive); }
};

ErrorRecord ZipError(const ZipLibrary& zip, zip_t* archive, const std::string& what)
{
    zip_error_t* error = zip.get_error(archive);
    return {zip.error_code_zip(error), what + ": " + zip.error_strerror(error)};
}

// The zip of the parts at path (a new file).
bool WriteZip(const std::map<std::string, std::string>& parts, const std::string& path, ErrorRecord& error)
{
    const ZipLibrary* zip = LoadZipLibrary(error.description);
    if (!zip) {
        error.number = ZIP_ER_OPEN;
        return false;
    }
    int code = 0;
    std::unique_ptr<zip_t, ZipDiscard> archive(zip->open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code), ZipDiscard {zip});
    if (!archive) {
        // A failed open leaves no archive to ask, so an error object is built from the code and
        // released once its text is copied.
        zip_error_t zipError;
        zip->error_init_with_code(&zipError, code);
        error = {code, path + ": " + zip->error_strerror(&zipError)};
        zip->error_fini(&zipError);
        return false;
    }
    // The map's byte order puts [Content_Types].xml first, then _rels/.rels, then the xl parts,
    // whatever order they were added in.
    for (const auto& [name, text] : parts) {
        // The final 0 leaves the buffer with the caller: libzip does not copy it and reads it when
        // the archive is closed, so parts must stay alive and unchanged until then.
        zip_source_t* source = zip->source_buffer(archive.get(), text.data(), text.size(), 0);
        const zip_int64_t index = source ? zip->file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            error = ZipError(*zip, archive.get(), path);
            // The archive takes over a source only when file_add succeeds; after a failure it is
            // still ours to free, once the error text is taken.
            zip->source_free(source);
            return false;
        }
        // The sheets' XML repeats itself so much that the fastest level packs it nearly as well.
        zip->set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    // The parts are compressed and written here, so a full disk shows up at this point. After a
    // failed close the archive still exists and the unique_ptr discards it.
    if (zip->close(archive.get()) != 0) {
        error = ZipError(*zip, archive.get(), path);
        return false;
    }
    // A successful close has already freed the archive, so the deleter must not run.
    archive.release();
    return true;
}

// Puts the written file's bytes on disk before it replaces the old one.
bool SyncFile(const std::string& path, ErrorRecord& error)
{
    const bool synced = SyncPath(path);
    if (!synced)
        error = {errno, path + ": " + std::strerror(errno)};
    return synced;
}

// Where the workbook is written: the file a symbolic link leads to (a link stays a link), else the
// path itself.
std::optional<fs::path> WriteTarget(const std::string& path, ErrorRecord& error)
{
    constexpr int kMaxLinks = 40;   // as the system's own limit on links followed in one name
    fs::path target(path);
    // Pass 0 looks at path itself, so 40 links may be followed and a file at their end is still
    // accepted; a 41st link, or a loop, ends in ELOOP.
    for (int links = 0; links <= kMaxLinks; ++links) {
        std::error_code failed;
        // A name that does not exist is no link either, so a new file, or the missing end of a
        // dangling link, becomes the target.
        if (!fs::is_symlink(fs::symlink_status(target, failed)))
            return target;
        const fs::path next = fs::read_symlink(target, failed);
        if (failed) {
            error = {failed.value(), path + ": " + failed.message()};
            return std::nullopt;
        }
        // A relative link counts from the folder holding the link: /a/book.xlsx leading to
        // b/c.xlsx gives /a/b/c.xlsx.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    error = {ELOOP, path + ": " + std::strerror(ELOOP)};
    return std::nullopt;
}

// The permissions the new file takes over from the file it replaces; 0 when there is none. A file
// we may not write is refused: read-only means no owner-write bit (which also holds for the
// superuser, whom the system's check lets through) or the system refusing us write access.
std::optional<mode_t> ExistingFileMode(const fs::path& target, ErrorRecord& error)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return mode_t{0};
    if (!S_ISREG(st.st_mode))
        return mode_t{0};   // a folder, say: the rename reports it
    if ((st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0) {
        error = {EACCES, target.string() + ": the file is read-only (" + std::strerror(EACCES) + ")"};
        return std::nullopt;
    }
    return static_cast<mode_t>(st.st_mode & 07777);
}

// Mode 0 means there is nothing to take over. It cannot be a replaced file's mode, because
// ExistingFileMode refuses files without the owner-write bit.
bool KeepMode(const fs::path& temporary, mode_t mode, ErrorRecord& error)
{
    if (mode == 0 || ::chmod(temporary.c_str(), mode) == 0)
        return true;
    error = {errno, temporary.string() + ": " + std::strerror(errno)};
    return false;
}

} // namespace

std::map<std::string, std::string> WorkbookParts(const Workbook& workbook)
{
    std::map<std::string, std::string> parts;
    parts["[Content_Types].xml"] = ContentTypes(workbook);
    parts["_rels/.rels"] = PackageRelationships();
    parts["xl/workbook.xml"] = WorkbookPart(workbook);
    parts["xl/_rels/workbook.xml.rels"] = WorkbookRelationships(workbook);
    parts["xl/styles.xml"] = StylesPart(workbook.styles());
    for (std::size_t i = 0; i < workbook.sheets().size(); ++i)
        parts["xl/" + SheetPartName(i)] = SheetPart(workbook.sheets()[i], static_cast<int>(i) == workbook.activeSheet());
    return parts;
}

bool WriteWorkbook(const Workbook& workbook, const std::string& path, ErrorRecord& error)
{
    if (workbook.sheets().empty()) {
        error = {EINVAL, path + ": a workbook needs at least one sheet"};
        return false;
    }
    const auto target = WriteTarget(path, error);
    if (!target)
        return false;
    const auto mode = ExistingFileMode(*target, error);
    // Tests whether there is a result, not its value: a mode of 0 goes on.
    if (!mode)
        return false;
    // In the target's own folder the rename stays within one file system and can replace the file
    // in one step. Process 1234 writing book.xlsx uses book.xlsx.1234.tmp.
    const std::string temporary =
        (target->parent_path() / (target->filename().string() + "." + std::to_string(::getpid()) + ".tmp")).string();
    // WriteZip opens with ZIP_EXCL and would fail on a leftover of this name.
    RemoveFile(temporary);
    // The file must exist before its mode is set, and the rename waits until all three steps
    // succeed. The map of parts is a temporary that lives to the end of this condition, past the
    // close inside WriteZip.
    if (!WriteZip(WorkbookParts(workbook), temporary, error) || !KeepMode(temporary, *mode, error) ||
        !SyncFile(temporary, error)) {
        RemoveFile(temporary);
        return false;
    }
    std::error_code renamed;
    fs::rename(temporary, *target, renamed);
    if (renamed) {
        error = {renamed.value(), path + ": " + renamed.message()};
        RemoveFile(temporary);
        return false;
    }
    return true;
}

} // namespace hx
