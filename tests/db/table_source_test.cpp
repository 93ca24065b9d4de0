// The sources of tables: the Access reader checked against what mdb-export prints of the public
// test files, the SQLite reader on a small file, and the recognition of a file by its first bytes.
#include "db/table_source.h"

#include "db/access_test_support.h"
#include "platform/text_encoding.h"
#include "platform/utf8.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

namespace hx::db {
namespace {

const std::string kAccessDir = std::string(HX_SOURCE_DIR) + "/tests/data/access/";

std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The tools read their arguments in the locale's character set: the table names are UTF-8, so the
// tools run in a UTF-8 locale whatever the caller's (a bare machine has none set).
std::string run(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("LC_ALL=C.UTF-8 " + command).c_str(), "r"), pclose);
    if (!pipe)
        return out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, n);
    return out;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// mdb-export's rows of a table: fields apart by US, rows by RS, texts unquoted, pictures left out,
// dates in the reader's form. NULL and an empty text both print as nothing.
std::vector<std::vector<std::string>> exportedRows(const std::string& file, const std::string& table)
{
    const std::string command = "mdb-export -H -Q -b strip -d $'\\x1f' -R $'\\x1e' -D '%Y-%m-%d %H:%M:%S' -T '%Y-%m-%d %H:%M:%S' " +
                                shellQuoted(file) + " " + shellQuoted(table);
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : split(run("bash -c " + shellQuoted(command)), '\x1e')) {
        auto fields = split(line, '\x1f');
        rows.push_back(fields);
    }
    return rows;
}

std::vector<std::vector<Value>> readRows(ITableSource& source, const std::string& table, ReadReport& report)
{
    std::vector<std::vector<Value>> rows;
    EXPECT_TRUE(source.ReadRows(table, [&](const std::vector<Value>& row) { rows.push_back(row); return true; }, report))
        << report.error;
    return rows;
}

// What mdb-export prints for a date it cannot show (before 1899-12-30, after year 4637).
constexpr const char* kDateOutOfLibmdbsRange = "1900-01-00 00:00:00";

// The reader's value as mdb-export prints it: numbers compared as numbers; a single, which
// mdb-export prints with eight digits (0.050000001), by its own seven; dates mdb-export cannot show
// are checked on their own below.
bool sameValue(const Value& value, SourceType type, const std::string& exported)
{
    if (value.IsNull())
        return exported.empty() || type == SourceType::Binary;
    if (type == SourceType::Integer || type == SourceType::Currency || type == SourceType::Boolean) {
        const auto number = Value(exported).ToNumber();
        return number && value.ToNumber() && *number == *value.ToNumber();
    }
    if (type == SourceType::Real) {
        const auto number = Value(exported).ToNumber();
        return number && value.ToNumber() && std::fabs(*number - *value.ToNumber()) <= 1e-7 * std::max(1.0, std::fabs(*number));
    }
    if (type == SourceType::DateTime && exported == kDateOutOfLibmdbsRange)
        return true;
    return value.ToText() == exported;
}

class AccessReaderTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AccessReaderTest, TablesColumnsAndValuesAreWhatMdbExportPrints)
{
    const std::string file = kAccessDir + GetParam();
    std::string error;
    auto source = OpenAccessSource(file, error);
    ASSERT_TRUE(source) << error;

