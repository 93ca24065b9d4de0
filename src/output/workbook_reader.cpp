/*
 * Reads a spreadsheet file into a Workbook: the zip is opened through the loaded zip library, its
 * XML parts are unpacked and parsed, and cells, styles and column widths are copied over. The
 * workbook part and its relationships come first, since they tell where the other parts lie;
 * styles and shared strings follow, since the cells point into both by index. A part that cannot
 * be used throws ReadFailure, which ReadWorkbook turns into the caller's error record and an empty
 * result.
 */
#include "output/workbook_reader.h"

#include "output/workbook_xml.h"
#include "output/zip_library.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace hx {

namespace {

// A part that is missing, damaged, too large or not well-formed XML: the file is not a workbook we
// can read.
struct ReadFailure {
    // Holds no file path; ReadWorkbook puts it in front.
    std::string description;
};

// Discards the archive instead of closing it, so nothing is ever written back. The deleter also
// carries the library's function table, which Package fetches from it; unique_ptr does not call it
// for a null archive.
struct ZipClose {
    const ZipLibrary* zip;
    void operator()(zip_t* archive) const { zip->discard(archive); }
};
struct ZipFileClose {
    const ZipLibrary* zip;
    void operator()(zip_file_t* file) const { zip->fclose(file); }
};

// "x:row" gives "row". The view points into the name passed in, so it lives only as long as the
// document.
std::string_view LocalName(const char* name)
{
    std::string_view view(name);
    const auto colon = view.find(':');
    return colon == std::string_view::npos ? view : view.substr(colon + 1);
}

// Children and attributes by local name, whatever namespace prefix the writer chose.
pugi::xml_node Child(pugi::xml_node node, std::string_view name)
{
    for (pugi::xml_node child : node.children())
        if (LocalName(child.name()) == name)
            return child;
    // A null node, on which pugixml allows further lookups; this is why calls can be nested
    // without checking each level.
    return {};
}

template <typename Visit>
void ForChildren(pugi::xml_node node, std::string_view name, Visit visit)
{
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && LocalName(child.name()) == name)
            visit(child);
}

pugi::xml_attribute Attr(pugi::xml_node node, std::string_view name)
{
    // Namespace declarations are passed over because their local part can look like a real
    // attribute: xmlns:r would otherwise be found as the "r" of a row or cell.
    for (pugi::xml_attribute attribute : node.attributes())
        if (LocalName(attribute.name()) == name && std::string_view(attribute.name()).substr(0, 5) != "xmlns")
            return attribute;
    return {};
}

// The caller picks the meaning of an absent attribute, as it differs: a bare bold element means
// bold, while a column without "hidden" is shown. A present value other than "1" or "true" is
// false.
bool IsTrue(pugi::xml_attribute attribute, bool whenMissing)
{
    if (!attribute)
        return whenMissing;
    const std::string_view value = attribute.value();
    return value == "1" || value == "true";
}

// Bounds on what a workbook may hold once unpacked: far above any day's workbook, far below what
// would exhaust the memory. A zip declares each part's size, but neither the declaration nor the
// packed data can be trusted to keep to it.
constexpr zip_uint64_t kMaxPartBytes = 32u << 20;
// Applies to the sum of all parts read through one Package, counted in m_bytesRead.
constexpr zip_uint64_t kMaxWorkbookBytes = 128u << 20;
// The buffer grows by this step as data arrives, so a large declared size alone does not claim the
// memory.
constexpr std::size_t kReadChunkBytes = 64u << 10;

class Package {
public:
    // Reports failure through error and leaves the archive null instead of throwing; callers must
    // check open() before asking for a part.
    Package(const std::string& path, ErrorRecord& error) : m_archive(nullptr, ZipClose {LoadZipLibrary(error.description)})
    {
        const ZipLibrary* zip = m_archive.get_deleter().zip;
        if (!zip) {
            error.number = ZIP_ER_OPEN;
            return;
        }
        int code = 0;
        m_archive.reset(zip->open(path.c_str(), ZIP_RDONLY, &code));
        if (!m_archive) {
            zip_error_t zipError;
            zip->error_init_with_code(&zipError, code);
            // The message belongs to zipError, so it is copied into the record before error_fini
            // releases it.
            error = {code, path + ": " + zip->error_strerror(&zipError)};
            zip->error_fini(&zipError);
        }
    }
    bool open() const { return m_archive != nullptr; }

