/*
 * Checks the xlsx code from its small text conversions up to whole files on disk. The first tests
 * call the helpers for cell references, escaped text and colours directly; the next ones look at
 * sheet names and column widths of the model in memory. The round-trip tests then fill a Workbook,
 * write it into a temporary folder, read it back and compare the result with what was put in.
 * After them come a file with parts as a different writer might produce them, files that can't be
 * read, and writes that fail.
 */
#include "output/workbook.h"
#include "output/workbook_reader.h"
#include "output/workbook_writer.h"
#include "output/workbook_xml.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <vector>

namespace hx {
namespace {

TEST(WorkbookXmlTest, CellReferencesBothWays)
{
    // Columns count in base 26 without a zero digit: AD is 1*26 + 4 = 30, ZZ is 26*26 + 26 = 702,
    // and 703 is the first to need three letters. The last case is the bottom right cell of the
    // largest sheet the format allows: XFD is 24*676 + 6*26 + 4 = 16384.
    const struct {
        int row, column;
        const char* reference;
    } cases[] = {{1, 1, "A1"}, {13, 30, "AD13"}, {1, 702, "ZZ1"}, {2, 703, "AAA2"}, {1048576, 16384, "XFD1048576"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(xlsx::CellReference(c.row, c.column), c.reference);
        const auto position = xlsx::ParseCellReference(c.reference);
        ASSERT_TRUE(position);
        EXPECT_EQ(position->row, c.row);
        EXPECT_EQ(position->column, c.column);
    }
    // Both parts are required, in capitals and with nothing after the row number. XFE would be
    // column 16385 and A1048577 row 1048577, each one past the limit.
    for (const char* bad : {"", "A", "1", "A0", "a1", "XFE1", "A1048577", "A1B"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(xlsx::ParseCellReference(bad));
    }
}

TEST(WorkbookXmlTest, CellTextSurvivesEscaping)
{
    EXPECT_EQ(xlsx::EscapedText("a&b<c>\"d\"", false), "a&amp;b&lt;c&gt;\"d\"");
    // The rest: what the XML holds is also what a reader hands back, and CellText undoes it.
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"行1\n行2\r", "行1\n行2_x000D_"},
        {"bell\x07", "bell_x0007_"},
        {"_x0041_ stays", "_x005F_x0041_ stays"},
        {"_x and _x00_", "_x and _x00_"},
        // The escape of the next character would supply the "_" that the literal lacks.
        {"_x0041\x01", "_x005F_x0041_x0001_"},
        {"_x0041\r", "_x005F_x0041_x000D_"},
    };
    // XML parsers turn a raw carriage return into a line feed, so it has to be written as _x000D_,
    // while a line feed can stay. A literal _x0041_ would be read as A; writing its first
    // underscore as _x005F_ prevents that. _x00_ has too few hex digits to count as an escape.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xlsx::EscapedText(c.text, false), c.escaped);
        EXPECT_EQ(xlsx::CellText(c.escaped), c.text);
    }
    // The byte FF can't occur in UTF-8, so U+FFFD (EF BF BD) takes its place. The original byte is
    // lost, which is why there is no check of the way back.
    EXPECT_EQ(xlsx::EscapedText("bad\xFF", false), "bad\xEF\xBF\xBD");
    // With true the result suits an attribute: a raw quote could end the value, and a parser would
    // turn a raw tab into a space.
    EXPECT_EQ(xlsx::EscapedText("a\"b\tc", true), "a&quot;b&#9;c");
}

// Every text made of pieces that look like escapes, or that write as one, reads back unchanged.
TEST(WorkbookXmlTest, TextsOfEscapeLikePiecesComeBackUnchanged)
{
    // Nine pieces in three positions give 729 texts. Some escapes arise only where pieces meet:
    // _x004, A and _ join to _x004A_, which would be read as J if its first underscore were left
    // alone.
    const char* pieces[] = {"_x0041_", "_x0041", "_x004", "\x01", "\r", "_", "x0041_", "A", "\n"};
    for (const char* a : pieces)
        for (const char* b : pieces)
            for (const char* c : pieces) {
                const std::string text = std::string(a) + b + c;
                SCOPED_TRACE(::testing::PrintToString(text));
                EXPECT_EQ(xlsx::CellText(xlsx::EscapedText(text, false)), text);
            }
}

TEST(WorkbookXmlTest, ColoursAsArgbText)
{
    EXPECT_EQ(xlsx::ArgbText(Rgb(0x12, 0x34, 0x56)), "FF123456");
    EXPECT_EQ(xlsx::ArgbText(kRed), "FFFF0000");
    EXPECT_EQ(xlsx::ColourFromArgb("FF123456"), Rgb(0x12, 0x34, 0x56));
    // Six digits are taken as a colour without the alpha byte.
    EXPECT_EQ(xlsx::ColourFromArgb("C0C0C0"), Rgb(192, 192, 192));
    EXPECT_FALSE(xlsx::ColourFromArgb("FF12345G"));
}

TEST(WorkbookTest, SheetNamesCompareWithoutCaseOfAsciiLetters)
{
    Workbook workbook;
    workbook.addSheet("Sheet1");
    workbook.addSheet("レース一覧");
    // Comparing addresses shows that findSheet returns the element of sheets() itself, not a copy.
    EXPECT_EQ(workbook.findSheet("SHEET1"), &workbook.sheets()[0]);
    EXPECT_EQ(workbook.findSheet("レース一覧"), &workbook.sheets()[1]);
    workbook.activateSheet("レース一覧");
    // The active sheet is at index 1 here. Removing the one before it must lower the index to 0,
    // so that the same sheet stays active.
    workbook.removeSheet("sheet1");
    ASSERT_EQ(workbook.sheets().size(), 1u);
    EXPECT_EQ(workbook.activeSheet(), 0);
    for (const char* good : {"本日のお気に入り", "1234567890123456789012345678901", "騎手 2"})
        EXPECT_TRUE(IsValidSheetName(good)) << good;
    // 31 characters pass above and 32 fail here. An apostrophe is refused at either end of the
    // name.
    for (const char* bad : {"", "a/b", "a[1]", "'x", "x'", "12345678901234567890123456789012", "x?", "a:b", "*"})
        EXPECT_FALSE(IsValidSheetName(bad)) << bad;
}

TEST(WorkbookTest, ColumnWidthIsCharactersPlusPadding)
{
    // 10 characters plus 0.625 is exact in binary, so plain equality is enough. A count of zero
    // gets no padding: the column has width 0 and is hidden.
    EXPECT_EQ(ColumnOfCharacters(10).width, 10.625);
    EXPECT_FALSE(ColumnOfCharacters(10).hidden);
    EXPECT_EQ(ColumnOfCharacters(0).width, 0);
    EXPECT_TRUE(ColumnOfCharacters(0).hidden);
}

// Everything the model holds, written and read back.
TEST(WorkbookFileTest, WhatIsWrittenIsReadBack)
{
    test::TempDir dir;
    Workbook workbook;
    workbook.addSheet("騎手");
    workbook.addSheet("BB");
    Worksheet& first = workbook.sheets()[0];
    Worksheet& second = workbook.sheets()[1];
    CellStyle style;
    style.fontName = "ＭＳ ゴシック";
    style.fontSize = 10.5;
    style.bold = true;
    style.fontColour = kRed;
    style.fill = Rgb(192, 192, 192);
    style.numberFormat = "\"¥\"#,##0";
    style.horizontal = "right";
    style.border = {"medium", "thin", "thin", ""};
    // Cells refer to a style by the number internStyle returns, so a style has to be interned
    // before the cells that use it are filled.
    const int styled = workbook.internStyle(style);
    CellStyle text;
    text.numberFormat = "@";
    const int textStyle = workbook.internStyle(text);
    first.cell(1, 1) = {CellValueType::Text, " 前後に空白 & <記号> ", textStyle};
    first.cell(1, 3) = {CellValueType::Number, "-1234.5", styled};
    // A cell without a value still carries a style, so it must be written and found again instead
    // of being dropped as empty.
    first.cell(4, 2) = {CellValueType::Empty, "", styled};
    // Columns 1 and 2 are equal neighbours, which the format can store as one range; three
    // separate entries are expected back all the same.
    first.setColumn(1, ColumnOfCharacters(7));
    first.setColumn(2, ColumnOfCharacters(7));
    first.setColumn(3, ColumnOfCharacters(0));
    second.cell(2, 702) = {CellValueType::Text, "ZZ", 0};
    workbook.activateSheet("BB");

    ErrorRecord error;
    const std::string path = dir.file("book.xlsx");
    ASSERT_TRUE(WriteWorkbook(workbook, path, error)) << error.description;
    const auto read = ReadWorkbook(path, error);
    ASSERT_TRUE(read) << error.description;

    ASSERT_EQ(read->sheets().size(), 2u);
    EXPECT_EQ(read->sheets()[0].name(), "騎手");
    EXPECT_EQ(read->sheets()[1].name(), "BB");
    EXPECT_EQ(read->activeSheet(), 1);
    const Worksheet& sheet = read->sheets()[0];
    const WorkbookCell* a1 = sheet.findCell(1, 1);
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->type, CellValueType::Text);
    EXPECT_EQ(a1->value, " 前後に空白 & <記号> ");
    EXPECT_EQ(read->style(a1->style).numberFormat, "@");
    const WorkbookCell* c1 = sheet.findCell(1, 3);
    ASSERT_TRUE(c1);
    EXPECT_EQ(c1->type, CellValueType::Number);
    EXPECT_EQ(c1->value, "-1234.5");
    // Styles are compared by content, since a style may have a different number in the workbook
    // that was read.
    EXPECT_TRUE(read->style(c1->style) == style);
    const WorkbookCell* b4 = sheet.findCell(4, 2);
    ASSERT_TRUE(b4);
    EXPECT_EQ(b4->type, CellValueType::Empty);
    EXPECT_TRUE(read->style(b4->style) == style);
    // Row 1 has cells in columns 1 and 3; the gap between them must not come back as a cell.
    EXPECT_FALSE(sheet.findCell(1, 2));
    ASSERT_EQ(sheet.columns().size(), 3u);
    EXPECT_EQ(sheet.columns().at(2).width, 7.625);
    EXPECT_TRUE(sheet.columns().at(3).hidden);
    ASSERT_TRUE(read->sheets()[1].findCell(2, 702));
    EXPECT_EQ(read->sheets()[1].findCell(2, 702)->value, "ZZ");
}

