// Workbook files whose zip lies about its parts, or unpacks to far more than any workbook holds: the
// reader refuses them in bounded time and memory, naming the cause.
#include "output/day_workbook_export.h"
#include "output/workbook.h"
#include "output/workbook_reader.h"
#include "output/workbook_writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <map>

namespace hx {
namespace {

constexpr const char* kSheetPart = "xl/worksheets/sheet1.xml";

// A zip of the parts, each packed.
void WriteZip(const std::string& path, const std::map<std::string, std::string>& parts)
{
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_TRUE(archive);
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// The parts of a one-sheet workbook holding "A1".
std::map<std::string, std::string> SmallWorkbookParts()
{
    Workbook workbook;
    workbook.addSheet("a");
    workbook.sheets()[0].cell(1, 1) = {CellValueType::Text, "A1", 0};
    return WorkbookParts(workbook);
}

void PutLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + static_cast<std::size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

// The file with the unpacked size that the zip declares for the part changed, in the local header
// and in the central directory alike.
std::string WithDeclaredSize(std::string bytes, const std::string& part, std::uint32_t size)
{
    int patched = 0;
    for (std::size_t at = 0; at + 46 <= bytes.size(); ++at) {
        const bool local = bytes.compare(at, 4, "PK\x03\x04") == 0 && bytes.compare(at + 30, part.size(), part) == 0;
        const bool central = bytes.compare(at, 4, "PK\x01\x02") == 0 && bytes.compare(at + 46, part.size(), part) == 0;
        if (local || central) {
            PutLittleEndian32(bytes, at + (local ? 22 : 24), size);
            ++patched;
        }
    }
    EXPECT_EQ(patched, 2);
    return bytes;
}

// The file with one byte of the part's packed data changed.
std::string WithDamagedData(std::string bytes, const std::string& part)
{
    for (std::size_t at = 0; at + 30 <= bytes.size(); ++at) {
        if (bytes.compare(at, 4, "PK\x03\x04") != 0 || bytes.compare(at + 30, part.size(), part) != 0)
            continue;
        const auto extra = static_cast<unsigned char>(bytes[at + 28]) | static_cast<unsigned char>(bytes[at + 29]) << 8;
        bytes[at + 30 + part.size() + static_cast<std::size_t>(extra) + 8] ^= 0x55;
        return bytes;
    }
    ADD_FAILURE() << "no local header for " << part;
    return bytes;
}

TEST(WorkbookDamagedTest, APartThatDoesNotKeepToItsDeclaredSizeIsDamagedNotMissing)
{
    test::TempDir dir;
    const std::string sound = dir.file("sound.xlsx");
    WriteZip(sound, SmallWorkbookParts());
    const std::string bytes = test::readFile(sound);
    const auto actual = static_cast<std::uint32_t>(SmallWorkbookParts()[kSheetPart].size());
    const struct {
        const char* name;
        std::string file;
        const char* cause;
    } cases[] = {
        {"declares more than it holds", WithDeclaredSize(bytes, kSheetPart, actual + 1000), "damaged"},
        {"declares less than it holds", WithDeclaredSize(bytes, kSheetPart, actual - 10), "damaged"},
        {"declares 100 MB", WithDeclaredSize(bytes, kSheetPart, 100u << 20), "too large"},
        {"declares 4 GB", WithDeclaredSize(bytes, kSheetPart, 0xF0000000u), "too large"},
        {"packed data changed", WithDamagedData(bytes, kSheetPart), "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorRecord error;
        EXPECT_FALSE(ReadWorkbook(dir.write("lie.xlsx", c.file), error));
        EXPECT_NE(error.description.find(kSheetPart), std::string::npos) << error.description;
        EXPECT_NE(error.description.find(c.cause), std::string::npos) << error.description;
        EXPECT_EQ(error.description.find("missing"), std::string::npos) << error.description;
    }
    ErrorRecord error;
    EXPECT_TRUE(ReadWorkbook(sound, error)) << error.description;
}

// Row numbers at the ends of an integer's range, and cells counted on past the last column, are
// beyond the sheet: ignored, and nothing counts past the range.
TEST(WorkbookDamagedTest, RowsAndCellsBeyondTheSheetAreIgnored)
{
    auto parts = SmallWorkbookParts();
    parts[kSheetPart] = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>kept</t></is></c></row>"
                        "<row r=\"2147483647\"><c r=\"XFD2\"/><c/><c/></row><row><c/></row>"
                        "<row r=\"-2147483648\"><c/></row></sheetData></worksheet>";
    test::TempDir dir;
    const std::string path = dir.file("book.xlsx");
    WriteZip(path, parts);
    ErrorRecord error;
    const auto read = ReadWorkbook(path, error);
    ASSERT_TRUE(read) << error.description;
    // A cell's own reference names its row; a row without a number follows the one before.
    const Worksheet& sheet = read->sheets()[0];
    EXPECT_EQ(sheet.rows().size(), 3u);
    ASSERT_TRUE(sheet.findCell(1, 1));
    EXPECT_EQ(sheet.findCell(1, 1)->value, "kept");
    EXPECT_TRUE(sheet.findCell(2, 16384));
    EXPECT_TRUE(sheet.findCell(3, 1));
}

// A zip bomb: a few hundred kB that unpack to more than a workbook may hold, one part that large,
// or one modest part that every sheet names.
TEST(WorkbookDamagedTest, AZipBombIsRefusedAndTheExportWritesNothing)
{
    test::TempDir dir;
    auto bigPart = SmallWorkbookParts();
    std::string& sheet = bigPart[kSheetPart];
    sheet.insert(sheet.find("<sheetData>"), std::string(40u << 20, ' '));

    auto repeated = SmallWorkbookParts();
    std::string& modest = repeated[kSheetPart];
    modest.insert(modest.find("<sheetData>"), std::string(30u << 20, ' '));
    std::string& book = repeated["xl/workbook.xml"];
    std::string sheets;
    for (int i = 2; i <= 6; ++i)
        sheets += "<sheet name=\"s" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i) + "\" r:id=\"rId1\"/>";
    book.insert(book.find("</sheets>"), sheets);

    const struct {
        const char* name;
        std::map<std::string, std::string> parts;
    } cases[] = {{"one part of 40 MB", bigPart}, {"one part of 30 MB read six times", repeated}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("20261220.xlsx");
        WriteZip(path, c.parts);
        const std::string before = test::readFile(path);
        EXPECT_LT(before.size(), 1u << 20);
        ErrorRecord error;
        EXPECT_FALSE(ReadWorkbook(path, error));
        EXPECT_NE(error.description.find("too large"), std::string::npos) << error.description;

        GridModel grid;
        grid.ColumnCount(1);
        grid.RowCount(1);
        grid.WriteCell(1, 1, "x");
        const ExportResult result = MakeExcelFile(path, "騎手", grid);
        EXPECT_EQ(result.status, ExportStatus::Failed);
        ASSERT_TRUE(result.message);
        EXPECT_EQ(result.message->text.rfind(std::string(kExportFailurePrefix) + "\n", 0), 0u) << result.message->text;
        EXPECT_NE(result.message->text.find("too large"), std::string::npos) << result.message->text;
        EXPECT_EQ(test::readFile(path), before);
    }
}

} // namespace
} // namespace hx
