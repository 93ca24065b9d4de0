// The family's own kind of Access file (Jet 4, the program's 22 tables, one demo day) converted and
// imported: every value as it was (the rows of the SQLite file it was written from, quote() for
// quote(), an empty tag, characters outside the BMP and a 300 kB memo among them), every tab
// printed alike, the notes of an existing target carried; damaged copies refused table by table.
#include "app/database_import.h"
#include "app/print_mode.h"

#include "db/access_test_support.h"
#include "db/compaction.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

namespace hx {
namespace {

namespace fs = std::filesystem;

const std::string kAccessDir = std::string(HX_SOURCE_DIR) + "/tests/data/access/";
const std::string kJet4 = kAccessDir + "HX-jet4-demo.mdb";
const std::string kJet4Rows = kAccessDir + "HX-jet4-demo.sqlite";   // the same rows, written by SQLite
constexpr const char* kDay = "20261220";

std::vector<std::vector<std::string>> query(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = sqlite3_column_text(stmt, c);
                row.push_back(text ? reinterpret_cast<const char*>(text) : "(null)");
            }
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

std::string scalar(const std::string& path, const std::string& sql)
{
    const auto rows = query(path, sql);
    return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
}

// Every row of every table of the reference file, each as the quote() of its columns joined, in
// rowid order, read from path by the reference's column names.
std::map<std::string, std::vector<std::string>> quotedRows(const std::string& path)
{
    std::map<std::string, std::vector<std::string>> tables;
    for (const auto& table : query(kJet4Rows, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name")) {
        std::string columns;
        for (const auto& column : query(kJet4Rows, "SELECT name FROM pragma_table_info('" + table[0] + "') ORDER BY cid"))
            columns += (columns.empty() ? "" : " || char(31) || ") + std::string("quote(\"") + column[0] + "\")";
        auto& rows = tables[table[0]];
        for (const auto& row : query(path, "SELECT " + columns + " FROM \"" + table[0] + "\" ORDER BY rowid"))
            rows.push_back(row[0]);
    }
    return tables;
}

void expectRowsOfTheReference(const std::string& path)
{
    const auto expected = quotedRows(kJet4Rows);
    const auto got = quotedRows(path);
    long long rows = 0;
    for (const auto& [table, reference] : expected) {
        SCOPED_TRACE(table);
        const auto& mine = got.at(table);
        ASSERT_EQ(mine.size(), reference.size());
        for (std::size_t r = 0; r < reference.size(); ++r)
            ASSERT_EQ(mine[r], reference[r]) << "row " << r + 1;
        rows += static_cast<long long>(reference.size());
    }
    EXPECT_GT(rows, 3000);
}

// Every tab's print, and what the prints wrote to standard error.
std::map<int, std::string> printEveryTab(const std::string& folder, std::string& messages)
{
    test::ProgramStateScope::UseProgramFolder(folder);
    std::map<int, std::string> prints;
    for (int tab = 1; tab <= 15; ++tab) {
        std::ostringstream out, err;
        EXPECT_EQ(RunPrintMode({"--print", std::to_string(tab), "--date", kDay}, out, err), kExitOk) << err.str();
        prints[tab] = out.str();
        messages += err.str();
    }
    return prints;
}

ImportRequest importOf(const std::string& source, const std::string& target)
{
    ImportRequest request;
    request.source = source;
    request.target = target;
    return request;
}

class AccessImportTest : public test::ProgramStateTest {
protected:
    void SetUp() override { InstallAccessConversion(); }
    void TearDown() override { db::setAccessConversion(nullptr); }

    test::LogCapture log;
};

TEST_F(AccessImportTest, TheConvertedFileHoldsEveryValueAsItWasAndPrintsEveryTabAlike)
{
    test::TempDir access, sqlite;
    fs::copy_file(kJet4, access.file("HX.mdb"));
    fs::copy_file(kJet4Rows, sqlite.file("HX.mdb"));
    fs::permissions(access.file("HX.mdb"), fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(sqlite.file("HX.mdb"), fs::perms::owner_write, fs::perm_options::add);

    // The first print finds an Access file and converts it, as the window's first start does.
    SetConversionProgress(nullptr);
    std::string converted, none;
    const auto fromAccess = printEveryTab(access.str(), converted);
    EXPECT_EQ(printEveryTab(sqlite.str(), none), fromAccess);
    EXPECT_NE(converted.find("データベースが認識できません。最適化を行います\n"), std::string::npos) << converted;
    EXPECT_NE(converted.find("本プログラムの形式に変換しました。（22 表、"), std::string::npos) << converted;
    EXPECT_TRUE(none.empty()) << none;
    for (int tab : {1, 2, 4})
        EXPECT_NE(fromAccess.at(tab).find("\"nodata\":null"), std::string::npos) << tab;
    // The horse whose tag is an empty text is a noteworthy horse.
    const std::string emptyTag = scalar(kJet4Rows, "SELECT 馬名 FROM T馬基本データ WHERE 血統登録番号 = '24102999'");
    EXPECT_NE(fromAccess.at(2).find("\"" + emptyTag + "\""), std::string::npos) << emptyTag;

    expectRowsOfTheReference(access.file("HX.mdb"));
    EXPECT_EQ(scalar(access.file("HX.mdb"), "SELECT quote(チェック) FROM T馬基本データ WHERE 血統登録番号 = '24102999'"), "''");
    EXPECT_EQ(scalar(access.file("HX.mdb"), "SELECT チェック || ユーザ短評 FROM T馬基本データ WHERE 血統登録番号 = '24102976'"),
              "😀𠮷野");
    EXPECT_EQ(scalar(access.file("HX.mdb"), "SELECT length(ユーザメモ) FROM T馬基本データ WHERE 血統登録番号 = '24102970'"),
              "100029");

    // The original stays beside it byte for byte, under its dated name.
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(access.path()))
        if (entry.path().filename() != "HX.mdb")
            kept.push_back(entry.path().filename().string());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].size(), std::string("HX20261220093000.MDB").size());
    EXPECT_EQ(test::readFile(access.file(kept[0])), test::readFile(kJet4));
}

// The import of the Access file into a target that holds the same rows changes nothing (so every
// value arrived as it was); into a target with notes of its own it carries them as for any source.
TEST_F(AccessImportTest, ImportIntoAnExistingTargetKeepsItsNotes)
{
    test::TempDir dir;
    const std::string same = dir.file("same.mdb");
    fs::copy_file(kJet4Rows, same);
    fs::permissions(same, fs::perms::owner_write, fs::perm_options::add);
    const ImportOutcome unchanged = ImportDatabase(importOf(kJet4, same));
    EXPECT_EQ(unchanged.status, ImportStatus::Unchanged) << unchanged.reason;

    // The target's later notes on a horse and a race win; everything else is the source's.
    const std::string target = dir.file("HX.mdb");
    const std::string expected = dir.file("expected.mdb");
    const std::string notes =
        "UPDATE T馬基本データ SET チェック = '先', ユーザ短評 = '先の短評', ユーザメモ = '%AD{20270101}%ED{20270102}先のメモ' "
        "WHERE 血統登録番号 = (SELECT 血統登録番号 FROM T馬基本データ ORDER BY rowid LIMIT 1);"
        "UPDATE T番組データ SET チェック = '注', ユーザメモ = '%AD{20270101}%ED{20270101}レース' "
        "WHERE rowid = (SELECT min(rowid) FROM T番組データ);";
    for (const std::string& path : {target, expected}) {
        fs::copy_file(kJet4Rows, path);
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        test::execOn(path, notes);
    }
    test::execOn(target, "UPDATE T馬基本データ SET 馬主名 = 'ちがう' WHERE rowid = 2; DELETE FROM C場 WHERE rowid = 3;");
    const ImportOutcome outcome = ImportDatabase(importOf(kJet4, target));
    ASSERT_EQ(outcome.status, ImportStatus::Imported) << outcome.reason;
    for (const auto& [table, rows] : quotedRows(expected)) {
        SCOPED_TRACE(table);
        EXPECT_EQ(quotedRows(target).at(table), rows);
    }
}

// Damaged copies of the Access file, each refused naming what could not be read; the original and
// the target stay as they were.
struct Damage {
    const char* name;
    std::function<bool(std::string& bytes)> damage;
    std::string said;   // in the refusal
};

std::string utf16le(const std::string& ascii, const std::string& rest)
{
    std::string bytes;
    for (char c : ascii)
        bytes += std::string {c, '\0'};
    return bytes + rest;
}

std::vector<Damage> damages()
{
    const std::string memo = scalar(kJet4Rows, "SELECT ユーザメモ FROM T馬基本データ WHERE 血統登録番号 = '24102970'");
    const std::string memoRow = scalar(kJet4Rows, "SELECT count(*) FROM T馬基本データ WHERE rowid <= "
                                                  "(SELECT rowid FROM T馬基本データ WHERE 血統登録番号 = '24102970')");
    const auto raceCard = [](const std::string& bytes) {
        return test::AccessDataPages(bytes, test::AccessDefinitionPage(kJet4, "T番組データ"));
    };
    const auto overwrite = [](std::string& bytes, std::uint32_t page, std::uint32_t with) {
        bytes.replace(page * test::kJet4PageSize, test::kJet4PageSize, bytes.substr(with * test::kJet4PageSize, test::kJet4PageSize));
    };
    return {
        {"the table of row offsets of a page of the race card overwritten",
         [=](std::string& bytes) {
             const auto pages = raceCard(bytes);
             if (pages.empty())
                 return false;
             bytes.replace(pages.front() * test::kJet4PageSize + 12, 64, std::string(64, '\xFF'));
             return true;
         },
         "読み込めない表があるため、取り込みませんでした: 表「T番組データ」: 72 行のうち "},
        // The row count stays as declared while the rows of one page are lost and others doubled.
        {"a page of the race card overwritten with its other page",
         [=](std::string& bytes) {
             const auto pages = raceCard(bytes);
             if (pages.size() < 2)
                 return false;
             overwrite(bytes, pages[0], pages[1]);
             return true;
         },
         "と同じ内容です"},
        {"a page of the long memo's chain overwritten with another of the chain",
         [=](std::string& bytes) {
             const auto chain = test::LongValueChainPages(bytes, 2 * test::Utf16Units(memo));
             if (chain.size() < 3)
                 return false;
             overwrite(bytes, chain[2], chain[1]);
             return true;
         },
         "表「T馬基本データ」: 1017 行のうち 1016 行を読めました（列「ユーザメモ」の " + memoRow + " 行目の値を最後まで読めません）"},
        // The table is there, but the catalog's name for it is not one of the program's.
        {"the name of the favourites in the catalog damaged",
         [](std::string& bytes) {
             const std::string name = utf16le("T", "\x2c\x67\xe5\x65\x6e\x30\x4a\x30\x17\x6c\x6b\x30\x65\x51\x8a\x30");
             const auto at = bytes.find(name);
             if (at == std::string::npos)
                 return false;
             bytes[at] = 'X';
             return true;
         },
         "表「T本日のお気に入り」がなく、同じ列の表「X本日のお気に入り」があります"},
    };
}

TEST_F(AccessImportTest, DamagedFilesAreRefusedNamingWhatCouldNotBeRead)
{
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        test::TempDir dir;
        std::string bytes = test::readFile(kJet4);
        ASSERT_TRUE(d.damage(bytes));
        const std::string original = dir.write("HX.mdb", bytes);
        SetConversionProgress(nullptr);
        const db::CompactionOutcome converted = db::CompactMdb(original);
        EXPECT_FALSE(converted.reopen);
        ASSERT_EQ(converted.notices.size(), 1u);
        EXPECT_NE(converted.notices[0].text.find(d.said), std::string::npos) << converted.notices[0].text;
        EXPECT_NE(converted.notices[0].text.find("元のファイルはそのまま残しています"), std::string::npos);
        EXPECT_EQ(test::readFile(original), bytes);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// The import into a target refuses the damaged file and leaves the target; a salvage takes the
// other tables and keeps the target's race card.
TEST_F(AccessImportTest, ADamagedTableRefusesTheImportAndASalvageKeepsTheTargetsOwn)
{
    test::TempDir dir;
    std::string bytes = test::readFile(kJet4);
    ASSERT_TRUE(damages().front().damage(bytes));
    const std::string damaged = dir.write("damaged.mdb", bytes);
    const std::string target = dir.file("HX.mdb");
    fs::copy_file(kJet4Rows, target);
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    test::execOn(target, "UPDATE T番組データ SET レース名 = '先のレース' WHERE rowid = 1; UPDATE C場 SET 場 = '先' WHERE rowid = 1;");
    const std::string before = test::readFile(target);
    const ImportOutcome refused = ImportDatabase(importOf(damaged, target));
    EXPECT_EQ(refused.status, ImportStatus::Failed);
    EXPECT_NE(refused.reason.find(damages().front().said), std::string::npos) << refused.reason;
    EXPECT_EQ(test::readFile(target), before);
    EXPECT_FALSE(fs::exists(target + ".import"));

    ImportRequest salvage = importOf(damaged, target);
    salvage.salvage = true;
    const ImportOutcome salvaged = ImportDatabase(salvage);
    ASSERT_EQ(salvaged.status, ImportStatus::Imported) << salvaged.reason;
    EXPECT_NE(salvaged.reason.find("読み込めない表は取り込みませんでした: T番組データ"), std::string::npos) << salvaged.reason;
    EXPECT_EQ(scalar(target, "SELECT レース名 FROM T番組データ WHERE rowid = 1"), "先のレース");
    EXPECT_EQ(scalar(target, "SELECT 場 FROM C場 WHERE rowid = 1"), scalar(kJet4Rows, "SELECT 場 FROM C場 WHERE rowid = 1"));
}

// The 300 kB memo's chain of pages cut after its first page: the import is refused naming the
// table, the column and the row, never with the memo cut short.
TEST_F(AccessImportTest, AMemoThatCannotBeReadWholeIsRefusedNamingTableColumnAndRow)
{
    test::TempDir dir;
    std::string bytes = test::readFile(kJet4);
    const std::string memo = scalar(kJet4Rows, "SELECT ユーザメモ FROM T馬基本データ WHERE 血統登録番号 = '24102970'");
    const std::uint32_t units = test::Utf16Units(memo);
    ASSERT_TRUE(test::CutLongValueChain(bytes, 2 * units));
    const std::string damaged = dir.write("cut.mdb", bytes);
    const std::string target = dir.file("HX.mdb");
    const ImportOutcome outcome = ImportDatabase(importOf(damaged, target));
    EXPECT_EQ(outcome.status, ImportStatus::Failed);
    const std::string row = scalar(kJet4Rows, "SELECT count(*) FROM T馬基本データ WHERE rowid <= "
                                              "(SELECT rowid FROM T馬基本データ WHERE 血統登録番号 = '24102970')");
    EXPECT_NE(outcome.reason.find("表「T馬基本データ」"), std::string::npos) << outcome.reason;
    EXPECT_NE(outcome.reason.find("列「ユーザメモ」の " + row + " 行目の値を最後まで読めません"), std::string::npos)
        << outcome.reason;
    EXPECT_FALSE(fs::exists(target));
}

// A Jet 3 file of code page 932 holding a text with a byte pair CP932 has no character for
// (tools/access_fixtures/make_jet3_cp932.py): the import is refused naming the table and column.
TEST_F(AccessImportTest, ATextInvalidInItsCodePageRefusesTheImportNamingTableAndColumn)
{
    test::TempDir dir;
    const std::string target = dir.file("HX.mdb");
    const ImportOutcome outcome = ImportDatabase(importOf(kAccessDir + "nwind-cp932.mdb", target));
    EXPECT_EQ(outcome.status, ImportStatus::Failed);
    EXPECT_NE(outcome.reason.find("表「C競走種別」の列「競走種別」: 文字コードとして正しくない文字を含む値が 1 件あります"),
              std::string::npos) << outcome.reason;
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
} // namespace hx
