// The Access-format reader of the table-source interface, on mdbtools' libmdb (read only).
// Jet 4 files store texts as UCS-2, which libmdb hands over as UTF-8. A Jet 3 file stores texts in
// the code page its header names: the family's files are CP932, converted here by the program's own
// conversion so that they read exactly as its profile files do; other code pages are libmdb's.
#include "db/mdb_library.h"
#include "db/table_source.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace hx::db {

namespace {

constexpr int kCp932 = 932;
// Each bound column gets a buffer of this size; a memo longer than this (in UTF-8) would be cut.
constexpr std::size_t kBindSize = 256 * 1024;
constexpr const char* kDateFormat = "%Y-%m-%d %H:%M:%S";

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

// The table definition of a catalog entry with its columns, or nothing when the file's definition
// cannot be used. libmdb keeps a usage map of length zero as no map at all and then follows it to
// the table's data pages without a check (a crash), so such a table is refused here.
TableDefHandle readTableDef(MdbCatalogEntry* entry)
{
    TableDefHandle def(Mdb().read_table(entry));
    if (!def || !def->usage_map || def->map_sz == 0 || !Mdb().read_columns(def.get()))
        return nullptr;
    return def;
}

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

// libmdb formats numbers with the C library's printf, whose decimal point follows the locale.
std::optional<double> parseReal(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

Value numberValue(SourceType type, const std::string& text)
{
    if (type == SourceType::Integer || type == SourceType::Boolean) {
        std::int64_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size())
            return Value(value);
    } else if (const auto value = parseReal(text)) {
        return Value(*value);
    }
    return Value(text);
}

class AccessSource final : public ITableSource {
public:
    explicit AccessSource(MdbFileHandle mdb) : m_mdb(std::move(mdb)) {}

