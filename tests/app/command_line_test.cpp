/*
 * Tests the print, export and PDF modes and the split of arguments between the command-line tool
 * and the window program. Some tests call the mode functions in process with string streams;
 * others start the built executables through a shell and compare exit status, standard output and
 * files. The fixtures give each test its own folder with a copy of the demo database, which the
 * test demo_db must have written first. In-process calls find that folder through the program
 * state, child processes through their working directory, so both read the same data and their
 * output can be compared.
 */
#include "app/command_line.h"

#include "app/export_mode.h"
#include "app/print_mode.h"
#include "app/version.h"
#include "app/view_context.h"
#include "output/workbook_reader.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/view_builder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace hx {
namespace {

namespace fs = std::filesystem;

// The two names differ only in case: hxtoday is the command-line tool, HXToday the window program,
// which also writes PDFs.
const std::string kHxtoday = std::string(HX_BINARY_DIR) + "/src/hxtoday";
const std::string kHXToday = std::string(HX_BINARY_DIR) + "/src/HXToday";
// The day of the demo database the test run writes (the test demo_db).
constexpr const char* kDemoDay = "20261108";

// Quotes a word for the shell. The text must not hold a single quote itself, as nothing is
// escaped.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Runs a command in a folder; standard output goes to a file. The exit status, -1 when it did not end.
int RunIn(const std::string& folder, const std::string& command, const std::string& outFile)
{
    // The two variables point inside the test's folder, so the child is not handed the user's own
    // settings. The command goes in as it is, so callers quote its arguments. The redirection
    // empties outFile on each run, so no output of an earlier run is left in it.
    const std::string line = "cd " + Quoted(folder) + " && HX_FAMILY_DIR=" + Quoted(folder + "/family") +
                             " XDG_CONFIG_HOME=" + Quoted(folder + "/config") + " " + command + " >" +
                             Quoted(outFile) + " 2>/dev/null";
    // std::system returns a wait status, not an exit code; the macros take the code out of it.
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The modes that read nothing: help, version and the usage errors.
TEST(CommandLineTest, HelpVersionAndUnknownArguments)
{
    struct Case {
        const char* label;
        std::vector<std::string> args;
        int status;
        const char* out;   // a text standard output holds, or "" for none
        const char* err;
    };
    // Kept in a variable of its own because the case below stores only a pointer to its
    // characters.
    const std::string version = "HXToday " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
                                "." + std::to_string(kVersionRevision) + "\n";
    const Case cases[] = {
        {"help", {"--help"}, kExitOk, "--export TAB|all --date YYYYMMDD", ""},
        {"version", {"--version"}, kExitOk, version.c_str(), ""},
        {"unknown option", {"--verbose"}, kExitUsage, "", "使い方:"},
        {"no arguments", {}, kExitUsage, "", "使い方:"},
        {"a mode of the window program", {"--screenshot", "x.png"}, kExitUsage, "", "HXToday"},
    };
    // An empty expected text means the stream must stay completely empty: a successful mode writes
    // nothing to standard error, and a usage error nothing to standard output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::ostringstream out, err;
        EXPECT_EQ(RunCommandLine("hxtoday", c.args, out, err), c.status);
        if (*c.out)
            EXPECT_NE(out.str().find(c.out), std::string::npos) << out.str();
        else
            EXPECT_EQ(out.str(), "");
        if (*c.err)
            EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
        else
            EXPECT_EQ(err.str(), "");
    }
    // The two spaces before each mode match its place in the usage list, so a mention in running
    // text after a single space does not count.
    std::ostringstream help;
    WriteUsage(help);
    for (const char* mode : {"--print", "--export", "--import", "--pdf", "--screenshot", "--help", "--version"})
        EXPECT_NE(help.str().find(std::string("  ") + mode), std::string::npos) << mode;
}

// No arguments, --screenshot and --pdf stay with the window program. An unknown option such as
// --nonsense goes to the core, which answers it with a usage error.
TEST(CommandLineTest, WhatTheWindowProgramLeavesToTheCore)
{
    EXPECT_FALSE(IsCommandLineMode({}));
    EXPECT_FALSE(IsCommandLineMode({"--screenshot", "x.png"}));
    EXPECT_FALSE(IsCommandLineMode({"--pdf", "1"}));
    for (const char* mode : {"--print", "--export", "--import", "--help", "--version", "--nonsense"})
        EXPECT_TRUE(IsCommandLineMode({mode})) << mode;
}

// A copy of the run's demo database in a program folder of the test's own.
class DemoFolderTest : public test::ProgramStateTest {
protected:
    // A failed assertion here keeps the test body from running, so a missing demo database is
    // reported once, by name. Working on a copy keeps the shared file out of the tests' reach.
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(HX_DEMO_DB)) << HX_DEMO_DB << " is written by the test demo_db";
        fs::copy_file(HX_DEMO_DB, dir.file("HX.mdb"));
        test::ProgramStateScope::UseProgramFolder(dir.str());
    }

    // Gives the reference text for the executables' output. args starts with --print. A failure is
    // recorded with EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string InProcessPrint(const std::vector<std::string>& args)
    {
        std::ostringstream out, err;
        EXPECT_EQ(RunPrintMode(args, out, err), kExitOk) << err.str();
        return out.str();
    }

    test::TempDir dir;
    test::LogCapture log;
};

