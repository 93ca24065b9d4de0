// The Access-format reader of the table-source interface (read only). libmdb opens the file and
// reads the table definitions; the rows are read here, page by page, so that every value arrives
// as it was: an empty text apart from NULL, Jet 4's UTF-16 with its surrogate pairs, a memo of any
// length through its chain of pages, numbers from their bytes. A table is read to its end or not
// at all: a page or row that cannot be read, a value that cannot be read whole, a row count other
// than the one the definition declares, or any line libmdb writes while it works (it reports damage
// only on standard error) make the read fail, naming what was met.
//
// A Jet 3 file stores texts in the code page its header names: the family's files are CP932,
// converted here by the program's own conversion so that they read exactly as its profile files
// do; other code pages are converted by libmdb.
#include "db/jet_text.h"
#include "db/mdb_library.h"
#include "db/table_source.h"
#include "platform/stderr_capture.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace hx::db {

namespace {

constexpr int kCp932 = 932;
constexpr std::uint8_t kDataPage = 0x01;
constexpr std::uint8_t kUsageMapInline = 0;
constexpr std::uint8_t kUsageMapPages = 1;
// The flags of a row's entry in its page's offset table. (libmdb 1.0 reads the two the other way
// round: it returns deleted rows and leaves out rows that an update moved to another page.)
constexpr unsigned kDeletedRow = 0x8000;
constexpr unsigned kOverflowRow = 0x4000;
constexpr unsigned kOffsetMask = 0x1FFF;
constexpr int kMaxOverflowHops = 8;
constexpr std::uint32_t kMemoInline = 0x80000000u;
constexpr std::uint32_t kMemoOnePage = 0x40000000u;
constexpr std::uint32_t kMemoLengthMask = 0x3FFFFFFFu;
constexpr unsigned kSystemObjectFlags = 0x80000002u;   // the flags of system and hidden tables
constexpr std::uint32_t kCatalogPage = 2;               // the definition of MSysObjects
constexpr double kDaySeconds = 86400.0;

using Page = std::vector<std::uint8_t>;

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le24(const std::uint8_t* p) { return p[0] | (std::uint32_t {p[1]} << 8) | (std::uint32_t {p[2]} << 16); }
std::uint32_t le32(const std::uint8_t* p) { return le24(p) | (std::uint32_t {p[3]} << 24); }
std::uint64_t le64(const std::uint8_t* p) { return le32(p) | (std::uint64_t {le32(p + 4)} << 32); }

template <typename Number>
Number fromBytes(const std::uint8_t* p)
{
    Number value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// libmdb's functions; OpenAccessSource loads the library before anything below runs.
const MdbLibrary& Mdb()
{
    std::string unused;
    return *LoadMdbLibrary(unused);
}

struct MdbCloser {
    void operator()(MdbHandle* mdb) const { Mdb().close(mdb); }
};
using MdbFileHandle = std::unique_ptr<MdbHandle, MdbCloser>;

struct TableDefFreer {
    void operator()(MdbTableDef* table) const { Mdb().free_tabledef(table); }
};
using TableDefHandle = std::unique_ptr<MdbTableDef, TableDefFreer>;

SourceType typeOf(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL:
        return SourceType::Boolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return SourceType::Integer;
    case MDB_MONEY:
        return SourceType::Currency;
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return SourceType::Real;
    case MDB_DATETIME:
        return SourceType::DateTime;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        return SourceType::Text;
    default:
        return SourceType::Binary;
    }
}

// The bytes a fixed value of the type takes.
std::size_t fixedSize(int mdbType)
{
    switch (mdbType) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_COMPLEX:
    case MDB_FLOAT:
        return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME:
        return 8;
    case MDB_REPID:
        return 16;
    case MDB_NUMERIC:
        return 17;
    default:
        return 0;
    }
}

struct ColumnLayout {
    std::string name;
    int type = 0;
    bool fixed = false;
    unsigned number = 0;        // its bit in a row's null mask
    unsigned fixedOffset = 0;   // where a fixed column's value lies after the row's column count
    unsigned varIndex = 0;      // a variable column's entry in a row's table of offsets
    unsigned size = 0;
    int scale = 0;
};

