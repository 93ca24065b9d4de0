/*
 * Checks the small items of the form %KEY{value} that are stored in front of a memo's own text: FC
 * and BC for the text and background colours, AD and ED for the days it was added and last
 * changed. MemoItem reads one item and StripMemoItems leaves the text alone. ReadAnnotationLook
 * turns the items into colours and date labels, and ComposeMemo writes them anew from those. The
 * later tests run this as a cycle, as a dialog does: read, strip, compose with the old added date,
 * read again.
 */
#include "db/memo_items.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

struct ItemCase {
    const char* name;
    std::string memo;
    std::string key;
    std::string value;
};

// The value runs from the key's opening brace to the first "}" after it, even across the start of
// another item, as the "2024x%ED{20240102" case shows. A missing key, an unclosed item and an
// empty value all give the empty text, so a caller cannot tell them apart.
TEST(MemoItemTest, ReadsTheFirstCompleteItemOfTheKey)
{
    const ItemCase cases[] = {
        {"no items", "長距離向き", "FC", ""},
        {"plain value", "%FC{16711680}%BC{65535}memo", "BC", "65535"},
        {"empty value", "%FC{}rest", "FC", ""},
        {"no closing brace", "%FC{255 rest", "FC", ""},
        {"first of two", "%FC{255}%FC{65535}", "FC", "255"},
        {"case-sensitive key", "%fc{255}", "FC", ""},
        {"closing brace further on", "%AD{2024x%ED{20240102}", "AD", "2024x%ED{20240102"},
        {"key not at the head", "長距離%ED{20240102}", "ED", "20240102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MemoItem(c.memo, c.key), c.value);
    }
}

struct StripCase {
    const char* name;
    std::string memo;
    std::string stripped;
};

// A span starts at "%", needs a "{" after it and ends at the first "}" after that "{". So in
// "%x}y{z}w" the first "}" does not count, the span ends behind z and only "w" is left, while
// "%x}y{z" has no end and stays whole. The rule asks for no known key, which is why "%の馬{注}" goes
// too.
TEST(StripMemoItemsTest, RemovesEverySpanFromPercentToBraceWithAnOpeningBetween)
{
    const StripCase cases[] = {
        {"no items", "長距離向き", "長距離向き"},
        {"system items", "%FC{16711680}%BC{65535}%AD{20240101}%ED{20240102}長距離向き", "長距離向き"},
        {"text between percent and brace", "50%の馬{注}です", "50です"},
        {"percent alone", "勝率50%", "勝率50%"},
        {"opening brace alone", "a{b", "a{b"},
        {"closing brace alone", "a}b", "a}b"},
        {"percent then opening, no closing", "50%の{馬", "50%の{馬"},
        {"closing before opening", "%x}y{z", "%x}y{z"},
        {"closing before opening then a closing", "%x}y{z}w", "w"},
        {"items inside text", "前%FC{1}中%BC{2}後", "前中後"},
        {"empty memo", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StripMemoItems(c.memo), c.stripped);
    }
}

struct LookCase {
    const char* name;
    std::string tag;
    std::string memo;
    Colour fore;
    Colour back;
    std::string added;
    std::string changed;
};

TEST(ReadAnnotationLookTest, ReadsColoursAndDatesForATag)
{
    // Unlike the defaults of white on red, so a case that wrongly fell back on the last colours
    // would fail.
    const Colour lastFore = Rgb(0, 0, 255);
    const Colour lastBack = Rgb(0, 255, 0);
    // A colour is a number from 0 to 16777215 with red in the lowest byte: 16711680 is 0xFF0000,
    // blue, and 65535 is 0x00FFFF, yellow. Anything else inside the braces gives the default for
    // that colour alone, so an empty FC beside BC{0} reads as white on black. Only the first FC
    // counts, even when it is the unusable one of the two.
    const LookCase cases[] = {
        {"memo without items", "注目", "長距離向き", kWhite, kRed, "", ""},
        {"all items", "注目", "%FC{16711680}%BC{65535}%AD{20240105}%ED{20241231}x", 16711680, 65535,
         "2024/01/05", "2024/12/31"},
        {"FC with empty value", "注目", "%FC{}%BC{0}", kWhite, kBlack, "", ""},
        {"FC without closing brace", "注目", "%FC{65535", kWhite, kRed, "", ""},
        {"two FC items", "注目", "%FC{65535}%FC{0}", 65535, kRed, "", ""},
        {"colour not a number", "注目", "%FC{blue}%BC{12ab}", kWhite, kRed, "", ""},
        {"colour with spaces", "注目", "%FC{ 255}", kWhite, kRed, "", ""},
        {"negative colour", "注目", "%FC{-1}", kWhite, kRed, "", ""},
        {"colour above white", "注目", "%BC{16777216}", kWhite, kRed, "", ""},
        {"colour beyond 32 bits", "注目", "%BC{99999999999}", kWhite, kRed, "", ""},
        {"tag with spaces around", " 勝負 ", "%AD{20240105}", kWhite, kRed, "2024/01/05", ""},
        {"typed item on a white-text tag is read", "注目", "%BC{65535}%AD{20240101}%ED{20240101}%FC{255}",
         255, 65535, "2024/01/01", "2024/01/01"},
        {"typed item after a saved FC changes nothing", "注目",
         "%FC{65280}%AD{20240101}%ED{20240101}%FC{255}", 65280, kRed, "2024/01/01", "2024/01/01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AnnotationLook look = ReadAnnotationLook(c.tag, c.memo, lastFore, lastBack);
        // True even for a memo without items: a tag that is not blank always settles the colours,
        // by default if need be.
        EXPECT_TRUE(look.coloursRead);
        EXPECT_EQ(look.fore, c.fore);
        EXPECT_EQ(look.back, c.back);
        EXPECT_EQ(look.addedDate, c.added);
        EXPECT_EQ(look.changedDate, c.changed);
    }
}

// A tag of spaces counts as empty. The items in the memo are then not looked at, and the colours
// passed in come back unchanged.
TEST(ReadAnnotationLookTest, EmptyTagKeepsTheLastColoursAndShowsNoDates)
{
    for (const std::string tag : {"", "   "}) {
        SCOPED_TRACE("tag '" + tag + "'");
        const AnnotationLook look =
            ReadAnnotationLook(tag, "%FC{0}%BC{0}%AD{20240101}%ED{20240102}", Rgb(1, 2, 3), Rgb(4, 5, 6));
        EXPECT_FALSE(look.coloursRead);
        EXPECT_EQ(look.fore, Rgb(1, 2, 3));
        EXPECT_EQ(look.back, Rgb(4, 5, 6));
        EXPECT_EQ(look.addedDate, "");
        EXPECT_EQ(look.changedDate, "");
    }
}

// The last two digits are the day, the two before them the month, and the rest the year. "12345"
// is first padded to eight places, giving "   1/23/45", while a ninth digit goes to the year.
TEST(DateLabelTest, FillsEightPlacesFromTheRight)
{
    EXPECT_EQ(FormatDateLabel("20240105"), "2024/01/05");
    EXPECT_EQ(FormatDateLabel(""), "");
    EXPECT_EQ(FormatDateLabel("12345"), "   1/23/45");
    EXPECT_EQ(FormatDateLabel("123456789"), "12345/67/89");
    EXPECT_EQ(DateFromLabel("2024/01/05"), "20240105");
}

struct ComposeCase {
    const char* name;
    Colour fore;
    Colour back;
    std::string addedLabel;
    std::string memoText;
    std::string stored;
};

TEST(ComposeMemoTest, WritesItemsThenTheTrimmedMemo)
{
    // The day is passed in rather than taken from the clock, so the stored texts can be compared
    // whole.
    const std::string today = "20241220";
    // Default colours are not written, as reading supplies them again: black on red stores FC{0}
    // and no BC. The added date arrives as a label and is kept only if eight ASCII digits remain
    // without the slashes; "20230/50/11" leaves nine, so today is used. Trimming takes ordinary
    // spaces, not the full-width one.
    const ComposeCase cases[] = {
        {"blue on yellow", Rgb(0, 0, 255), Rgb(255, 255, 0), "", "長距離向き",
         "%FC{16711680}%BC{65535}%AD{20241220}%ED{20241220}長距離向き"},
        {"white on red writes no colours", kWhite, kRed, "", "", "%AD{20241220}%ED{20241220}"},
        {"black text", kBlack, kRed, "", "", "%FC{0}%AD{20241220}%ED{20241220}"},
        {"re-save keeps AD and moves ED", kWhite, kRed, "2023/05/01", " メモ ",
         "%AD{20230501}%ED{20241220}メモ"},
        {"full-width space is kept", kWhite, kRed, "", "　a　", "%AD{20241220}%ED{20241220}　a　"},
        // An added date that is no eight digits cannot be kept: today is the added day.
        {"added date of seven digits", kWhite, kRed, "    /  / 1", "", "%AD{20241220}%ED{20241220}"},
        {"added date of letters", kWhite, kRed, "abcd/ef/gh", "", "%AD{20241220}%ED{20241220}"},
        {"added date of full-width digits", kWhite, kRed, "２０２３/０５/０１", "", "%AD{20241220}%ED{20241220}"},
        {"added date of nine digits", kWhite, kRed, "20230/50/11", "", "%AD{20241220}%ED{20241220}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComposeMemo(c.fore, c.back, c.addedLabel, c.memoText, today), c.stored);
    }
}

TEST(ComposeMemoTest, RoundTripReadsBackWhatWasSaved)
{
    const Colour fore = Rgb(10, 20, 30);
    const Colour back = Rgb(200, 100, 50);
    // Neither colour is a default, so both are stored: FC{1971210}, which is 10 + 20 * 256 + 30 *
    // 65536, and BC{3302600}.
    const std::string first = ComposeMemo(fore, back, "", "長距離向き", "20240101");
    AnnotationLook look = ReadAnnotationLook("注目", first, kWhite, kRed);
    EXPECT_EQ(look.fore, fore);
    EXPECT_EQ(look.back, back);
    EXPECT_EQ(look.addedDate, "2024/01/01");
    EXPECT_EQ(look.changedDate, "2024/01/01");
    EXPECT_EQ(StripMemoItems(first), "長距離向き");

    // Saving again later through the dialog's labels keeps the first day.
    const std::string second =
        ComposeMemo(look.fore, look.back, look.addedDate, StripMemoItems(first), "20240315");
    look = ReadAnnotationLook("注目", second, kWhite, kRed);
    EXPECT_EQ(look.addedDate, "2024/01/01");
    EXPECT_EQ(look.changedDate, "2024/03/15");
    EXPECT_EQ(StripMemoItems(second), "長距離向き");
}

// A stored added-date item that holds the changed-date item (its closing brace lost) is replaced
// by the day of the next save, not kept for ever.
TEST(ComposeMemoTest, AMalformedAddedDateIsReplacedOnSave)
{
    // The AD value here is "%ED{1", which is no date, so the save takes its own day. Stripping
    // removes "%AD{%ED{1}" as a single span and leaves the text.
    const std::string stored = "%AD{%ED{1}メモ";
    AnnotationLook look = ReadAnnotationLook("注目", stored, kWhite, kRed);
    const std::string resaved = ComposeMemo(look.fore, look.back, look.addedDate, StripMemoItems(stored), "20240202");
    EXPECT_EQ(resaved, "%AD{20240202}%ED{20240202}メモ");
    look = ReadAnnotationLook("注目", resaved, kWhite, kRed);
    EXPECT_EQ(look.addedDate, "2024/02/02");
}

TEST(ComposeMemoTest, TypedItemsAreDroppedByTheNextSave)
{
    // The memo box shows the stripped memo, so an item the user typed does not survive a save.
    const std::string stored = "%AD{20240101}%ED{20240101}%FC{255}メモ";
    const AnnotationLook look = ReadAnnotationLook("注目", stored, kWhite, kRed);
    EXPECT_EQ(look.fore, 255u);
    // White is passed instead of look.fore, as if chosen in the dialog. Passing look.fore would
    // store 255 as a proper FC item, and the typed colour would live on.
    const std::string resaved = ComposeMemo(kWhite, look.back, look.addedDate, StripMemoItems(stored), "20240202");
    EXPECT_EQ(resaved, "%AD{20240101}%ED{20240202}メモ");
}

// A memo the user types that holds what looks like an item keeps its text: each "%" that a
// "{...}" span follows is stored as "％" and reads back so; any other "%" stays as typed.
TEST(ComposeMemoTest, TypedSpansSurviveTheSaveWithOnlyThePercentChanged)
{
    const struct {
        const char* name;
        std::string typed;
        std::string readBack;
    } cases[] = {
        {"an added-date span", "%AD{x}", "％AD{x}"},
        {"a colour span", "色は%FC{1}のまま", "色は％FC{1}のまま"},
        {"two spans", "%ED{1} と %BC{2}", "％ED{1} と ％BC{2}"},
        {"a percent before a later brace pair", "5% (約{3})", "5％ (約{3})"},
        {"a lone percent", "勝率50%", "勝率50%"},
        {"a percent after the last brace pair", "{a} 100%", "{a} 100%"},
        {"an opening brace never closed", "%AD{x", "%AD{x"},
        {"a closing brace before the opening", "%a}{", "%a}{"},
        {"a full-width percent already there", "％AD{x}", "％AD{x}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored as typed, such a span would be lost on reading: "5% (約{3})" would be stripped to
        // "5)". The full-width percent starts no span, so the text stays whole.
        const std::string stored = ComposeMemo(kWhite, kRed, "", c.typed, "20241220");
        EXPECT_EQ(StripMemoItems(stored), c.readBack);
        const AnnotationLook look = ReadAnnotationLook("注目", stored, kWhite, kRed);
        // The typed %FC{1} and %BC{2} must not act as items; nor may a typed %AD{x} stand in for
        // the real added date.
        EXPECT_EQ(look.fore, kWhite);
        EXPECT_EQ(look.back, kRed);
        EXPECT_EQ(look.addedDate, "2024/12/20");
        // Saving what the dialog shows again changes nothing more.
        EXPECT_EQ(StripMemoItems(ComposeMemo(kWhite, kRed, look.addedDate, StripMemoItems(stored), "20241221")),
                  c.readBack);
    }
}

} // namespace
} // namespace hx