    // libmdb lists a table whose catalog row an update moved where the row now lies.
    std::vector<std::string> names;
    for (const SourceTable& table : source->Tables())
        names.push_back(table.name);
    std::vector<std::string> listed = split(run("mdb-tables -1 " + shellQuoted(file)), '\n');
    std::sort(names.begin(), names.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(names, listed);

    for (const SourceTable& table : source->Tables()) {
        SCOPED_TRACE(table.name);
        const auto header = split(split(run("mdb-export " + shellQuoted(file) + " " + shellQuoted(table.name)), '\n').at(0), ',');
        ASSERT_EQ(header.size(), table.columns.size());
        for (std::size_t c = 0; c < header.size(); ++c)
            EXPECT_EQ(header[c], table.columns[c].name);

        ReadReport report;
        const auto rows = readRows(*source, table.name, report);
        EXPECT_TRUE(report.badTextCount.empty());
        const auto expected = exportedRows(file, table.name);
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                const std::string exported = c < expected[r].size() ? expected[r][c] : "";
                EXPECT_TRUE(sameValue(rows[r][c], table.columns[c].type, exported))
                    << "row " << r << " column " << table.columns[c].name << ": '" << rows[r][c].ToText()
                    << "' against '" << exported << "'";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AccessReaderTest, ::testing::Values("nwind.mdb", "DateTestDatabase.mdb"),
                         [](const auto& info) { return std::string(info.param).substr(0, std::string(info.param).find('.')); });

const SourceTable* findTable(const ITableSource& source, const std::string& name)
{
    for (const SourceTable& table : source.Tables())
        if (table.name == name)
            return &table;
    return nullptr;
}

std::map<std::string, SourceType> columnTypes(const SourceTable& table)
{
    std::map<std::string, SourceType> types;
    for (const SourceColumn& column : table.columns)
        types[column.name] = column.type;
    return types;
}

TEST(AccessReader, TypesNullsDatesAndAccentedTexts)
{
    std::string error;
    auto nwind = OpenAccessSource(kAccessDir + "nwind.mdb", error);
    ASSERT_TRUE(nwind) << error;
    const SourceTable* sales = findTable(*nwind, "Umsätze");
    ASSERT_TRUE(sales);
    const auto types = columnTypes(*sales);
    EXPECT_EQ(types.at("OrderID"), SourceType::Integer);
    EXPECT_EQ(types.at("Freight"), SourceType::Currency);
    EXPECT_EQ(types.at("OrderDate"), SourceType::DateTime);
    EXPECT_EQ(types.at("ShipName"), SourceType::Text);
    EXPECT_EQ(columnTypes(*findTable(*nwind, "Products")).at("Discontinued"), SourceType::Boolean);
    EXPECT_EQ(columnTypes(*findTable(*nwind, "Employees")).at("Photo"), SourceType::Binary);

    ReadReport report;
    const auto orders = readRows(*nwind, "Orders", report);
    ASSERT_FALSE(orders.empty());
    const auto orderTypes = findTable(*nwind, "Orders")->columns;
    bool sawNullRegion = false, sawAccent = false;
    for (const auto& row : orders) {
        for (std::size_t c = 0; c < orderTypes.size(); ++c) {
            if (orderTypes[c].name == "ShipRegion" && row[c].IsNull())
                sawNullRegion = true;
            if (orderTypes[c].name == "ShipAddress" && row[c].ToText().find("í") != std::string::npos)
                sawAccent = true;
            if (orderTypes[c].name == "Freight" && !row[c].IsNull()) {
                EXPECT_EQ(row[c].Kind(), ValueKind::Real);
            }
            if (orderTypes[c].name == "OrderDate" && !row[c].IsNull()) {
                EXPECT_EQ(row[c].ToText().size(), 19u) << row[c].ToText();
            }
        }
    }
    EXPECT_TRUE(sawNullRegion);
    EXPECT_TRUE(sawAccent);

    // The dates of the whole range Access keeps, read from their days (mdb-export shows none of the
    // years before 1899 or the year 9999).
    auto dates = OpenAccessSource(kAccessDir + "DateTestDatabase.mdb", error);
    ASSERT_TRUE(dates) << error;
    const auto dateRows = readRows(*dates, "DateTest", report);
    ASSERT_EQ(dateRows.size(), 6u);
    const std::vector<std::vector<std::string>> expectedDates = {
        {"2021-12-02 00:00:00", "2021-12-02 00:00:00", "2021-12-02 00:00:00"},
        {"9999-01-01 00:00:00", "9999-01-01 00:00:00", "9999-01-01 00:00:00"},
        {"1898-01-01 00:00:00", "1899-01-01 00:00:00", "1900-01-01 00:00:00"},
        {"0632-01-01 00:00:00", "0633-01-01 00:00:00", "0634-01-01 00:00:00"},
    };
    for (std::size_t r = 0; r < expectedDates.size(); ++r)
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_EQ(dateRows[r][c + 1].ToText(), expectedDates[r][c]) << "row " << r + 1;
}

// A Jet 3 file whose header names code page 932, its texts CP932 bytes
// (tools/access_fixtures/make_jet3_cp932.py): they read as the program's own CP932 conversion reads
// them (0x5C a backslash, 0x8160 ～ U+FF5E, 0x817C － U+FF0D, where Shift_JIS reads ¥, 〜 and −),
// and a value with a byte pair CP932 has no character for is counted.
TEST(AccessReader, Jet3OfCodePage932ReadsAsTheProgramsCp932Conversion)
{
    std::string error;
    auto source = OpenAccessSource(kAccessDir + "nwind-cp932.mdb", error);
    ASSERT_TRUE(source) << error;
    const SourceTable* table = findTable(*source, "C競走種別");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->columns.at(1).name, "競走種別");
    ReadReport report;
    const auto rows = readRows(*source, "C競走種別", report);
    const std::vector<std::string> bytes = {
        "\x8d\xb2\x93\xa1\xbb\xc4\xb3", "\xee\xe0\x8b\xb4\xc0\x5c", "\x87\x40\x81\x60\x87\x41\xb1\xb2\xb3",
        "\x93\x6e\xe7\xb2\x81\x7c\xb1", "\x8e\x52\x93\x63\x91\xbe\x98\x59", "\x97\xe9\x96\xd8\xca\xd9",
        "\x85\x40\x41\x42", "\x92\x86\x91\xba\xb6\xd7\xca\xdd", "\x8f\xac\x97\xd1\xc4\xde\xaf\xbc\xde",
    };
    ASSERT_EQ(rows.size(), bytes.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r][1].ToText(), cp932ToUtf8(bytes[r])) << "row " << r + 1;
    EXPECT_EQ(rows[1][1].ToText(), "髙橋ﾀ\\");
    EXPECT_EQ(rows[2][1].ToText(), "①～②ｱｲｳ");
    EXPECT_EQ(rows[3][1].ToText(), "渡邊－ｱ");
    EXPECT_EQ(report.badTextCount, (std::map<std::string, int>{{"競走種別", 1}}));
    EXPECT_TRUE(findTable(*source, "Ums" + cp932ToUtf8("\xe4\x74") + "ze"));
}