struct TableLayout {
    std::uint32_t definitionPage = 0;   // a data page names its table by this page
    std::vector<ColumnLayout> columns;
    bool hasVarColumns = false;
    std::vector<std::uint8_t> usageMap;
    long long declaredRows = 0;
};

// Where a present value lies in its row's page.
struct Field {
    bool present = false;   // a Boolean's value; for the others, not NULL
    unsigned start = 0;
    unsigned size = 0;
};

// A row's entry in its page's table of offsets.
struct RowSpan {
    unsigned start = 0;
    unsigned end = 0;   // one past its last byte
    unsigned flags = 0;
};

// A date of the file (days since 1899-12-30, the fraction the time of day, a negative day counting
// back with the time still forward) as "yyyy-mm-dd hh:mm:ss".
std::optional<std::string> dateText(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return std::nullopt;
    long long day = static_cast<long long>(std::trunc(days));
    long long seconds = std::llround(std::fabs(days - static_cast<double>(day)) * kDaySeconds);
    if (seconds >= static_cast<long long>(kDaySeconds)) {
        seconds -= static_cast<long long>(kDaySeconds);
        day += days < 0 ? -1 : 1;
    }
    // Civil date from days since 1970-01-01 (H. Hinnant's algorithm); 1899-12-30 is day -25569.
    const long long z = day - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2);
    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d, seconds / 3600,
                  (seconds / 60) % 60, seconds % 60);
    return std::string(text);
}

// A Decimal value: a sign byte, then 16 bytes as four little-endian words, the highest first.
__extension__ typedef unsigned __int128 Magnitude;

Value decimalValue(const std::uint8_t* p, int scale)
{
    Magnitude magnitude = 0;
    for (int word = 0; word < 4; ++word)
        magnitude = (magnitude << 32) | le32(p + 1 + 4 * word);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    const auto places = static_cast<std::size_t>(std::clamp(scale, 0, 38));
    if (digits.size() <= places)
        digits.insert(0, places + 1 - digits.size(), '0');
    if (places > 0)
        digits.insert(digits.size() - places, ".");
    double value = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return Value((p[0] & 0x80) ? -value : value);
}

std::string guidText(const std::uint8_t* p)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", p[3], p[2],
                  p[1], p[0], p[5], p[4], p[7], p[6], p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
    return text;
}

// A single as the file shows it (its shortest decimal form), kept as a double.
double singleValue(float value)
{
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    double result = value;
    if (ec == std::errc())
        std::from_chars(text, end, result);
    return result;
}