    bool Load(std::string& error)
    {
        MdbHandle* mdb = m_mdb.get();
        Mdb().set_bind_size(mdb, kBindSize);
        Mdb().set_date_fmt(mdb, kDateFormat);
        Mdb().set_shortdate_fmt(mdb, kDateFormat);
        Mdb().set_boolean_fmt_numbers(mdb);
        if (mdb->f->jet_version == MDB_VER_JET3 && mdb->f->code_page == kCp932)
            TakeRawJet3Texts();
        if (!ReadCatalog()) {
            error = "Access形式のファイルの目録を読み込めません";
            return false;
        }
        for (const auto& entry : m_entries) {
            if (!Mdb().is_user_table(entry.get()))
                continue;
            TableDefHandle def = readTableDef(entry.get());
            if (!def) {
                error = "表「" + Text(entry->object_name) + "」の列を読み込めません";
                return false;
            }
            SourceTable table {Text(entry->object_name), {}};
            // Names are unique in a sound file; of a damaged file's repeated names the first counts,
            // so that a name always means the same table.
            if (std::any_of(m_tables.begin(), m_tables.end(), [&](const SourceTable& t) { return t.name == table.name; }))
                continue;
            for (unsigned int c = 0; c < def->num_cols; ++c) {
                auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
                table.columns.push_back({Text(column->name), typeOf(column->col_type)});
            }
            m_tables.push_back(std::move(table));
            m_tableEntries.push_back(entry.get());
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
        const SourceTable& table = *at;
        TableDefHandle def = readTableDef(m_tableEntries[static_cast<std::size_t>(at - m_tables.begin())]);
        if (!def || def->num_cols != table.columns.size()) {
            report.error = "列を読み込めません";
            return false;
        }
        Mdb().rewind_table(def.get());
        const std::size_t count = table.columns.size();
        std::vector<std::unique_ptr<char[]>> buffers(count);
        std::vector<int> lengths(count, 0);
        for (std::size_t c = 0; c < count; ++c) {
            if (table.columns[c].type == SourceType::Binary)
                continue;   // no column of the program holds binary values
            buffers[c] = std::make_unique<char[]>(kBindSize);
            Mdb().bind_column(def.get(), static_cast<int>(c) + 1, buffers[c].get(), &lengths[c]);
        }
        std::vector<Value> row(count);
        while (Mdb().fetch_row(def.get())) {
            for (std::size_t c = 0; c < count; ++c)
                row[c] = CellValue(table.columns[c], buffers[c].get(), lengths[c], report);
            if (!sink(row))
                return true;
        }
        return true;
    }

private:
    // The tables of the file, from its system table of objects (the table definition on page 2).
    // libmdb's own catalog read also parses every object's stored properties, whose parser trusts
    // the lengths inside them (a damaged file makes it loop for ever or read past its buffer); the
    // reader needs none of them, so it reads only the objects' ids, names, types and flags.
    bool ReadCatalog()
    {
        MdbHandle* mdb = m_mdb.get();
        MdbCatalogEntry objects {};
        objects.mdb = mdb;
        objects.object_type = MDB_TABLE;
        objects.table_pg = 2;
        std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
        TableDefHandle def = readTableDef(&objects);
        if (!def)
            return false;
        constexpr const char* kNames[] = {"Id", "Name", "Type", "Flags"};
        std::vector<std::unique_ptr<char[]>> buffers;
        for (const char* name : kNames) {
            buffers.push_back(std::make_unique<char[]>(kBindSize));
            if (Mdb().bind_column_by_name(def.get(), const_cast<char*>(name), buffers.back().get(), nullptr) == -1)
                return false;
        }
        Mdb().rewind_table(def.get());
        while (Mdb().fetch_row(def.get())) {
            if ((CatalogNumber(buffers[2].get()) & 0x7F) != MDB_TABLE)
                continue;
            auto entry = std::make_unique<MdbCatalogEntry>();
            entry->mdb = mdb;
            std::snprintf(entry->object_name, sizeof entry->object_name, "%s", buffers[1].get());
            entry->object_type = MDB_TABLE;
            entry->table_pg = static_cast<unsigned long>(CatalogNumber(buffers[0].get()) & 0x00FFFFFF);
            entry->flags = static_cast<int>(CatalogNumber(buffers[3].get()));
            m_entries.push_back(std::move(entry));
        }
        return true;
    }

    // A number of the system table, which libmdb hands over as decimal text; 0 when it is none.
    static std::int64_t CatalogNumber(const char* text)
    {
        std::int64_t value = 0;
        std::from_chars(text, text + std::strlen(text), value);
        return value;
    }

    // libmdb would convert a Jet 3 file's texts through its own table of code pages; the family's
    // CP932 texts are taken as bytes instead and converted by the program's conversion.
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

    Value CellValue(const SourceColumn& column, const char* buffer, int length, ReadReport& report) const
    {
        if (!buffer || (length <= 0 && column.type != SourceType::Boolean))
            return Value();
        const std::string bytes(buffer, static_cast<std::size_t>(std::max(length, 0)));
        switch (column.type) {
        case SourceType::Text: {
            if (!m_rawCp932)
                return Value(bytes);
            std::string text = cp932ToUtf8(bytes);
            if (text.find("\xEF\xBF\xBD") != std::string::npos || utf8ToCp932(text).size() != bytes.size())
                ++report.badTextCount[column.name];
            return Value(std::move(text));
        }
        case SourceType::DateTime:
            return Value(bytes);
        case SourceType::Binary:
            return Value();
        default:
            return numberValue(column.type, bytes);
        }
    }

    MdbFileHandle m_mdb;
    bool m_rawCp932 = false;
    std::vector<SourceTable> m_tables;
    // The file's table objects; a table definition read from one keeps pointing at it.
    std::vector<std::unique_ptr<MdbCatalogEntry>> m_entries;
    std::vector<MdbCatalogEntry*> m_tableEntries;   // the entry of each of m_tables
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
    MdbFileHandle mdb(lib->open(path.c_str(), MDB_NOFLAGS));
    if (!mdb) {
        error = "Access形式のファイルを開けません（壊れているか、対応していない版です）";
        return nullptr;
    }
    // A file is whole pages; a cut one (a copy that stopped, a file still being written) is refused
    // rather than read as far as it goes.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || mdb->fmt->pg_size <= 0 || size % static_cast<std::uintmax_t>(mdb->fmt->pg_size) != 0) {
        error = "Access形式のファイルが途中で切れています";
        return nullptr;
    }
    auto source = std::make_unique<AccessSource>(std::move(mdb));
    if (!source->Load(error))
        return nullptr;
    return source;
}

} // namespace hx::db