// Texts of white space only, or next to escapes, read back as they were written.
TEST(WorkbookFileTest, TextsComeBackAsTheyWere)
{
    const std::vector<std::string> texts = {" ", "   ", "\t", "\n", " \n ", "\r\n", "_x0041_", "_x0041\x01",
                                            "\x01_x0041_", "_x005F_", " 前後 "};
    Workbook workbook;
    Worksheet& sheet = workbook.addSheet("_x0041_");
    // Rows count from 1, so text i goes into row i + 1, and the loop that checks uses the same
    // offset.
    for (std::size_t i = 0; i < texts.size(); ++i)
        sheet.cell(static_cast<int>(i) + 1, 1) = {CellValueType::Text, texts[i], 0};
    test::TempDir dir;
    ErrorRecord error;
    const std::string path = dir.file("book.xlsx");
    ASSERT_TRUE(WriteWorkbook(workbook, path, error)) << error.description;
    const auto read = ReadWorkbook(path, error);
    ASSERT_TRUE(read) << error.description;
    EXPECT_EQ(read->sheets()[0].name(), "_x0041_");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(texts[i]));
        const WorkbookCell* cell = read->sheets()[0].findCell(static_cast<int>(i) + 1, 1);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->type, CellValueType::Text);
        EXPECT_EQ(cell->value, texts[i]);
    }
}