// What went wrong in a read, said once: the first problem names the place.
class Problem {
public:
    void Note(const std::string& text)
    {
        if (m_text.empty())
            m_text = text;
    }
    bool Any() const { return !m_text.empty(); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

class AccessSource final : public ITableSource {
public:
    AccessSource(MdbFileHandle mdb, std::uint64_t pageCount, std::unique_ptr<StderrCapture> capture)
        : m_mdb(std::move(mdb)), m_capture(std::move(capture)), m_pageSize(static_cast<unsigned>(m_mdb->fmt->pg_size)),
          m_pageCount(pageCount), m_rowCountOffset(m_mdb->fmt->row_count_offset),
          m_jet3(m_mdb->f->jet_version == MDB_VER_JET3)
    {
    }

    bool Load(std::string& error)
    {
        if (m_jet3 && m_mdb->f->code_page == kCp932)
            TakeRawJet3Texts();
        std::vector<CatalogEntry> entries;
        if (!ReadCatalog(entries, error))
            return false;
        for (const CatalogEntry& entry : entries) {
            // Names are unique in a sound file; of a damaged file's repeated names the first
            // counts, so that a name always means the same table.
            if (std::any_of(m_tables.begin(), m_tables.end(), [&](const SourceTable& t) { return t.name == entry.name; }))
                continue;
            SourceTable table {entry.name, {}, {}};
            TableLayout layout;
            if (ReadLayout(entry.page, entry.name, layout, table.damage)) {
                for (const ColumnLayout& column : layout.columns)
                    table.columns.push_back({column.name, typeOf(column.type)});
            }
            m_tables.push_back(std::move(table));
            m_layouts.push_back(std::move(layout));
        }
        return true;
    }

    const std::vector<SourceTable>& Tables() const override { return m_tables; }

    bool ReadRows(const std::string& tableName, const RowSink& sink, ReadReport& report) override
    {
        const auto at = std::find_if(m_tables.begin(), m_tables.end(),
                                     [&](const SourceTable& t) { return t.name == tableName; });
        if (at == m_tables.end()) {
            report.error = "表がありません";
            return false;
        }
        const std::size_t index = static_cast<std::size_t>(at - m_tables.begin());
        if (!at->damage.empty()) {
            report.error = at->damage;
            return false;
        }
        const TableLayout& layout = m_layouts[index];
        report.rowsRead = 0;
        report.declaredRows = layout.declaredRows;
        m_capture->Take();
        Problem problem;
        std::vector<Value> row(layout.columns.size());
        bool feeding = true;
        const bool finished = EachRow(layout, problem, [&](const Page& page, const std::vector<Field>& fields) {
            const long long number = report.rowsRead + 1;
            bool whole = true;
            for (std::size_t c = 0; c < layout.columns.size() && whole; ++c)
                whole = CellValue(layout.columns[c], fields[c], page, number, row[c], report, problem);
            if (!whole) {
                feeding = false;   // the table is damaged: the rest is only counted
                return true;
            }
            ++report.rowsRead;
            if (feeding && !problem.Any() && !sink(row))
                return false;
            return true;
        });
        if (!finished && !problem.Any())
            return true;   // the caller stopped the read
        if (!problem.Any() && report.rowsRead != layout.declaredRows)
            problem.Note("定義では " + std::to_string(layout.declaredRows) + " 行ですが、" +
                         std::to_string(report.rowsRead) + " 行しか読めません");
        const std::string messages = m_capture->Take();
        if (!problem.Any() && !messages.empty())
            problem.Note("Access形式の読み込みで異常がありました（" + firstLine(messages) + "）");
        if (problem.Any()) {
            report.error = problem.Text();
            return false;
        }
        return true;
    }

private:
    struct CatalogEntry {
        std::string name;
        std::uint32_t page = 0;
    };

    static std::string firstLine(const std::string& text)
    {
        std::string line = text.substr(0, text.find('\n'));
        return line.size() > 200 ? line.substr(0, 200) : line;
    }

    // The user tables, from the system table of objects (its definition on page 2). libmdb's own
    // catalog read also parses every object's stored properties, whose parser trusts the lengths
    // inside them (a damaged file makes it loop for ever or read past its buffer); the reader needs
    // none of them, so it reads only the objects' ids, names, types and flags.
    bool ReadCatalog(std::vector<CatalogEntry>& entries, std::string& error)
    {
        error = "Access形式のファイルの目録を読み込めません";
        TableLayout layout;
        std::string damage;
        if (!ReadLayout(kCatalogPage, "MSysObjects", layout, damage))
            return false;
        const auto column = [&](const char* name) -> std::optional<std::size_t> {
            for (std::size_t c = 0; c < layout.columns.size(); ++c)
                if (layout.columns[c].name == name)
                    return c;
            return std::nullopt;
        };
        const auto id = column("Id"), name = column("Name"), type = column("Type"), flags = column("Flags");
        if (!id || !name || !type || !flags)
            return false;
        ReadReport report;
        Problem problem;
        std::vector<Value> row(layout.columns.size());
        EachRow(layout, problem, [&](const Page& page, const std::vector<Field>& fields) {
            for (std::size_t c : {*id, *name, *type, *flags}) {
                if (!CellValue(layout.columns[c], fields[c], page, 0, row[c], report, problem))
                    return false;
            }
            const auto number = [&](std::size_t c) { return row[c].Kind() == ValueKind::Integer ? row[c].AsInteger() : 0; };
            ++report.rowsRead;
            if ((number(*type) & 0x7F) == MDB_TABLE && !(static_cast<std::uint32_t>(number(*flags)) & kSystemObjectFlags) &&
                row[*name].Kind() == ValueKind::Text)
                entries.push_back({row[*name].AsTextRaw(), static_cast<std::uint32_t>(number(*id) & 0x00FFFFFF)});
            return true;
        });
        if (problem.Any() || report.rowsRead != layout.declaredRows || !m_capture->Take().empty())
            return false;
        error.clear();
        return true;
    }

    // The definition of the table at page: its columns and its pages. False, with damage naming
    // what could not be read, when the definition cannot be used.
    bool ReadLayout(std::uint32_t page, const std::string& name, TableLayout& layout, std::string& damage)
    {
        MdbCatalogEntry entry {};
        entry.mdb = m_mdb.get();
        entry.object_type = MDB_TABLE;
        entry.table_pg = page;
        std::snprintf(entry.object_name, sizeof entry.object_name, "%s", name.c_str());
        m_capture->Take();
        TableDefHandle def(m_capture->Run([&] { return Mdb().read_table(&entry); }));
        const bool columns = def && m_capture->Run([&] { return Mdb().read_columns(def.get()) != nullptr; });
        const std::string messages = m_capture->Take();
        // libmdb keeps a usage map of length zero as no map at all.
        if (!columns || !def->usage_map || def->map_sz == 0 || !messages.empty() || def->num_cols != def->columns->len) {
            damage = "表の定義を読み込めません" + (messages.empty() ? std::string() : "（" + firstLine(messages) + "）");
            return false;
        }
        layout.definitionPage = page;
        layout.declaredRows = def->num_rows;
        layout.hasVarColumns = def->num_var_cols > 0;
        layout.usageMap.assign(def->usage_map, def->usage_map + def->map_sz);
        for (unsigned int c = 0; c < def->num_cols; ++c) {
            const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(def->columns, c));
            ColumnLayout out;
            out.name = Text(column->name);
            out.type = column->col_type;
            out.fixed = column->is_fixed != 0;
            out.number = static_cast<unsigned>(column->col_num);
            out.fixedOffset = static_cast<unsigned>(column->fixed_offset);
            out.varIndex = column->var_col_num;
            out.size = static_cast<unsigned>(std::max(column->col_size, 0));
            out.scale = column->col_scale;
            layout.columns.push_back(std::move(out));
        }
        return true;
    }

    bool ReadPage(std::uint32_t number, Page& page)
    {
        if (number == 0 || number >= m_pageCount)
            return false;
        const ssize_t got = m_capture->Run([&] { return Mdb().read_alt_pg(m_mdb.get(), number); });
        if (got != static_cast<ssize_t>(m_pageSize))
            return false;
        page.assign(m_mdb->alt_pg_buf, m_mdb->alt_pg_buf + m_pageSize);
        return true;
    }

    // The table's data pages, in the file's order, from its usage map: a bitmap of pages, held in
    // the map itself or in map pages it names.
    bool DataPages(const TableLayout& layout, std::vector<std::uint32_t>& pages, Problem& problem)
    {
        const std::vector<std::uint8_t>& map = layout.usageMap;
        const auto addBits = [&](std::uint64_t first, const std::uint8_t* bits, std::size_t bytes) {
            for (std::size_t i = 0; i < bytes * 8; ++i) {
                if (!(bits[i / 8] & (1u << (i % 8))))
                    continue;
                const std::uint64_t page = first + i;
                if (page == 0 || page >= m_pageCount) {
                    problem.Note("使用ページの表がファイルの外のページ " + std::to_string(page) + " を指しています");
                    return false;
                }
                pages.push_back(static_cast<std::uint32_t>(page));
            }
            return true;
        };
        if (map[0] == kUsageMapInline && map.size() >= 5)
            return addBits(le32(map.data() + 1), map.data() + 5, map.size() - 5);
        if (map[0] != kUsageMapPages) {
            problem.Note("使用ページの表の形式が分かりません");
            return false;
        }
        const std::uint64_t pagesPerMap = (m_pageSize - 4) * 8ull;
        Page mapPage;
        for (std::size_t i = 0; 1 + 4 * i + 4 <= map.size(); ++i) {
            const std::uint32_t mapPageNumber = le32(map.data() + 1 + 4 * i);
            if (mapPageNumber == 0)
                continue;
            if (!ReadPage(mapPageNumber, mapPage)) {
                problem.Note("使用ページの表のページ " + std::to_string(mapPageNumber) + " を読めません");
                return false;
            }
            if (!addBits(i * pagesPerMap, mapPage.data() + 4, m_pageSize - 4))
                return false;
        }
        return true;
    }

    std::optional<RowSpan> Span(const Page& page, unsigned row) const
    {
        const unsigned count = le16(page.data() + m_rowCountOffset);
        const unsigned tableEnd = m_rowCountOffset + 2 + 2 * count;
        if (row >= count || tableEnd > m_pageSize)
            return std::nullopt;
        const unsigned raw = le16(page.data() + m_rowCountOffset + 2 + 2 * row);
        RowSpan span {raw & kOffsetMask, row == 0 ? m_pageSize : le16(page.data() + m_rowCountOffset + 2 * row) & kOffsetMask,
                      raw & (kDeletedRow | kOverflowRow)};
        if (span.start < tableEnd || span.start >= span.end || span.end > m_pageSize)
            span.start = span.end = 0;   // no bytes: not a row that can be read
        return span;
    }

    bool IsPageOf(const Page& page, const TableLayout& layout) const
    {
        return page[0] == kDataPage && le32(page.data() + 4) == layout.definitionPage;
    }

    // Calls each(page, fields) for every row of the table, in the file's order; rows moved by an
    // update are read where they now lie, deleted rows are passed over. Stops when each returns
    // false; false then, or when the table is damaged (problem says where).
    template <typename Each>
    bool EachRow(const TableLayout& layout, Problem& problem, Each&& each)
    {
        std::vector<std::uint32_t> pages;
        if (!DataPages(layout, pages, problem))
            return false;
        Page page, moved;
        std::vector<Field> fields(layout.columns.size());
        std::vector<unsigned> offsets;
        // A page of the table written over with a copy of another of its pages would keep the row
        // count while rows are lost and others doubled; no two pages of a sound table are alike.
        std::unordered_map<std::size_t, std::uint32_t> seen;
        for (const std::uint32_t number : pages) {
            if (!ReadPage(number, page)) {
                problem.Note("ページ " + std::to_string(number) + " を読めません");
                continue;
            }
            // A page the map names that holds long values or another table's rows is passed
            // over, as Access itself does; the row count tells whether the table is whole.
            if (!IsPageOf(page, layout))
                continue;
            const auto [twin, fresh] = seen.emplace(
                std::hash<std::string_view> {}({reinterpret_cast<const char*>(page.data()), page.size()}), number);
            if (!fresh && ReadPage(twin->second, moved) && moved == page) {
                problem.Note("ページ " + std::to_string(number) + " がページ " + std::to_string(twin->second) +
                             " と同じ内容です");
                continue;
            }
            const unsigned count = le16(page.data() + m_rowCountOffset);
            for (unsigned r = 0; r < count; ++r) {
                const auto place = [&] { return "ページ " + std::to_string(number) + " の " + std::to_string(r + 1) + " 行目"; };
                std::optional<RowSpan> span = Span(page, r);
                if (!span) {
                    problem.Note(place() + "の位置が壊れています");
                    break;
                }
                if (span->flags & kDeletedRow)
                    continue;
                const Page* holder = &page;
                for (int hop = 0; span && span->end > span->start && (span->flags & kOverflowRow); ++hop) {
                    // The row lies on another page, moved there by an update; the place it was
                    // moved to is itself flagged deleted, so that a walk of the pages meets it once.
                    if (hop == kMaxOverflowHops || span->end - span->start < 4) {
                        span.reset();
                        break;
                    }
                    const std::uint8_t* pointer = holder->data() + span->start;
                    const unsigned movedRow = pointer[0];
                    if (!ReadPage(le24(pointer + 1), moved) || !IsPageOf(moved, layout)) {
                        span.reset();
                        break;
                    }
                    holder = &moved;
                    span = Span(moved, movedRow);
                }
                if (!span || span->end <= span->start || !Crack(layout, *holder, *span, fields, offsets)) {
                    problem.Note(place() + "を読み取れません");
                    continue;
                }
                if (!each(*holder, fields))
                    return false;
            }
        }
        return !problem.Any();
    }

    // Where each column's value lies in the row, checked against the row's own bounds. A value the
    // row's null mask declares present must lie inside the row.
    bool Crack(const TableLayout& layout, const Page& page, const RowSpan& span, std::vector<Field>& fields,
               std::vector<unsigned>& offsets) const
    {
        const std::uint8_t* row = page.data() + span.start;
        const unsigned size = span.end - span.start;
        const unsigned countSize = m_jet3 ? 1 : 2;
        if (size < countSize)
            return false;
        const unsigned rowColumns = m_jet3 ? row[0] : le16(row);
        const unsigned maskSize = (rowColumns + 7) / 8;
        if (countSize + maskSize > size)
            return false;
        const std::uint8_t* nullMask = row + size - maskSize;
        unsigned rowVarColumns = 0;
        unsigned varEnd = size - maskSize;   // one past the last byte values may use
        if (layout.hasVarColumns && !(m_jet3 ? CrackOffsets3(row, size, maskSize, rowVarColumns, offsets, varEnd)
                                             : CrackOffsets4(row, size, maskSize, rowVarColumns, offsets, varEnd)))
            return false;
        if (rowVarColumns > rowColumns || varEnd < countSize)
            return false;
        const unsigned rowFixedColumns = rowColumns - rowVarColumns;
        unsigned fixedFound = 0;
        for (std::size_t c = 0; c < layout.columns.size(); ++c) {
            const ColumnLayout& column = layout.columns[c];
            Field& field = fields[c];
            field = Field {};
            field.present = column.number < rowColumns && (nullMask[column.number / 8] & (1u << (column.number % 8)));
            if (column.type == MDB_BOOL) {
                if (column.fixed && fixedFound < rowFixedColumns)
                    ++fixedFound;
                continue;
            }
            if (column.fixed) {
                const bool inRow = fixedFound < rowFixedColumns;
                if (inRow)
                    ++fixedFound;
                if (!field.present)
                    continue;
                const unsigned start = countSize + column.fixedOffset;
                if (!inRow || start + column.size > varEnd)
                    return false;
                field.start = span.start + start;
                field.size = column.size;
                continue;
            }
            if (!field.present)
                continue;
            if (column.varIndex >= rowVarColumns)
                return false;
            const unsigned start = offsets[column.varIndex], end = offsets[column.varIndex + 1];
            if (start < countSize || start > end || end > varEnd)
                return false;
            field.start = span.start + start;
            field.size = end - start;
        }
        return true;
    }

    // Jet 4: the offsets stand as 16-bit numbers in front of the variable columns' count, last
    // column first, the end of the data before them.
    static bool CrackOffsets4(const std::uint8_t* row, unsigned size, unsigned maskSize, unsigned& count,
                              std::vector<unsigned>& offsets, unsigned& varEnd)
    {
        if (2 + maskSize + 2 > size)
            return false;
        count = le16(row + size - maskSize - 2);
        const unsigned trailer = maskSize + 2 + 2 * (count + 1);
        if (2 + trailer > size)
            return false;
        offsets.resize(count + 1);
        for (unsigned i = 0; i <= count; ++i)
            offsets[i] = le16(row + size - maskSize - 4 - 2 * i);
        varEnd = size - trailer;
        return true;
    }

    // Jet 3: one byte an offset, with a table of the columns at which the offsets pass a further
    // 256 bytes, read the way libmdb reads it.
    static bool CrackOffsets3(const std::uint8_t* row, unsigned size, unsigned maskSize, unsigned& count,
                              std::vector<unsigned>& offsets, unsigned& varEnd)
    {
        if (maskSize + 2 > size)
            return false;
        const unsigned last = size - 1;
        count = row[last - maskSize];
        unsigned jumps = (size - 1) / 256;
        if (maskSize + jumps + 1 >= size)
            return false;
        const unsigned columnPointer = last - maskSize - jumps - 1;
        if (columnPointer < count + 1)
            return false;
        if ((columnPointer - count) / 256 < jumps)
            --jumps;
        offsets.resize(count + 1);
        unsigned jumpsUsed = 0;
        for (unsigned i = 0; i <= count; ++i) {
            while (jumpsUsed < jumps && i == row[last - maskSize - jumpsUsed - 1])
                ++jumpsUsed;
            offsets[i] = row[columnPointer - i] + jumpsUsed * 256;
        }
        varEnd = columnPointer - count;
        return true;
    }

    // A memo's bytes: in the row itself, in one row of a page of long values, or in a chain of such
    // rows, each naming the next. False when they cannot be read to the length the value declares.
    bool MemoBytes(const std::uint8_t* head, unsigned fieldSize, std::string& bytes)
    {
        const std::uint32_t lengthAndFlags = le32(head);
        const std::size_t length = lengthAndFlags & kMemoLengthMask;
        const std::uint32_t flags = lengthAndFlags & ~kMemoLengthMask;
        if (flags == kMemoInline) {
            if (length > fieldSize - MDB_MEMO_OVERHEAD)
                return false;
            bytes.assign(reinterpret_cast<const char*>(head + MDB_MEMO_OVERHEAD), length);
            return true;
        }
        if (flags != kMemoOnePage && flags != 0)
            return false;
        if (length > m_pageCount * m_pageSize)
            return false;
        bytes.clear();
        std::uint32_t pointer = le32(head + 4);
        Page page;
        // A chain that comes back to a row it passed (a page written over with another of the
        // chain) is damaged, though it may reach the length.
        std::unordered_set<std::uint32_t> passed;
        while (bytes.size() < length) {
            if (pointer == 0 || !passed.insert(pointer).second || !ReadPage(pointer >> 8, page) || page[0] != kDataPage)
                return false;
            const std::optional<RowSpan> span = Span(page, pointer & 0xFF);
            if (!span || span->end <= span->start)
                return false;
            const std::uint8_t* data = page.data() + span->start;
            std::size_t available = span->end - span->start;
            if (flags == kMemoOnePage) {
                if (available < length)
                    return false;
                bytes.assign(reinterpret_cast<const char*>(data), length);
                return true;
            }
            if (available < 4)
                return false;
            pointer = le32(data);
            available -= 4;
            bytes.append(reinterpret_cast<const char*>(data + 4), std::min(available, length - bytes.size()));
        }
        return true;
    }

    // The text of a value's bytes into text; false when they are not valid in the file's encoding.
    bool TextOf(const std::uint8_t* bytes, std::size_t size, std::string& text) const
    {
        if (!m_jet3)
            return AppendJetText(bytes, size, text);
        const std::string_view raw(reinterpret_cast<const char*>(bytes), size);
        if (m_rawCp932) {
            text = cp932ToUtf8(raw);
            return text.find("\xEF\xBF\xBD") == std::string::npos && utf8ToCp932(text).size() == size;
        }
        text.resize(4 * size + 4);
        const int length = Mdb().unicode2ascii(m_mdb.get(), raw.data(), size, text.data(), text.size());
        text.resize(static_cast<std::size_t>(std::max(length, 0)));
        return true;
    }

    // The value of one field. False when it cannot be read (problem says which column of which
    // row); a text not valid in its encoding is counted in the report and kept as well as it reads.
    bool CellValue(const ColumnLayout& column, const Field& field, const Page& page, long long rowNumber, Value& value,
                   ReadReport& report, Problem& problem)
    {
        if (column.type == MDB_BOOL) {
            value = Value(field.present ? 1 : 0);
            return true;
        }
        if (!field.present) {
            value.SetNull();
            return true;
        }
        const std::uint8_t* bytes = page.data() + field.start;
        const auto unreadable = [&] {
            problem.Note("列「" + column.name + "」の " + std::to_string(rowNumber) + " 行目の値を最後まで読めません");
            return false;
        };
        const std::size_t needed = fixedSize(column.type);
        if (field.size < needed)
            return unreadable();
        switch (column.type) {
        case MDB_TEXT:
        case MDB_MEMO: {
            bool valid = true;
            if (column.type == MDB_TEXT) {
                valid = TextOf(bytes, field.size, value.SetText());
            } else {
                if (field.size < MDB_MEMO_OVERHEAD || !MemoBytes(bytes, field.size, m_memo))
                    return unreadable();
                valid = TextOf(reinterpret_cast<const std::uint8_t*>(m_memo.data()), m_memo.size(), value.SetText());
            }
            if (!valid)
                ++report.badTextCount[column.name];
            return true;
        }
        case MDB_BYTE:
            value = Value(static_cast<std::int64_t>(bytes[0]));
            return true;
        case MDB_INT:
            value = Value(static_cast<std::int64_t>(static_cast<std::int16_t>(le16(bytes))));
            return true;
        case MDB_LONGINT:
        case MDB_COMPLEX:
            value = Value(static_cast<std::int64_t>(static_cast<std::int32_t>(le32(bytes))));
            return true;
        case MDB_MONEY:
            value = Value(static_cast<double>(static_cast<std::int64_t>(le64(bytes))) / 10000.0);
            return true;
        case MDB_FLOAT:
            value = Value(singleValue(fromBytes<float>(bytes)));
            return true;
        case MDB_DOUBLE:
            value = Value(fromBytes<double>(bytes));
            return true;
        case MDB_DATETIME: {
            const double days = fromBytes<double>(bytes);
            const auto text = dateText(days);
            value = text ? Value(*text) : Value(days);
            return true;
        }
        case MDB_NUMERIC:
            value = decimalValue(bytes, column.scale);
            return true;
        case MDB_REPID:
            value = Value(guidText(bytes));
            return true;
        default:
            return true;   // binary values: no column of the program holds one
        }
    }

    // libmdb would convert a Jet 3 file's names through its own table of code pages; the family's
    // CP932 names are taken as bytes instead and converted by the program's conversion.
    void TakeRawJet3Texts()
    {
        MdbHandle* mdb = m_mdb.get();
        Mdb().iconv_close(mdb);
        mdb->iconv_in = iconv_open("ISO-8859-1", "ISO-8859-1");
        mdb->iconv_out = iconv_open("ISO-8859-1", "ISO-8859-1");
        m_rawCp932 = true;
    }

    std::string Text(const char* bytes) const
    {
        return m_rawCp932 ? cp932ToUtf8(bytes) : std::string(bytes);
    }

    MdbFileHandle m_mdb;
    std::unique_ptr<StderrCapture> m_capture;
    unsigned m_pageSize;
    std::uint64_t m_pageCount;
    unsigned m_rowCountOffset;
    bool m_jet3;
    bool m_rawCp932 = false;
    std::vector<SourceTable> m_tables;
    std::vector<TableLayout> m_layouts;   // the layout of each of m_tables
    std::string m_memo;                   // a memo's bytes, its room kept from value to value
};

} // namespace