    // The part's bytes; none when the zip has no such part. A part larger than the bounds, or whose
    // data does not unpack to its declared size, is a failure.
    std::optional<std::string> part(const std::string& name) const
    {
        const ZipLibrary* zip = m_archive.get_deleter().zip;
        zip_stat_t stat;
        zip->stat_init(&stat);
        if (zip->stat(m_archive.get(), name.c_str(), 0, &stat) != 0)
            return std::nullopt;
        if (!(stat.valid & ZIP_STAT_SIZE))
            throw ReadFailure{"the part " + name + " is damaged (it declares no size)"};
        // The subtraction cannot wrap: m_bytesRead grows only by sizes that passed this test. With
        // 100 MiB already read, a part may still take 28 MiB.
        if (stat.size > kMaxPartBytes || stat.size > kMaxWorkbookBytes - m_bytesRead)
            throw ReadFailure{"the part " + name + " is too large (" + std::to_string(stat.size) + " bytes unpacked; at most " +
                              std::to_string(std::min(kMaxPartBytes, kMaxWorkbookBytes - m_bytesRead)) + " are read)"};
        std::unique_ptr<zip_file_t, ZipFileClose> file(zip->fopen_index(m_archive.get(), stat.index, 0), ZipFileClose {zip});
        if (!file)
            throw ReadFailure{"the part " + name + " cannot be unpacked: " + zip->strerror(m_archive.get())};
        std::string bytes;
        const std::size_t declared = static_cast<std::size_t>(stat.size);
        // One byte past the declared size is asked for, so that data longer than declared shows.
        while (bytes.size() <= declared) {
            const std::size_t have = bytes.size();
            // For 100000 declared bytes the first request is 65536 and the second 34465, one more
            // than should be left. Data of the right length ends at 100000, and the next request,
            // for a single byte, returns 0 and ends the loop.
            bytes.resize(have + std::min(kReadChunkBytes, declared + 1 - have));
            const zip_int64_t n = zip->fread(file.get(), bytes.data() + have, bytes.size() - have);
            if (n < 0)
                throw ReadFailure{"the part " + name + " is damaged: " + zip->file_strerror(file.get())};
            // Cuts the buffer back to what was really delivered, so its size counts the bytes
            // received.
            bytes.resize(have + static_cast<std::size_t>(n));
            if (n == 0)
                break;
        }
        if (bytes.size() != declared)
            throw ReadFailure{"the part " + name + " is damaged (it unpacks to " + (bytes.size() > declared ? "more than " : "") +
                              std::to_string(bytes.size()) + " bytes, but declares " + std::to_string(declared) + ")"};
        m_bytesRead += stat.size;
        return bytes;
    }

    // The part parsed; a missing part is an empty document when optional, else a failure. Text that
    // is only white space is kept: a cell may hold just spaces.
    pugi::xml_document xml(const std::string& name, bool optional) const
    {
        pugi::xml_document document;
        const auto bytes = part(name);
        if (!bytes) {
            if (!optional)
                throw ReadFailure{"the part " + name + " is missing"};
            return document;
        }
        // load_buffer parses a copy of its own, so the document outlives the bytes read here.
        if (!document.load_buffer(bytes->data(), bytes->size(), pugi::parse_default | pugi::parse_ws_pcdata_single))
            throw ReadFailure{"the part " + name + " is not well-formed"};
        return document;
    }

private:
    std::unique_ptr<zip_t, ZipClose> m_archive;
    // Mutable because reading a part is const to callers yet uses up the shared allowance.
    mutable zip_uint64_t m_bytesRead = 0;
};