TEST(WorkbookFileTest, SharedStringsAndRichTextOfAnotherWriterAreRead)
{
    Workbook workbook;
    workbook.addSheet("x");
    auto parts = WorkbookParts(workbook);
    parts["xl/sharedStrings.xml"] = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>共有</t></si>"
                                    "<si><r><t>リッチ</t></r><r><t>テキスト</t></r></si></sst>";
    auto& rels = parts["xl/_rels/workbook.xml.rels"];
    // The entry has to go in before the closing tag. If that tag were not found, insert would
    // throw for the position npos.
    rels.insert(rels.find("</Relationships>"),
                "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                "Target=\"/xl/sharedStrings.xml\"/>");
    // Only the first cell names its place; the two after it follow on from B3 and become C3 and
    // D3. For type s the value is an index into the shared strings, counted from 0, so 1 is the
    // rich text, whose two runs are joined, and 0 the plain one.
    parts["xl/worksheets/sheet1.xml"] =
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
        "<x:row r=\"3\"><x:c r=\"B3\" t=\"s\"><x:v>1</x:v></x:c><x:c t=\"s\"><x:v>0</x:v></x:c><x:c t=\"b\"><x:v>1</x:v></x:c></x:row>"
        "</x:sheetData></x:worksheet>";

    test::TempDir dir;
    // Written as a plain zip of these parts.
    Workbook carrier;
    // This workbook only supplies a valid zip file, whose entries are then replaced.
    carrier.addSheet("x");
    ErrorRecord error;
    const std::string path = dir.file("other.xlsx");
    ASSERT_TRUE(WriteWorkbook(carrier, path, error));
    {
        int code = 0;
        zip_t* archive = zip_open(path.c_str(), 0, &code);
        ASSERT_TRUE(archive);
        for (const auto& [name, text] : parts) {
            // With the last argument 0, libzip neither copies nor frees the buffer. It reads it in
            // zip_close, so parts must stay alive and unchanged until then.
            zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
            // Without ZIP_FL_OVERWRITE, adding a name that the archive already has would fail.
            ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
    }
    const auto read = ReadWorkbook(path, error);
    ASSERT_TRUE(read) << error.description;
    const Worksheet& sheet = read->sheets()[0];
    ASSERT_TRUE(sheet.findCell(3, 2) && sheet.findCell(3, 3) && sheet.findCell(3, 4));
    EXPECT_EQ(sheet.findCell(3, 2)->value, "リッチテキスト");
    EXPECT_EQ(sheet.findCell(3, 3)->value, "共有");
    EXPECT_EQ(sheet.findCell(3, 4)->value, "TRUE");
}

TEST(WorkbookFileTest, AFileThatIsNoWorkbookIsNotRead)
{
    test::TempDir dir;
    ErrorRecord error;
    EXPECT_FALSE(ReadWorkbook(dir.write("text.xlsx", "not a zip"), error));
    EXPECT_FALSE(error.description.empty());
    EXPECT_FALSE(ReadWorkbook(dir.file("missing.xlsx"), error));
}

TEST(WorkbookFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    test::TempDir dir;
    const std::string path = dir.write("book.xlsx", "old bytes");
    ErrorRecord error;
    // The write is refused before the existing file is harmed, so its old bytes must still be
    // there.
    EXPECT_FALSE(WriteWorkbook(Workbook{}, path, error));   // no sheet
    EXPECT_EQ(test::readFile(path), "old bytes");
    Workbook workbook;
    workbook.addSheet("a");
    EXPECT_FALSE(WriteWorkbook(workbook, dir.file("no-such-folder/book.xlsx"), error));
    EXPECT_FALSE(error.description.empty());
    ASSERT_TRUE(WriteWorkbook(workbook, path, error));
    EXPECT_NE(test::readFile(path), "old bytes");
    // Counts entries of any kind: besides book.xlsx, a leftover temporary file or a newly created
    // no-such-folder would raise the number above 1.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

} // namespace
} // namespace hx
