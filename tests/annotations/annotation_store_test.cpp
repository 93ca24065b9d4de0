/*
 * Checks reading, saving and heading of the notes on horses and races against real SQLite files. A
 * database test puts rows in through AnnotationDb, calls ReadAnnotationForm or SaveAnnotation with
 * the file's path, and then compares the returned form or the row read back through AnnotationDb's
 * own connection. The memo column carries colours and dates as %FC, %BC, %AD and %ED items ahead
 * of the user's text, so many expectations are about splitting and composing that string. The
 * fixture also captures log lines and messages, because a missing record has to stay silent while
 * a failure has to be logged.
 */
#include "annotations/annotation_store.h"

#include "annotations/annotation_test_db.h"
#include "platform/ascii_text.h"
#include "db/access_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hx {
namespace {

using test::Stored;

// 16711680 is 255 * 65536 and appears in decimal inside the %FC and %BC items of the stored memos
// below, so a parsed item can be compared with this constant directly.
constexpr Colour kBlue = 16711680;
constexpr Colour kYellow = 65535;

// The form of a read that found its record.
std::optional<AnnotationForm> formOf(const AnnotationRead& read)
{
    // NoRecord and Failed both come out as nullopt, so callers assert on the result before they
    // dereference it. Tests that must tell the two apart look at the outcome itself.
    if (read.outcome != ReadOutcome::Read)
        return std::nullopt;
    return read.form;
}

// Members are built in the order they are declared: path needs folder, and db opens the file at
// path. They are destroyed in reverse, so the connection is closed before the folder object goes.
class AnnotationStoreTest : public ::testing::Test {
protected:
    AnnotationTarget horse(const std::string& key) const { return {AnnotationKind::Horse, key, "T"}; }
    AnnotationTarget race(const std::string& key, const std::string& td) const { return {AnnotationKind::Race, key, td}; }

    test::TempDir folder;
    test::LogCapture log;
    test::RecordingApplication recorder;
    std::string path = folder.file("HX.mdb");
    test::AnnotationDb db{path};
};

// Every item in the first horse's memo differs from the fallback colours passed to the read, so
// white or red in the form would mean that the stored items were ignored. The other horses are
// there for the tag list: one repeats 本命, which must be offered once.
TEST_F(AnnotationStoreTest, HorseFormReadsTextsColoursDatesAndTheUsedTags)
{
    db.addHorse("2019100001", "テストホース", "本命", "先行力あり", "%FC{16711680}%BC{65535}%AD{20240105}%ED{20240301}長距離向き");
    db.addHorse("2019100002", "ベツノウマ", "穴", {}, {});
    db.addHorse("2019100003", "サンバンメ", "本命", {}, {});
    db.addHorse("2019100004", "ノータグ", "", {}, {});
    db.addHorse("2019100005", "ヌル", {}, {}, {});

    const auto form = formOf(ReadAnnotationForm(path, horse("2019100001"), kWhite, kRed));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->horseName, "テストホース");
    EXPECT_EQ(form->tag, "本命");
    EXPECT_EQ(form->review, "先行力あり");
    EXPECT_EQ(form->memo, "長距離向き");
    EXPECT_EQ(form->look.fore, kBlue);
    EXPECT_EQ(form->look.back, kYellow);
    // The item holds 20240105 without separators, and the form shows it with slashes.
    EXPECT_EQ(form->look.addedDate, "2024/01/05");
    EXPECT_EQ(form->look.changedDate, "2024/03/01");
    // Byte order of the UTF-8 texts; the empty and the NULL tag are not offered.
    EXPECT_EQ(form->usedTags, (std::vector<std::string>{"本命", "穴"}));
    EXPECT_TRUE(log.lines().empty());
}

// A tag of two spaces counts as no tag. The dates in the memo are then withheld, the colours are
// those passed in by the caller, and the text after the items is still shown.
TEST_F(AnnotationStoreTest, AnUntaggedRecordShowsNoDatesAndTheLastColours)
{
    db.addHorse("2019100001", "ノータグ", "  ", {}, "%FC{16711680}%AD{20240105}%ED{20240301}メモ");
    const auto form = formOf(ReadAnnotationForm(path, horse("2019100001"), kBlue, kYellow));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->memo, "メモ");
    EXPECT_EQ(form->look.fore, kBlue);
    EXPECT_EQ(form->look.back, kYellow);
    EXPECT_EQ(form->look.addedDate, "");
    EXPECT_EQ(form->look.changedDate, "");
}