TEST_F(DemoFolderTest, TheExecutablesPrintWhatTheCorePrints)
{
    struct Case {
        const std::string* binary;
        std::vector<std::string> args;
    };
    std::vector<Case> cases;
    // Tabs are numbered from 1 on the command line, and the loop follows the caption list, so a
    // new tab is covered without a change here.
    for (std::size_t tab = 1; tab <= TabCaptions().size(); ++tab)
        cases.push_back({&kHxtoday, {"--print", std::to_string(tab), "--date", kDemoDay}});
    cases.push_back({&kHxtoday, {"--print", "3", "--date", kDemoDay, "--course", "東京", "--format", "tsv"}});
    cases.push_back({&kHXToday, {"--print", "1", "--date", kDemoDay}});
    cases.push_back({&kHXToday, {"--print", "12", "--date", kDemoDay, "--format", "tsv"}});
    for (const auto& c : cases) {
        std::string command = *c.binary;
        for (const auto& arg : c.args)
            command += " " + Quoted(arg);
        SCOPED_TRACE(command);
        const std::string expected = InProcessPrint(c.args);
        ASSERT_EQ(RunIn(dir.str(), command, dir.file("out.txt")), kExitOk);
        // Compared inside EXPECT_TRUE, so a mismatch does not write two whole prints into the test
        // log.
        EXPECT_TRUE(test::readFile(dir.file("out.txt")) == expected);
    }
    for (const std::string* binary : {&kHxtoday, &kHXToday}) {
        SCOPED_TRACE(*binary);
        // Both programs must refuse a tab number beyond the list in the same way, without writing
        // part of a print.
        EXPECT_EQ(RunIn(dir.str(), *binary + " --print 99 --date " + kDemoDay, dir.file("out.txt")), kExitUsage);
        EXPECT_EQ(test::readFile(dir.file("out.txt")), "");
        EXPECT_EQ(RunIn(dir.str(), *binary + " --nonsense", dir.file("out.txt")), kExitUsage);
    }
}