std::unique_ptr<ITableSource> OpenAccessSource(const std::string& path, std::string& error)
{
    if (DetectFileFormat(path) != FileFormat::Access) {
        error = "Access形式のファイルではありません";
        return nullptr;
    }
    const MdbLibrary* lib = LoadMdbLibrary(error);
    if (!lib)
        return nullptr;
    auto capture = std::make_unique<StderrCapture>();
    MdbFileHandle mdb(capture->Run([&] { return lib->open(path.c_str(), MDB_NOFLAGS); }));
    if (!mdb || !capture->Take().empty()) {
        error = "Access形式のファイルを開けません（壊れているか、対応していない版です）";
        return nullptr;
    }
    // A file is whole pages; a cut one (a copy that stopped, a file still being written) is refused
    // rather than read as far as it goes.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto pageSize = mdb->fmt->pg_size;
    if (ec || pageSize <= 0 || pageSize > MDB_PGSIZE || size % static_cast<std::uintmax_t>(pageSize) != 0) {
        error = "Access形式のファイルが途中で切れています";
        return nullptr;
    }
    auto source = std::make_unique<AccessSource>(std::move(mdb), size / static_cast<std::uintmax_t>(pageSize),
                                                 std::move(capture));
    if (!source->Load(error))
        return nullptr;
    return source;
}

} // namespace hx::db