// The built-in number formats a cell format may name by number alone.
std::string BuiltInFormat(int id)
{
    static const std::map<int, std::string> kFormats = {
        {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"}, {11, "0.00E+00"},
        {14, "yyyy/m/d"}, {20, "h:mm"}, {21, "h:mm:ss"}, {22, "yyyy/m/d h:mm"}, {49, "@"},
    };
    const auto it = kFormats.find(id);
    // An unlisted number gives an empty code, which CellStyle takes as General.
    return it == kFormats.end() ? std::string() : it->second;
}

// Looks at the "rgb" attribute alone; a missing colour element means no colour.
std::optional<Colour> RgbColour(pugi::xml_node colour)
{
    return colour ? xlsx::ColourFromArgb(Attr(colour, "rgb").value()) : std::nullopt;
}

// The defaults serve twice: for a font that leaves out an element, and for a cell format whose
// font number is out of range.
struct FontEntry {
    std::string name = kWorkbookFontName;
    double size = kWorkbookFontSize;
    bool bold = false;
    std::optional<Colour> colour;
};

// The cell formats of styles.xml as styles of the workbook: file index to workbook index.
std::vector<int> ReadStyles(const pugi::xml_document& document, Workbook& workbook)
{
    // The lists below are referred to by position, so each element adds exactly one entry, even
    // when it holds nothing useful. The result works the same way, but several file formats may
    // share one workbook index, since internStyle merges equal styles.
    const pugi::xml_node sheet = Child(document, "styleSheet");
    std::map<int, std::string> formats;
    ForChildren(Child(sheet, "numFmts"), "numFmt", [&](pugi::xml_node f) {
        formats[Attr(f, "numFmtId").as_int()] = Attr(f, "formatCode").value();
    });
    std::vector<FontEntry> fonts;
    ForChildren(Child(sheet, "fonts"), "font", [&](pugi::xml_node f) {
        FontEntry font;
        if (const auto name = Child(f, "name"))
            font.name = Attr(name, "val").value();
        if (const auto size = Child(f, "sz"))
            font.size = Attr(size, "val").as_double(kWorkbookFontSize);
        if (const auto bold = Child(f, "b"))
            font.bold = IsTrue(Attr(bold, "val"), true);
        font.colour = RgbColour(Child(f, "color"));
        fonts.push_back(font);
    });
    std::vector<std::optional<Colour>> fills;
    ForChildren(Child(sheet, "fills"), "fill", [&](pugi::xml_node f) {
        const pugi::xml_node pattern = Child(f, "patternFill");
        const bool solid = std::string_view(Attr(pattern, "patternType").value()) == "solid";
        // In a solid fill the visible colour is the foreground one. Other patterns are read as no
        // fill, as CellStyle can hold only solid fills.
        fills.push_back(solid ? RgbColour(Child(pattern, "fgColor")) : std::nullopt);
    });
    std::vector<CellBorders> borders;
    ForChildren(Child(sheet, "borders"), "border", [&](pugi::xml_node b) {
        // A side that is missing or has no style yields an empty string, meaning no line.
        const auto line = [&](const char* side) { return std::string(Attr(Child(b, side), "style").value()); };
        borders.push_back({line("left"), line("right"), line("top"), line("bottom")});
    });
    // Returns a copy, or a default entry when the index is outside the list, so a bad reference in
    // the file costs only the formatting.
    const auto at = [](const auto& list, int index) {
        using Entry = typename std::decay_t<decltype(list)>::value_type;
        return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : Entry{};
    };

    std::vector<int> indices;
    ForChildren(Child(sheet, "cellXfs"), "xf", [&](pugi::xml_node xf) {
        CellStyle style;
        const int formatId = Attr(xf, "numFmtId").as_int();
        const auto custom = formats.find(formatId);
        // A format defined in the file wins over the built-in one of the same number. Without
        // numFmtId the number is 0, which ends as General.
        style.numberFormat = custom != formats.end() ? custom->second : BuiltInFormat(formatId);
        const FontEntry font = at(fonts, Attr(xf, "fontId").as_int());
        style.fontName = font.name;
        style.fontSize = font.size;
        style.bold = font.bold;
        style.fontColour = font.colour;
        style.fill = at(fills, Attr(xf, "fillId").as_int());
        style.border = at(borders, Attr(xf, "borderId").as_int());
        style.horizontal = Attr(Child(xf, "alignment"), "horizontal").value();
        // Written out or left out, general alignment means the same; clearing it lets both intern
        // as one style.
        if (style.horizontal == "general")
            style.horizontal.clear();
        indices.push_back(workbook.internStyle(style));
    });
    return indices;
}

// The text of a string item: a plain <t>, or the runs of rich text one after another.
std::string StringItem(pugi::xml_node item)
{
    // Only direct children count, so phonetic readings, which sit in their own "rPh" elements, do
    // not get into the text.
    if (const auto plain = Child(item, "t"))
        return xlsx::CellText(plain.text().get());
    std::string text;
    ForChildren(item, "r", [&](pugi::xml_node run) { text += xlsx::CellText(Child(run, "t").text().get()); });
    return text;
}

std::vector<std::string> ReadSharedStrings(const pugi::xml_document& document)
{
    std::vector<std::string> strings;
    // Items without text are added too, because cells refer to strings by position.
    ForChildren(Child(document, "sst"), "si", [&](pugi::xml_node item) { strings.push_back(StringItem(item)); });
    return strings;
}

// Only references: both lists must outlive the context, as they do in ReadPackage.
struct SheetContext {
    const std::vector<int>& styles;
    const std::vector<std::string>& sharedStrings;
};

void ReadCell(pugi::xml_node c, int row, int column, const SheetContext& context, Worksheet& sheet)
{
    // Creates the cell even when it has no value, which keeps cells that carry only a format.
    WorkbookCell& cell = sheet.cell(row, column);
    // A cell without "s" uses the file's format 0, which need not be the workbook's default style.
    // An index out of range leaves the default, style 0.
    const int style = Attr(c, "s").as_int();
    if (style >= 0 && style < static_cast<int>(context.styles.size()))
        cell.style = context.styles[static_cast<std::size_t>(style)];
    const std::string_view type = Attr(c, "t").value();
    const pugi::xml_node value = Child(c, "v");
    // Tested before the missing value, because inline text sits in "is" and not in "v"; the other
    // way round such cells would be read as empty.
    if (type == "inlineStr") {
        cell.type = CellValueType::Text;
        cell.value = StringItem(Child(c, "is"));
    } else if (!value) {
        cell.type = CellValueType::Empty;
    } else if (type == "s") {
        // An empty value gives -1. An index outside the list, such as 5 among 3 strings, leaves a
        // text cell with no text.
        const int index = value.text().as_int(-1);
        cell.type = CellValueType::Text;
        if (index >= 0 && index < static_cast<int>(context.sharedStrings.size()))
            cell.value = context.sharedStrings[static_cast<std::size_t>(index)];
    } else if (type == "b") {
        cell.type = CellValueType::Text;
        // Kept as text, since CellValueType has no kind for truth values.
        cell.value = value.text().as_bool() ? "TRUE" : "FALSE";
    } else if (type.empty() || type == "n") {
        cell.type = CellValueType::Number;
        // The digits are taken as the file has them, without going through a double, so nothing is
        // rounded.
        cell.value = value.text().get();
    } else {
        cell.type = CellValueType::Text;   // "str" (a formula's text), "e" (an error), "d" (a date text)
        cell.value = xlsx::CellText(value.text().get());
    }
}

void ReadSheet(const pugi::xml_document& document, const SheetContext& context, Worksheet& sheet)
{
    const pugi::xml_node root = Child(document, "worksheet");
    ForChildren(Child(root, "cols"), "col", [&](pugi::xml_node col) {
        const ColumnFormat format{Attr(col, "width").as_double(), IsTrue(Attr(col, "hidden"), false)};
        // A width not marked as custom is dropped, and the column keeps the sheet's standard
        // width; hidden columns are kept either way.
        if (!format.hidden && !IsTrue(Attr(col, "customWidth"), false))
            return;
        // One element covers the columns min to max. Both ends are held within the sheet, so a
        // huge max cannot fill the map; without max the loop does not run.
        const int first = std::max(Attr(col, "min").as_int(), 1);
        const int last = std::min(Attr(col, "max").as_int(), xlsx::kMaxColumn);
        for (int column = first; column <= last; ++column)
            sheet.setColumn(column, format);
    });
    // Last row number seen, kept across rows: a row without a number follows the one before it, so
    // after row 4 it becomes 5.
    int row = 0;
    ForChildren(Child(root, "sheetData"), "row", [&](pugi::xml_node r) {
        // Numbers beyond the sheet are clamped before counting on, so that no count overflows.
        row = Attr(r, "r").as_int(std::clamp(row, 0, xlsx::kMaxRow) + 1);
        int column = 0;
        ForChildren(r, "c", [&](pugi::xml_node c) {
            const auto position = xlsx::ParseCellReference(Attr(c, "r").value());
            // A cell without a reference goes to the right of the previous one: after column 3
            // comes 4. The limit before adding matches the one for rows.
            column = position ? position->column : std::min(column, xlsx::kMaxColumn) + 1;
            // The cell's own reference overrides the row's number, and later cells and rows
            // without numbers count on from it.
            if (position)
                row = position->row;
            // Cells outside the sheet are skipped without failing the file, so the worksheet's
            // keys stay within its limits.
            if (row >= 1 && row <= xlsx::kMaxRow && column >= 1 && column <= xlsx::kMaxColumn)
                ReadCell(c, row, column, context, sheet);
        });
    });
}

// Where a relationship's target lies in the zip: relative to the folder of the part, or absolute.
std::string PartPath(const std::string& folder, std::string target)
{
    // Zip entry names have no leading slash, so an absolute target only loses it: "/xl/a.xml"
    // becomes "xl/a.xml".
    if (!target.empty() && target.front() == '/')
        return target.substr(1);
    std::string path = folder;
    while (target.rfind("../", 0) == 0) {
        target.erase(0, 3);
        // The search starts before the folder's closing slash, so "a/b/" goes up to "a/" and "xl/"
        // to the empty root. Further "../" steps stay at the root.
        const auto slash = path.find_last_of('/', path.size() >= 2 ? path.size() - 2 : 0);
        path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    return path + target;
}

Workbook ReadPackage(const Package& package)
{
    Workbook workbook;
    const pugi::xml_document book = package.xml("xl/workbook.xml", false);
    const pugi::xml_document relationships = package.xml("xl/_rels/workbook.xml.rels", false);
    std::map<std::string, std::string> targets;
    std::string sharedStringsPart;
    ForChildren(Child(relationships, "Relationships"), "Relationship", [&](pugi::xml_node r) {
        const std::string target = PartPath("xl/", Attr(r, "Target").value());
        targets[Attr(r, "Id").value()] = target;
        // Compared by its ending because the standard's strict and transitional forms begin the
        // type differently.
        if (std::string_view(Attr(r, "Type").value()).ends_with("/sharedStrings"))
            sharedStringsPart = target;
    });
    // Styles may be missing, which leaves cells in the default style; a shared strings part that
    // is named must exist.
    const std::vector<int> styles = ReadStyles(package.xml("xl/styles.xml", true), workbook);
    const std::vector<std::string> sharedStrings =
        sharedStringsPart.empty() ? std::vector<std::string>() : ReadSharedStrings(package.xml(sharedStringsPart, false));
    const SheetContext context{styles, sharedStrings};

    const pugi::xml_node root = Child(book, "workbook");
    ForChildren(Child(root, "sheets"), "sheet", [&](pugi::xml_node s) {
        // By local name this finds the prefixed relationship id; "sheetId" is a different name and
        // does not match.
        const auto target = targets.find(Attr(s, "id").value());
        if (target == targets.end())
            throw ReadFailure{std::string("the sheet ") + Attr(s, "name").value() + " has no part"};
        // The parsed sheet lives only until the end of this statement, so sheet documents are not
        // held in memory together. The reference from addSheet is likewise used only here, before
        // the next sheet can move it.
        ReadSheet(package.xml(target->second, false), context, workbook.addSheet(xlsx::CellText(Attr(s, "name").value())));
    });
    if (workbook.sheets().empty())
        throw ReadFailure{"the workbook has no sheet"};
    // A missing tab number reads as 0; one out of range leaves the first sheet active.
    const int active = Attr(Child(Child(root, "bookViews"), "workbookView"), "activeTab").as_int();
    if (active >= 0 && active < static_cast<int>(workbook.sheets().size()))
        workbook.activateSheet(workbook.sheets()[static_cast<std::size_t>(active)].name());
    return workbook;
}

} // namespace

std::optional<Workbook> ReadWorkbook(const std::string& path, ErrorRecord& error)
{
    // Stays outside the try block because opening reports its failure through error, already
    // filled in when open() is false.
    const Package package(path, error);
    if (!package.open())
        return std::nullopt;
    try {
        // ReadFailure does not derive from std::exception, so it needs its own handler; the second
        // one takes library errors such as running out of memory. A workbook read halfway is
        // dropped in both cases.
        return ReadPackage(package);
    } catch (const ReadFailure& failure) {
        error = {EINVAL, path + ": " + failure.description};
    } catch (const std::exception& failure) {
        error = {EINVAL, path + ": " + failure.what()};
    }
    return std::nullopt;
}

} // namespace hx