// The text of one page of a PDF, as an independent reader (poppler's pdftotext) extracts it.
std::string PdfPageText(const test::TempDir& dir, const std::string& pdf, int page)
{
    // Each call overwrites the same page.txt, so the text has to be read before the next page is
    // extracted. The options -f and -l name the same page, which limits the extraction to it.
    const std::string out = dir.file("page.txt");
    const std::string command = "pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                                Quoted(pdf) + " " + Quoted(out);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // Spaces come out as the reader guesses them from the glyphs' places: they are left out.
    std::string text = test::readFile(out);
    // Only spaces go; line breaks stay. Texts searched for in the result must therefore hold no
    // spaces themselves.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Reads the count from pdfinfo's line starting with "Pages:"; stoi skips the blanks after the
// colon. Without such a line the result is 0, which the caller's check for at least one page
// catches.
int PdfPageCount(const test::TempDir& dir, const std::string& pdf)
{
    const std::string out = dir.file("info.txt");
    EXPECT_EQ(std::system(("pdfinfo " + Quoted(pdf) + " >" + Quoted(out)).c_str()), 0);
    std::istringstream info(test::readFile(out));
    for (std::string line; std::getline(info, line);) {
        if (line.rfind("Pages:", 0) == 0)
            return std::stoi(line.substr(6));
    }
    return 0;
}

// Every tab's pages: as many as the mode says, the caption on the first, the header row and the
// page number on each, the cells' texts readable.
TEST_F(DemoFolderTest, ThePdfOfEveryTabHoldsItsCaptionHeaderAndPages)
{
    struct Case {
        std::string tab;
        const char* fit;
    };
    std::vector<Case> cases;
    for (std::size_t tab = 1; tab <= TabCaptions().size(); ++tab)
        cases.push_back({std::to_string(tab), "width"});
    // Tab 3 runs a second time with the other fit, so that the two page counts can be compared at
    // the end.
    cases.push_back({"3", "columns"});
    std::map<std::string, int> favouritePages;   // by fit
    for (const auto& c : cases) {
        // The tab number counts from 1 and the captions from 0: tab "3" takes the caption at index
        // 2.
        const std::string caption = TabCaptions().at(std::stoul(c.tab) - 1);
        SCOPED_TRACE(caption + " " + c.fit);
        // The fit is part of the file name, so the two PDFs of tab 3, tab3width.pdf and
        // tab3columns.pdf, do not overwrite each other.
        const std::string pdf = dir.file("tab" + c.tab + c.fit + ".pdf");
        ASSERT_EQ(RunIn(dir.str(),
                        kHXToday + " --pdf " + c.tab + " --date " + kDemoDay + " --out " + Quoted(pdf) + " --fit " + c.fit,
                        dir.file("out.txt")),
                  kExitOk);
        const int pages = PdfPageCount(dir, pdf);
        ASSERT_GE(pages, 1);
        // The count the program reports is held against the one pdfinfo found in the file, so a
        // wrong message fails even when the PDF is right.
        EXPECT_EQ(test::readFile(dir.file("out.txt")), pdf + "（" + std::to_string(pages) + " ページ）\n");
        if (c.tab == "3")
            favouritePages[c.fit] = pages;

        // The shown columns' headers, and the first row's first cell, from the clipboard text.
        std::istringstream tsv(InProcessPrint({"--print", c.tab, "--date", kDemoDay, "--format", "tsv"}));
        std::string header, firstRow;
        std::getline(tsv, header);
        std::getline(tsv, firstRow);
        // With no tab character in the line, find gives npos and substr takes the whole line, so a
        // view of one column works too.
        const std::string firstHeader = header.substr(0, header.find('\t'));
        const std::string firstCell = firstRow.substr(0, firstRow.find('\t'));

        const std::string first = PdfPageText(dir, pdf, 1);
        // This is kDemoDay written out as a date; the two have to be changed together.
        EXPECT_NE(first.find("今日の分析-2026/11/08"), std::string::npos) << first;
        EXPECT_NE(first.find(caption), std::string::npos) << first;
        // A view without rows, or with an empty first cell, leaves nothing to search for; finding
        // an empty string would succeed on any page.
        if (!firstCell.empty()) {
            EXPECT_NE(first.find(firstCell), std::string::npos) << first;
        }
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const std::string text = PdfPageText(dir, pdf, page);
            // The page mark has the form page/total, such as 2/3 on the second of three pages.
            EXPECT_NE(text.find(std::to_string(page) + "/" + std::to_string(pages)), std::string::npos) << text;
            if (!firstHeader.empty()) {
                EXPECT_NE(text.find(firstHeader), std::string::npos) << text;
            }
        }
    }
    // Split by columns, the wide favourites take more pages than shrunk to the page's width.
    EXPECT_GT(favouritePages["columns"], favouritePages["width"]);
}