// The third case uses a key that exists, but only in the T table, so asking for it with D proves
// that the read does not fall back to the other set. None of these cases is an error, hence the
// empty log.
TEST_F(AnnotationStoreTest, MissingRecordsOpenNothingSilently)
{
    db.addHorse("2019100001", "テストホース");
    db.addRace("T番組データ", "0526122001", "テスト1R");
    struct Case {
        const char* name;
        AnnotationTarget target;
    } cases[] = {
        {"unknown horse", horse("2019999999")},
        {"empty race key", race("", "T")},
        {"race of the other set", race("0526122001", "D")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAnnotationForm(path, c.target, kWhite, kRed).outcome, ReadOutcome::NoRecord);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnnotationStoreTest, RaceFormReadsTheChosenSetAndOffersTagsOfBothSetsOnce)
{
    db.addRace("T番組データ", "0526122001", "今日1R", "勝負", "T側", {});
    db.addRace("T番組データ", "0526122002", "今日2R", "見送", {}, {});
    db.addRace("D番組データ", "0526121301", "先週1R", "勝負", "D側", "%AD{20261213}%ED{20261214}先週");
    db.addRace("D番組データ", "0526121302", "先週2R", "穴", {}, {});

    // The row comes from the D table alone, while the tag list is gathered from both: 見送 is stored
    // only in T, and 勝負 is in both but listed once.
    const auto archive = formOf(ReadAnnotationForm(path, race("0526121301", "D"), kWhite, kRed));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->review, "D側");
    EXPECT_EQ(archive->memo, "先週");
    EXPECT_EQ(archive->look.addedDate, "2026/12/13");
    // The memo has date items but no colour items, so the two colours given to the read come back
    // unchanged.
    EXPECT_EQ(archive->look.fore, kWhite);
    EXPECT_EQ(archive->look.back, kRed);
    EXPECT_EQ(archive->usedTags, (std::vector<std::string>{"勝負", "穴", "見送"}));

    // addRace hands the row builder "20" plus the six key characters from the third on. Key
    // 0526121301 therefore gives 20261213, and 0526122001 below gives 20261220.
    EXPECT_EQ(archive->raceDay, "20261213");

    const auto current = formOf(ReadAnnotationForm(path, race("0526122001", "T"), kWhite, kRed));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->review, "T側");
    EXPECT_EQ(current->raceDay, "20261220");
}