// A table edited after it was written (tools/access_fixtures/MakeEditedMdb.java): of 400 rows,
// those with N mod 7 = 3 deleted, those with N mod 5 = 1 given a name too long for their place, so
// that they moved to another page. The deleted rows are gone and the moved ones read, in place.
TEST(AccessReader, DeletedRowsAreGoneAndMovedRowsReadWhereTheyWere)
{
    std::string error;
    auto source = OpenAccessSource(kAccessDir + "edited-rows.mdb", error);
    ASSERT_TRUE(source) << error;
    ReadReport report;
    const auto rows = readRows(*source, "T騎手マスタ", report);
    std::vector<std::string> expected, got;
    for (int n = 0; n < 400; ++n) {
        if (n % 7 == 3)
            continue;
        std::string name = "騎手" + std::to_string(n);
        if (n % 5 == 1) {
            std::vector<std::string> characters;
            while (characters.size() < 250)
                for (const std::string& c : utf8Characters("長い名前" + std::to_string(n)))
                    characters.push_back(c);
            name.clear();
            for (std::size_t i = 0; i < 250; ++i)
                name += characters[i];
        }
        char code[8];
        std::snprintf(code, sizeof code, "%05d", n);
        expected.push_back(std::string(code) + "|" + name + "|" + std::to_string(n % 3) + "|美浦");
    }
    for (const auto& row : rows)
        got.push_back(row[0].ToText() + "|" + row[1].ToText() + "|" + row[2].ToText() + "|" + row[3].ToText());
    EXPECT_EQ(got, expected);
}

TEST(AccessReader, DamagedAndForeignFilesAreRefusedWithoutACrash)
{
    test::TempDir dir;
    const std::string whole = test::readFile(kAccessDir + "nwind.mdb");
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"header only", whole.substr(0, 4096)},
        {"cut in the catalog", whole.substr(0, 4096 * 3)},
        {"cut in the middle of a page", whole.substr(0, whole.size() / 2 + 100)},
        {"not Access", std::string("plain text, not a database\n")},
        {"garbage after the header", whole.substr(0, 64) + std::string(8192, '\xAB')},
        // A system table whose usage map has length zero: libmdb follows the missing map.
        {"a table without a usage map", test::readFile(kAccessDir + "empty_usage_map.mdb")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("broken.mdb", c.bytes);
        std::string error;
        auto source = OpenAccessSource(path, error);
        if (!source) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_STRNE(c.name, "cut in the middle of a page");
        // A file that opens may still fail table by table; every read ends, with rows or an error.
        for (const SourceTable& table : source->Tables()) {
            ReadReport report;
            source->ReadRows(table.name, [](const std::vector<Value>&) { return true; }, report);
        }
    }
}