// The exit status tells two kinds of refusal apart: arguments that make no sense give kExitUsage,
// while a valid request whose file cannot be written gives kExitBuildFailed.
TEST_F(DemoFolderTest, ThePdfModeRefusesWhatItCannotWrite)
{
    const struct {
        const char* label;
        std::string args;
        int status;
    } cases[] = {
        {"no --out", "--pdf 1 --date " + std::string(kDemoDay), kExitUsage},
        {"an unknown fit", "--pdf 1 --date " + std::string(kDemoDay) + " --out a.pdf --fit page", kExitUsage},
        {"an unknown tab", "--pdf 99 --date " + std::string(kDemoDay) + " --out a.pdf", kExitUsage},
        {"a folder that is not there", "--pdf 1 --date " + std::string(kDemoDay) + " --out missing/a.pdf",
         kExitBuildFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RunIn(dir.str(), kHXToday + " " + c.args, dir.file("out.txt")), c.status);
        EXPECT_EQ(test::readFile(dir.file("out.txt")), "");
    }
    // The relative a.pdf of the cases would land in the test's folder, because RunIn changes into
    // it before starting the program.
    EXPECT_FALSE(fs::exists(dir.file("a.pdf")));
    // The command-line tool has no PDF pages: it names the program that has them.
    EXPECT_EQ(RunIn(dir.str(), kHxtoday + " --pdf 1 --date " + kDemoDay + " --out a.pdf", dir.file("out.txt")),
              kExitUsage);
}

// ldd also lists the libraries that other libraries pull in, so an indirect dependency on Qt fails
// the test as well. Finding libc.so first proves that the listing has content; otherwise an empty
// one would pass the Qt check.
TEST(CommandLineToolTest, LoadsNoQtLibrary)
{
    test::TempDir dir;
    const std::string libraries = dir.file("ldd.txt");
    ASSERT_EQ(std::system(("ldd " + Quoted(kHxtoday) + " >" + Quoted(libraries)).c_str()), 0);
    const std::string text = test::readFile(libraries);
    EXPECT_NE(text.find("libc.so"), std::string::npos) << text;
    EXPECT_EQ(text.find("libQt"), std::string::npos) << text;
}

class ExportModeTest : public DemoFolderTest {
protected:
    // Runs one export in process. Both streams are emptied first, so after each call out and err
    // hold the text of that call alone. Callers leave out --export, which is put in front here.
    int Export(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        args.insert(args.begin(), "--export");
        return RunExportMode(args, out, err);
    }

    // Reads back the workbook the export wrote. An unreadable file records a failure with the
    // reader's reason and returns an empty optional, so callers assert on the result before using
    // it.
    std::optional<Workbook> Written()
    {
        ErrorRecord error;
        auto workbook = ReadWorkbook(workbookPath, error);
        EXPECT_TRUE(workbook) << error.description;
        return workbook;
    }

    // The export names the workbook after the day, here 20261108.xlsx in the program folder. dir
    // belongs to the base class and is therefore already constructed when this initializer uses
    // it.
    std::string workbookPath = dir.file(std::string(kDemoDay) + ".xlsx");
    std::ostringstream out, err;
};