// The heading needs no database, only the day and the row's named texts. The race number is taken
// from the end of the key without its leading zero: 06265611 gives 11R and 05265601 gives 1R. A
// part that is missing, blank or unreadable is left out together with its space, as the last three
// cases show.
TEST(RaceNoteHeadingTest, NamesTheDayTheCourseTheNumberAndTheRace)
{
    struct Case {
        const char* name;
        std::string day;
        std::vector<std::pair<std::string, std::string>> row;
        std::string heading;
    } cases[] = {
        {"race list row", "20261220", {{"レースキー", "06265611"}, {"場", "中山"}, {"レース名", "紫苑カップ"}},
         "2026/12/20 中山 11R 紫苑カップ"},
        {"first race", "20261220", {{"レースキー", "05265601"}, {"場", "東京"}, {"レース名", "サラ系２歳未勝利"}},
         "2026/12/20 東京 1R サラ系２歳未勝利"},
        {"no course column", "20261213", {{"レースキー", "05265502"}, {"レース名", "先週2R"}}, "2026/12/13 2R 先週2R"},
        {"a key too short for its number", "20261220", {{"レースキー", "05"}, {"場", "東京"}}, "2026/12/20 東京"},
        {"no day", "", {{"レースキー", "05265603"}, {"場", "東京"}, {"レース名", "  "}}, "東京 3R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowRecord row;
        for (const auto& [name, text] : c.row)
            row.Put(name, text);
        EXPECT_EQ(RaceNoteHeading(c.day, row), c.heading);
    }
}

// Each case gets its own folder and database, so the same key can be used again and always starts
// from the old texts. An empty added date in the input makes the save use its own day for both
// dates, which is why every memo begins with the same two items, even when tag and text are empty.
// White as fore and red as back write no colour item. Quotes must come back unchanged, with
// exactly one row touched.
TEST_F(AnnotationStoreTest, SaveStoresTrimmedTextsEmptyAsNullAndTheComposedMemo)
{
    struct Case {
        const char* name;
        AnnotationInput input;
        Stored tag, review;
        std::string memoAfterItems;
    } cases[] = {
        {"trimmed", {" 本命 ", "  先行  ", "  長距離向き ", kWhite, kRed, ""}, "本命", "先行", "長距離向き"},
        {"empty texts are NULL", {"", "   ", "", kWhite, kRed, ""}, std::nullopt, std::nullopt, ""},
        {"quotes verbatim", {"'a\"", "it's \"ok\"", "x' OR '1'='1", kWhite, kRed, ""}, "'a\"", "it's \"ok\"",
         "x' OR '1'='1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir own;
        const std::string file = own.file("HX.mdb");
        test::AnnotationDb one(file);
        one.addHorse("2019100001", "テストホース", "旧", "旧短評", "旧メモ");
        const SaveResult result = SaveAnnotation(file, horse("2019100001"), c.input, "20261220");
        EXPECT_EQ(result.outcome, SaveOutcome::Saved);
        EXPECT_EQ(result.changedRows, 1);
        const auto stored = one.horse("2019100001");
        EXPECT_EQ(stored.tag, c.tag);
        EXPECT_EQ(stored.review, c.review);
        EXPECT_EQ(stored.memo, "%AD{20261220}%ED{20261220}" + c.memoAfterItems);
    }
}

TEST_F(AnnotationStoreTest, ResavingKeepsTheAddedDateAndMovesTheChangedDate)
{
    db.addHorse("2019100001", "テストホース", "本命", {}, "%FC{16711680}%AD{20240105}%ED{20240301}メモ");
    auto form = formOf(ReadAnnotationForm(path, horse("2019100001"), kWhite, kRed));
    ASSERT_TRUE(form);
    // The form's values go back in just as a dialog would return them, including the added date in
    // its slashed form 2024/01/05. The save has to turn that into 20240105 again, and only %ED
    // takes the day of the save.
    AnnotationInput input{form->tag, form->review, form->memo, form->look.fore, form->look.back, form->look.addedDate};
    ASSERT_EQ(SaveAnnotation(path, horse("2019100001"), input, "20261220").outcome, SaveOutcome::Saved);
    EXPECT_EQ(db.horse("2019100001").memo, "%FC{16711680}%AD{20240105}%ED{20261220}メモ");

    // Cleared tag: the next opening shows no dates nor the stored colours, and the save after it
    // starts a new added date.
    input.tag = "";
    ASSERT_EQ(SaveAnnotation(path, horse("2019100001"), input, "20261221").outcome, SaveOutcome::Saved);
    form = formOf(ReadAnnotationForm(path, horse("2019100001"), kWhite, kRed));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->look.addedDate, "");
    // The look read after the tag was cleared has an empty added date and the white passed to that
    // read. The final memo therefore starts at 20261222 and has lost its %FC item, although the
    // text メモ survives.
    input = {"再", "", form->memo, form->look.fore, form->look.back, form->look.addedDate};
    ASSERT_EQ(SaveAnnotation(path, horse("2019100001"), input, "20261222").outcome, SaveOutcome::Saved);
    EXPECT_EQ(db.horse("2019100001").memo, "%AD{20261222}%ED{20261222}メモ");
}

// The limit is in characters, not bytes: 勝負気配 takes twelve bytes in UTF-8 and is accepted. It is
// applied before trimming, so "abcd " counts as five and is refused although its trimmed form
// would fit.
TEST_F(AnnotationStoreTest, ATagOfMoreThanFourCharactersIsRefusedAndNothingIsShown)
{
    struct Case {
        const char* name;
        std::string tag;
        bool refused;
    } cases[] = {
        {"four full-width", "勝負気配", false},
        {"five", "勝負気配濃", true},
        {"four and a leading space", " 勝負気配", true},
        {"four and a trailing space", "abcd ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.messages.clear();
        // The tag is part of the key, which gives each case its own row in the shared database. A
        // refused save must leave 前 in it.
        db.addHorse("K" + c.tag, "ウマ", "前", {}, {});
        const SaveResult result = SaveAnnotation(path, horse("K" + c.tag), {c.tag, "", "", kWhite, kRed, ""}, "20261220");
        EXPECT_EQ(result.outcome, c.refused ? SaveOutcome::TagTooLong : SaveOutcome::Saved);
        EXPECT_EQ(db.horse("K" + c.tag).tag, c.refused ? Stored("前") : Stored(std::string(TrimSpaces(c.tag))));
        // The refusal is the dialog's to tell.
        EXPECT_TRUE(recorder.messages.empty());
    }
}

// The same key is stored in both tables, so a save that ignored the target's set would change the
// T row too. Only the back colour differs from the pair that writes no items, so the memo gets %BC
// and no %FC.
TEST_F(AnnotationStoreTest, RaceSaveWritesTheSetOfTheDayOnly)
{
    db.addRace("T番組データ", "0526121301", "同じキー", "T", {}, {});
    db.addRace("D番組データ", "0526121301", "先週1R", {}, {}, {});
    const SaveResult result =
        SaveAnnotation(path, race("0526121301", "D"), {"勝負", "", "", kWhite, kBlue, ""}, "20261220");
    EXPECT_EQ(result.changedRows, 1);
    EXPECT_EQ(db.race("D番組データ", "0526121301").tag, Stored("勝負"));
    EXPECT_EQ(db.race("D番組データ", "0526121301").memo, Stored("%BC{16711680}%AD{20261220}%ED{20261220}"));
    EXPECT_EQ(db.race("T番組データ", "0526121301").tag, Stored("T"));
}

// Saved means only that the statement ran. A caller that needs to know whether a record was really
// changed has to look at changedRows.
TEST_F(AnnotationStoreTest, ASaveThatChangesNoRowLeavesTheFlagDown)
{
    const SaveResult result = SaveAnnotation(path, horse("2019999999"), {"本命", "", "", kWhite, kRed, ""}, "20261220");
    EXPECT_EQ(result.outcome, SaveOutcome::Saved);
    EXPECT_EQ(result.changedRows, 0);
}

TEST_F(AnnotationStoreTest, FailuresAreReportedUnderTheHandlersNames)
{
    // A database without the annotation tables.
    const std::string bare = folder.file("bare.mdb");
    {
        sqlite3* handle = nullptr;
        sqlite3_open(bare.c_str(), &handle);
        // Creating a table makes SQLite write a valid database file, so the calls below fail on
        // the missing annotation tables and not on opening the file.
        sqlite3_exec(handle, "CREATE TABLE x (a TEXT)", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }
    const SaveResult failed = SaveAnnotation(bare, horse("1"), {"本命", "", "", kWhite, kRed, ""}, "20261220");
    EXPECT_EQ(failed.outcome, SaveOutcome::Failed);
    EXPECT_EQ(failed.changedRows, 0);
    // A read that fails is told apart from one that finds no record, and says why.
    for (const AnnotationTarget& target : {horse("1"), race("0526122001", "T")}) {
        const AnnotationRead read = ReadAnnotationForm(bare, target, kWhite, kRed);
        EXPECT_EQ(read.outcome, ReadOutcome::Failed);
        EXPECT_NE(read.error.description.find("no such table"), std::string::npos) << read.error.description;
    }
    std::vector<std::string> procedures;
    for (const auto& line : log.lines())
        procedures.push_back(line.procedure);
    // One save and two reads have failed by now. The check asks only that each name occurs, not
    // for an order or a number of lines.
    auto has = [&](const char* name) { return std::find(procedures.begin(), procedures.end(), name) != procedures.end(); };
    EXPECT_TRUE(has("tlbMain_ButtonClick"));
    EXPECT_TRUE(has("mnuCheckUma_Click"));
    EXPECT_TRUE(has("mnuEditCheck_Click"));
}

// The other connection gives up its write lock after 300 ms while the save is waiting. The wait
// must end in an ordinary save, with nothing logged.
TEST_F(AnnotationStoreTest, ASaveWaitsForASiblingsWriteToEnd)
{
    db.addHorse("2019100001", "テストホース", "旧", {}, {});
    test::LockHolder sibling(path, test::LockKind::Write);
    ASSERT_TRUE(sibling.locked());
    sibling.releaseAfter(std::chrono::milliseconds(300));
    const SaveResult result = SaveAnnotation(path, horse("2019100001"), {"本命", "", "", kWhite, kRed, ""}, "20261220");
    EXPECT_EQ(result.outcome, SaveOutcome::Saved);
    EXPECT_EQ(result.changedRows, 1);
    EXPECT_EQ(db.horse("2019100001").tag, Stored("本命"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnnotationStoreTest, ASaveLockedPastTheWaitFailsAndWritesNothing)
{
    // Shortens the lock wait so that the save gives up quickly. The holder here has no timed
    // release and keeps the lock until its block ends, so the wait cannot succeed.
    test::ScopedLockWait shortWait(50);
    db.addHorse("2019100001", "テストホース", "旧", {}, {});
    {
        test::LockHolder sibling(path, test::LockKind::Write);
        ASSERT_TRUE(sibling.locked());
        const SaveResult result =
            SaveAnnotation(path, horse("2019100001"), {"本命", "", "", kWhite, kRed, ""}, "20261220");
        EXPECT_EQ(result.outcome, SaveOutcome::Failed);
        EXPECT_EQ(result.changedRows, 0);
    }
    // The holder's block has ended, so the row is read with the lock released and shows that the
    // failed save left the old tag in place.
    EXPECT_EQ(db.horse("2019100001").tag, Stored("旧"));
    const auto lines = log.lines();
    // Stops the test unless there is exactly one line, which also keeps lines[0] below within
    // range.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].procedure, "tlbMain_ButtonClick");
    EXPECT_EQ(lines[0].number, "3050");
}

} // namespace
} // namespace hx