// libmdb's catalog read parses every object's stored properties and loops for ever on a property
// record of length zero; the reader reads the catalog without them.
TEST(AccessReader, DamagedObjectPropertiesDoNotStopTheRead)
{
    test::TempDir dir;
    std::string bytes = test::readFile(kAccessDir + "DateTestDatabase.mdb");
    int damaged = 0;
    const std::string blob("MR2\0", 4);   // the head of an object's stored properties
    for (auto at = bytes.find(blob); at != std::string::npos; at = bytes.find(blob, at + 4)) {
        bytes.replace(at + 4, 4, std::string(4, '\0'));
        ++damaged;
    }
    ASSERT_GT(damaged, 0);
    std::string error;
    auto source = OpenAccessSource(dir.write("props.mdb", bytes), error);
    ASSERT_TRUE(source) << error;
    ASSERT_TRUE(findTable(*source, "DateTest"));
    ReadReport report;
    const auto rows = readRows(*source, "DateTest", report);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0][1].ToText(), "2021-12-02 00:00:00");
}

// A damaged catalog may name two tables alike; the name then means the first of them, whose rows
// the read gives.
TEST(AccessReader, ARepeatedTableNameMeansTheFirstTable)
{
    test::TempDir dir;
    std::string bytes = test::readFile(kAccessDir + "nwind.mdb");
    const std::string entry("Shippers\x03\x01", 10);   // the catalog's row of the table
    const auto at = bytes.find(entry);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 8, "Products");
    std::string error;
    auto source = OpenAccessSource(dir.write("repeated.mdb", bytes), error);
    ASSERT_TRUE(source) << error;
    int named = 0;
    for (const SourceTable& table : source->Tables())
        named += table.name == "Products";
    EXPECT_EQ(named, 1);
    const SourceTable* products = findTable(*source, "Products");
    ASSERT_TRUE(products);
    ReadReport report;
    const auto rows = readRows(*source, "Products", report);
    ASSERT_FALSE(rows.empty()) << report.error;
    for (const auto& row : rows)
        ASSERT_EQ(row.size(), products->columns.size());
}

TEST(SqliteReader, TablesColumnsTypesAndValues)
{
    test::TempDir dir;
    const std::string path = dir.file("source.db");
    test::execOn(path, "CREATE TABLE 馬(名前 TEXT, 年齢 INTEGER, オッズ REAL, 写真 BLOB);"
                       "INSERT INTO 馬 VALUES ('シンボリ', 3, 2.5, x'00'), (NULL, NULL, NULL, NULL);"
                       "CREATE TABLE 空(a);");
    std::string error;
    auto source = OpenSqliteSource(path, error);
    ASSERT_TRUE(source) << error;
    ASSERT_EQ(source->Tables().size(), 2u);
    const SourceTable& horses = source->Tables()[0];
    EXPECT_EQ(horses.name, "馬");
    const auto types = columnTypes(horses);
    EXPECT_EQ(types.at("名前"), SourceType::Text);
    EXPECT_EQ(types.at("年齢"), SourceType::Integer);
    EXPECT_EQ(types.at("オッズ"), SourceType::Real);
    EXPECT_EQ(types.at("写真"), SourceType::Binary);
    ReadReport report;
    const auto rows = readRows(*source, "馬", report);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].ToText(), "シンボリ");
    EXPECT_EQ(rows[0][1].Kind(), ValueKind::Integer);
    EXPECT_EQ(rows[0][2].ToText(), "2.5");
    EXPECT_TRUE(rows[0][3].IsNull());
    for (const Value& v : rows[1])
        EXPECT_TRUE(v.IsNull());
    EXPECT_FALSE(source->ReadRows("無い表", [](const std::vector<Value>&) { return true; }, report));
}

TEST(FileFormat, RecognisedByTheFirstBytesNeverByTheName)
{
    test::TempDir dir;
    const std::string sqlite = dir.file("data.txt");
    test::execOn(sqlite, "CREATE TABLE t(a)");
    EXPECT_EQ(DetectFileFormat(sqlite), FileFormat::Sqlite);
    EXPECT_EQ(DetectFileFormat(kAccessDir + "nwind.mdb"), FileFormat::Access);
    EXPECT_EQ(DetectFileFormat(kAccessDir + "DateTestDatabase.mdb"), FileFormat::Access);
    EXPECT_EQ(DetectFileFormat(dir.write("HX.mdb", "not a database")), FileFormat::Other);
    EXPECT_EQ(DetectFileFormat(dir.write("empty.mdb", "")), FileFormat::Empty);
    EXPECT_EQ(DetectFileFormat(dir.file("missing.mdb")), FileFormat::Missing);
    std::string error;
    EXPECT_FALSE(OpenTableSource(dir.file("HX.mdb"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(OpenTableSource(kAccessDir + "nwind.mdb", error));
    EXPECT_TRUE(OpenTableSource(sqlite, error));
}

} // namespace
} // namespace hx::db