TEST_F(ExportModeTest, EveryTabGetsItsSheetInTheDayWorkbook)
{
    ASSERT_EQ(Export({"all", "--date", kDemoDay}), kExitOk) << err.str();
    const auto workbook = Written();
    ASSERT_TRUE(workbook);
    std::vector<std::string> names;
    for (const auto& sheet : workbook->sheets())
        names.push_back(sheet.name());
    std::vector<std::string> expected;
    for (const auto& tab : TabCaptions()) {
        // A tab with an empty view gets no sheet and is named so on standard output.
        GridModel grid;
        // Each view is built again without filters, as the export of all tabs does it, to learn
        // from its row count whether a sheet is due.
        ASSERT_TRUE(BuildView(*Day::FromDigits(kDemoDay), tab, {}, grid, ProgramViewContext()).ok);
        if (grid.RowCount() > 0)
            expected.push_back(tab);
        else
            EXPECT_NE(out.str().find(tab + ": 表示するデータがない"), std::string::npos) << tab;
    }
    // Comparing the lists whole also checks the order: sheets must follow the order of the tabs.
    // The next check keeps two empty lists from passing as equal.
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(expected.empty());
    const Worksheet* raceList = workbook->findSheet("レース一覧");
    ASSERT_TRUE(raceList);
    // Rows and columns count from 1, so this is the top left cell, which holds the first column's
    // header and not data.
    const WorkbookCell* corner = raceList->findCell(1, 1);
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->value, "レースキー");
}

TEST_F(ExportModeTest, OneTabKeepsTheOtherSheetsAndFiltersApply)
{
    // A tab can be named by its caption or by its number. The second export goes into the workbook
    // the first one wrote and must leave the race list's sheet in place.
    ASSERT_EQ(Export({"レース一覧", "--date", kDemoDay}), kExitOk) << err.str();
    ASSERT_EQ(Export({"3", "--date", kDemoDay, "--race", "1"}), kExitOk) << err.str();
    const auto workbook = Written();
    ASSERT_TRUE(workbook);
    EXPECT_TRUE(workbook->findSheet("レース一覧"));
    // Position 0 means the output begins with this tab's line; the first export's message is gone
    // because Export empties the stream.
    EXPECT_EQ(out.str().find("本日のお気に入り: " + workbookPath), 0u) << out.str();
}

TEST_F(ExportModeTest, FailuresAndUnusableArguments)
{
    struct Case {
        const char* label;
        std::vector<std::string> args;
        int status;
    };
    // Each case breaks one rule: an option of another mode, a missing tab, a near miss of "all", a
    // date with slashes instead of eight digits, and a race number that is too high.
    const Case cases[] = {
        {"format belongs to --print", {"1", "--date", kDemoDay, "--format", "tsv"}, kExitUsage},
        {"no tab", {"--date", kDemoDay}, kExitUsage},
        {"unknown tab", {"alle", "--date", kDemoDay}, kExitUsage},
        {"not a date", {"1", "--date", "2026/11/08"}, kExitUsage},
        {"race out of range", {"3", "--date", kDemoDay, "--race", "13"}, kExitUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Export(c.args), c.status);
        EXPECT_FALSE(err.str().empty());
        EXPECT_EQ(out.str(), "");
    }
    // Checked once after the loop: if any of the refused calls had written the workbook, it would
    // still be there.
    EXPECT_FALSE(fs::exists(workbookPath));

    // The workbook open in a spreadsheet program: nothing is written and the reason is given.
    std::ofstream(dir.file(".~lock." + std::string(kDemoDay) + ".xlsx#")) << "x";
    EXPECT_EQ(Export({"1", "--date", kDemoDay}), kExitBuildFailed);
    EXPECT_NE(err.str().find("EXCEL"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(workbookPath));
    // The lock has to go before the next step, or the export could fail because of it and not
    // because of the database.
    fs::remove(dir.file(".~lock." + std::string(kDemoDay) + ".xlsx#"));

    // A database that cannot be opened: the build fails and says so.
    program().strMdbPath = dir.file("no/such/HX.mdb");
    // The status is the same as for the locked workbook, so the message is what shows that
    // building the view failed.
    EXPECT_EQ(Export({"1", "--date", kDemoDay}), kExitBuildFailed);
    EXPECT_NE(err.str().find("表示を作成できませんでした"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(workbookPath));
}

} // namespace
} // namespace hx
