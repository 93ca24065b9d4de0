// The grid as a daily user drives it through the real window: sorting by number, readable headers,
// kept widths, the keyboard, find, block copy and the row mark.
#include "ui/ui_fixture.h"

#include "annotations/grid_events.h"
#include "app/program_state.h"
#include "output/workbook_reader.h"
#include "render/header_breaks.h"
#include "platform/settings_store.h"
#include "platform/user_settings.h"
#include "ui/find_bar.h"
#include "ui/grid_header_view.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"
#include "ui/main/frm_hx_today.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTest>

#include <filesystem>

namespace hx::test {
namespace {

// The window on the demo database's day (a copy of the one the test run writes), shown and active so that its shortcuts answer.
class GridDailyUseTest : public WindowTest {
protected:
    // The base set-up runs first, since the lines after it use what the fixture provides: mdbPath
    // and recordDay. The working copy and the recorded day are in place before a test constructs
    // its window.
    void SetUp() override
    {
        WindowTest::SetUp();
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so a missing demo
        // database shows as this one message and not as a string of failures in the grid.
        ASSERT_TRUE(std::filesystem::exists(HX_DEMO_DB)) << HX_DEMO_DB << " is written by the test demo_db";
        // Without overwrite_existing, copy_file reports an error when the target is already there.
        // The tests work on this copy and leave the demo database itself as it was.
        std::filesystem::copy_file(HX_DEMO_DB, mdbPath, std::filesystem::copy_options::overwrite_existing);
        recordDay("2026/11/08");
    }

    // Returns a window that is loaded, active and has its grid focused, and the caller owns it. A
    // null tab leaves the start tab alone. The checks are EXPECTs because GoogleTest's ASSERT
    // macros need a function that returns void, so a window with an empty grid is still handed
    // back after the failure is recorded.
    std::unique_ptr<FrmHXToday> open(const char* tab)
    {
        auto w = std::make_unique<FrmHXToday>(&recorder);
        // The start tab is set before Load, so that the first build is already the one for this
        // tab.
        if (tab)
            w->setStartTab(tab);
        w->Load();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        EXPECT_GT(w->grid().RowCount(), 0);
        w->gridView()->setFocus();
        return w;
    }

    // Finds a column by its exact caption, which the grid keeps in row 0. Grid columns and rows
    // count from 1 while Qt's model, view and header count from 0, hence the "- 1" wherever the
    // result goes to Qt. A caption that is not found fails the test but still yields column 1, so
    // the caller goes on with a usable number.
    static int columnOf(FrmHXToday& w, const std::string& header)
    {
        for (int c = 1; c <= w.grid().ColumnCount(); ++c)
            if (w.grid().ReadCell(c, 0) == header)
                return c;
        ADD_FAILURE() << header;
        return 1;
    }

    // The cast is unchecked and holds only while the window's grid view is a GridView. The tests
    // need that type for gridHeader, cellToolTip and fitHeaderHeight.
    static GridView& view(FrmHXToday& w) { return *static_cast<GridView*>(w.gridView()); }

    // Clicks the middle of a header section, away from its edges, where a press would start a
    // resize. The scroll comes first because the section's position is relative to the viewport;
    // it goes by the cell in the first row, so the grid must have at least one row.
    static void clickHeader(FrmHXToday& w, int column)
    {
        QHeaderView* header = w.gridView()->horizontalHeader();
        w.gridView()->scrollTo(w.gridItemModel().index(0, column - 1));
        const QPoint at(header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // Gives the cell's centre in viewport coordinates, for 1-based grid numbers: column 3, row 2
    // is model index (1, 2). The point holds only until the next scroll, so it is best fetched
    // right before the click that uses it.
    static QPoint cellCentre(FrmHXToday& w, int column, int row)
    {
        const QModelIndex index = w.gridItemModel().index(row - 1, column - 1);
        w.gridView()->scrollTo(index);
        return w.gridView()->visualRect(index).center();
    }

    // Types text into a widget one character at a time, as a keyboard (or an input method) would;
    // QTest's own typing knows only ASCII.
    static void type(QWidget* target, const QString& text)
    {
        // The key code is unknown on purpose: a line edit inserts the event's text, and that
        // carries the character. sendEvent delivers at once, so the text is in the field when the
        // function returns.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &release);
        }
    }

    // Sends the key to whichever widget has the focus at that moment, so a test also notices when
    // the focus has gone astray. The grid is only the fallback for when no widget has it.
    static void key(FrmHXToday& w, int k, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.gridView();
        QTest::keyClick(target, static_cast<Qt::Key>(k), modifiers);
    }
};

// Reads the column back after each click, rebuild and tab change, and checks the order of the
// values along with the header's arrow, as either could be right without the other.
TEST_F(GridDailyUseTest, CountsSortByNumberBothWaysWithTheArrowOnTheColumn)
{
    auto w = open("父");
    const int count = columnOf(*w, "度数");
    // Reads the shown texts from the top row down, so the vector has the order the user sees.
    // std::stod throws on a text that does not start with a number, which would end the test.
    auto counts = [&] {
        std::vector<double> values;
        for (int r = 1; r <= w->grid().RowCount(); ++r)
            values.push_back(std::stod(w->grid().DisplayText(count, r)));
        return values;
    };
    // The view really holds counts of one and two digits, written as texts.
    const std::vector<double> before = counts();
    // Numeric and text order differ only when the digit counts differ: as text "9" comes after
    // "10", as a number before it. With one-digit counts alone, a sort by text would pass the
    // checks below.
    ASSERT_LT(*std::min_element(before.begin(), before.end()), 10);
    ASSERT_GE(*std::max_element(before.begin(), before.end()), 10);
    ASSERT_EQ(w->grid().Cell(count, 1).kind, CellKind::Text);

    clickHeader(*w, count);   // 度数 sorts descending first
    std::vector<double> sorted = counts();
    // Descending is checked by reading backwards: 12, 9, 3 from the end is 3, 9, 12, which is
    // sorted. Equal counts side by side pass in both directions.
    EXPECT_TRUE(std::is_sorted(sorted.rbegin(), sorted.rend())) << "descending";
    auto* header = view(*w).gridHeader();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), count - 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    clickHeader(*w, count);
    sorted = counts();
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end())) << "ascending";
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    key(*w, Qt::Key_F5);   // the view built again keeps the tab's sort and its arrow
    sorted = counts();
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), count - 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // Another tab has its own sort (none); back on this one, its sort is there again.
    auto* tabs = w->findChild<QTabBar*>("tabData");
    // Needs a tab to the right of this one. The header pointer taken earlier is used throughout,
    // so the view must keep the same header object across tab changes and rebuilds.
    tabs->setCurrentIndex(tabs->currentIndex() + 1);
    EXPECT_FALSE(header->isSortIndicatorShown());
    tabs->setCurrentIndex(tabs->currentIndex() - 1);
    sorted = counts();
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(*w, count);   // the next click reverses it
    sorted = counts();
    EXPECT_TRUE(std::is_sorted(sorted.rbegin(), sorted.rend()));
}

// Nothing is marked and no cell is current until the user clicks or presses a key in the grid: not
// by a build, a tab click or the grid taking the focus; a refresh keeps what the user marked.
TEST_F(GridDailyUseTest, TheMarkAndTheCurrentCellComeOnlyFromTheUser)
{
    auto w = open("レース一覧");
    // Checks the mark, the current cell and the colour of each cell, since a mark could be painted
    // without being recorded. A failed ASSERT in here leaves only the lambda; the test itself goes
    // on.
    auto nothingMarked = [&] {
        EXPECT_FALSE(w->highlighter().MarkedRow());
        EXPECT_FALSE(w->gridView()->currentIndex().isValid());
        for (int r = 1; r <= w->grid().RowCount(); ++r)
            for (int c = 1; c <= w->grid().ColumnCount(); ++c)
                ASSERT_NE(w->grid().Cell(c, r).back, kMarkColour) << c << "," << r;
    };
    // The focus is what makes this check worth doing: Qt's item views by themselves make a cell
    // current when they gain the focus without having one.
    ASSERT_TRUE(w->gridView()->hasFocus());
    nothingMarked();
    auto* tabs = w->findChild<QTabBar*>("tabData");
    tabs->setCurrentIndex(1);
    ASSERT_EQ(w->strTab(), "注目馬");
    ASSERT_TRUE(w->gridView()->hasFocus());
    nothingMarked();
    // The focus has to leave the grid first, because setFocus on a widget that already has it
    // sends no new focus event. The Tab reason stands for a user who reaches the grid by keyboard.
    w->findChild<QWidget*>("cmbDate")->setFocus();
    w->gridView()->setFocus(Qt::TabFocusReason);
    nothingMarked();

    // The first key makes the first cell current and marks its row.
    key(*w, Qt::Key_Down);
    const QModelIndex first = w->gridView()->currentIndex();
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.row(), 0);
    EXPECT_EQ(w->highlighter().MarkedRow(), 1);
    key(*w, Qt::Key_Down);
    EXPECT_EQ(w->highlighter().MarkedRow(), 2);

    // A refresh keeps the mark and the current cell the user made.
    w->rebuildKeepingPlace();
    EXPECT_EQ(w->highlighter().MarkedRow(), 2);
    // The mark counts rows from 1 and the index from 0, so marked row 2 is index row 1. The column
    // is still the one the first key chose.
    EXPECT_EQ(w->gridView()->currentIndex(), first.sibling(1, first.column()));
}

// Follows one caption from its three-line layout to its tooltip and its column width, then narrows
// a cell until its text is cut, and last widens the columns until the header is back to one line.
TEST_F(GridDailyUseTest, FurlongHeadersBreakAtTheirDesignedBreaksAndHeadersAndCutCellsShowTheirTextAsTooltips)
{
    auto w = open("ハロンタイム");
    auto* header = view(*w).gridHeader();
    // The line count belongs to the whole header row: the longest layout decides it, here three
    // lines for captions such as ハロンタイム10.
    EXPECT_EQ(header->lines(), 3);
    const int first = columnOf(*w, "ハロンタイム10");
    const GridHeaderView::Layout layout = header->layoutOf(first - 1);
    EXPECT_EQ(layout.lines, QStringList({"ハロン", "タイム", "10"}));
    EXPECT_FALSE(layout.cut);
    // The tooltip gives the caption in one piece, without the breaks that the layout put in.
    EXPECT_EQ(w->gridItemModel().headerData(first - 1, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QString("ハロンタイム10"));
    // The designed width stays.
    EXPECT_EQ(w->gridView()->columnWidth(first - 1),
              TwipsToPixels(w->grid().WidthOfColumn(first), w->screen()->logicalDotsPerInch()));

    const int name = columnOf(*w, "レース名");
    const QModelIndex cell = w->gridItemModel().index(0, name - 1);
    EXPECT_TRUE(view(*w).cellToolTip(cell).isEmpty());   // it fits
    // At 20 pixels the race name no longer fits, and the same cell that had no tooltip must now
    // show its full text in one.
    w->gridView()->setColumnWidth(name - 1, 20);
    EXPECT_EQ(view(*w).cellToolTip(cell), QString::fromStdString(w->grid().DisplayText(name, 1)));

    // Columns wide enough for their headers need one line again.
    for (int c = 0; c < w->grid().ColumnCount(); ++c)
        w->gridView()->setColumnWidth(c, 200);
    // The height is worked out after the widths have been set for every column, because a single
    // column still too narrow would keep the header at more than one line.
    view(*w).fitHeaderHeight();
    EXPECT_EQ(header->lines(), 1);
}

// Every header of every tab, at the designed widths: never smaller than the grid's font less one
// point, at most three lines, broken only at a designed break or inside a piece too long for a
// line, and whole unless it ends in "…".
TEST_F(GridDailyUseTest, EveryHeaderOfEveryTabIsReadable)
{
    auto w = open("レース一覧");
    auto* tabs = w->findChild<QTabBar*>("tabData");
    ASSERT_NE(tabs, nullptr);
    const qreal gridPoints = w->gridItemModel().gridFont().pointSizeF();
    // Counts the tabs that had rows. The comparison at the end makes an empty tab fail the test,
    // where the "continue" alone would let it pass unexamined.
    int shown = 0;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        SCOPED_TRACE(tabs->tabText(tab).toStdString());
        // Makes sure the window has followed the tab bar; otherwise the headers of the tab before
        // would be checked under this tab's name.
        ASSERT_EQ(w->strTab(), tabs->tabText(tab).toStdString());
        if (w->grid().RowCount() == 0)
            continue;
        ++shown;
        GridHeaderView* header = view(*w).gridHeader();
        EXPECT_LE(header->lines(), GridHeaderView::kMaxLines);
        // The header must be at least as high as its lines of text, or the last line would be
        // clipped even though the layout counts it.
        EXPECT_GE(header->height(), header->lines() * QFontMetrics(header->font()).height());
        for (int c = 1; c <= w->grid().ColumnCount(); ++c) {
            if (!w->grid().IsColumnShown(c))
                continue;
            const QString caption = QString::fromStdString(w->grid().ReadCell(c, 0));
            SCOPED_TRACE(caption.toStdString());
            const GridHeaderView::Layout layout = header->layoutOf(c - 1);
            EXPECT_GE(layout.font.pointSizeF(), gridPoints - 1);
            ASSERT_GE(layout.lines.size(), 1);
            EXPECT_LE(layout.lines.size(), header->lines());
            QString joined = layout.lines.join(QString());
            // A cut caption ends in U+2026, which is one character, so chopping one leaves the
            // part that is shown, and that must be the start of the caption. A cut is accepted
            // only when the caption has used up the lines the header has.
            if (layout.cut) {
                ASSERT_TRUE(joined.endsWith(QChar(0x2026)));
                joined.chop(1);
                EXPECT_TRUE(caption.startsWith(joined));
                EXPECT_EQ(layout.lines.size(), header->lines());
                continue;
            }
            EXPECT_EQ(joined, caption);
            // Each break between two lines is a designed one, or falls inside a piece that is too
            // long for a line by itself.
            const QFontMetricsF metrics(layout.font);
            const int room = w->gridView()->columnWidth(c - 1) - 1;
            // Collects the offsets at which a break is allowed, counted in QString characters and
            // not in the bytes of the UTF-8 pieces. For the pieces ハロン, タイム and 10 the list is 0,
            // 3, 6, 8.
            std::vector<qsizetype> designed{0};
            for (const std::string& piece : HeaderPieces(caption.toStdString()))
                designed.push_back(designed.back() + QString::fromStdString(piece).size());
            qsizetype at = 0;
            // Stops before the last line, since the end of that line is the end of the caption and
            // not a break.
            for (int line = 0; line + 1 < layout.lines.size(); ++line) {
                at += layout.lines[line].size();
                // Looks up the first allowed offset not below the break. With offsets 0, 3, 6, 8 a
                // break at 6 is found exactly, while a break at 4 yields 6 and so lies in the
                // piece from 3 to 6. The leading 0 guarantees that "next - 1" exists, and the
                // pieces must add up to the whole caption for the search to find an entry.
                const auto next = std::lower_bound(designed.begin(), designed.end(), at);
                if (*next == at)
                    continue;
                const QString piece = caption.mid(*(next - 1), *next - *(next - 1));
                EXPECT_GT(metrics.horizontalAdvance(piece), room) << "a break inside a piece that fits: " << at;
            }
            // A line of one character may be wider than the room, because it cannot be divided
            // further.
            for (const QString& line : layout.lines)
                EXPECT_TRUE(metrics.horizontalAdvance(line) <= room || line.size() == 1) << line.toStdString();
        }
    }
    EXPECT_EQ(shown, tabs->count());
}

// The same caption can come out differently from tab to tab: 単勝回収率 takes two lines on 本日のお気に入り but
// stays on one line, a point smaller, on 騎手. Each case therefore switches to its tab before it
// asks for the layout.
TEST_F(GridDailyUseTest, LongCaptionsBreakAtTheirDesignedBreaks)
{
    struct Case {
        const char* tab;
        const char* header;
        QStringList lines;
        int pointsLess;   // than the grid's font
    } cases[] = {
        {"レース一覧", "発走時間", {"発走", "時間"}, 0},
        {"レース一覧", "グレード", {"グレード"}, 1},   // one word: a point smaller rather than broken
        {"本日のお気に入り", "単勝回収率", {"単勝", "回収率"}, 0},
        {"騎手", "単勝回収率", {"単勝回収率"}, 1},      // the tab's header row has one line
        {"ハロンタイム", "ハロンタイム01", {"ハロン", "タイム", "01"}, 0},
        {"払戻情報", "ワイド組合せ１", {"ワイド", "組合せ１"}, 0},
    };
    auto w = open("レース一覧");
    auto* tabs = w->findChild<QTabBar*>("tabData");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.header);
        // Finds the tab by its text. If no tab matches, the tab of the previous case stays current
        // and the ASSERT below stops the test.
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (tabs->tabText(tab) == QString(c.tab))
                tabs->setCurrentIndex(tab);
        ASSERT_EQ(w->strTab(), c.tab);
        const GridHeaderView::Layout layout = view(*w).gridHeader()->layoutOf(columnOf(*w, c.header) - 1);
        EXPECT_EQ(layout.lines, c.lines);
        EXPECT_EQ(layout.font.pointSizeF(), w->gridItemModel().gridFont().pointSizeF() - c.pointsLess);
    }
}

// The sort arrow stands in a band of its own above the caption: a sorted narrow column's caption
// is drawn as it was before the sort.
TEST_F(GridDailyUseTest, TheSortArrowTakesNoRoomFromTheCaption)
{
    auto w = open("注目馬");
    const int finish = columnOf(*w, "着順");
    GridHeaderView* header = view(*w).gridHeader();
    // clickHeader scrolls to this same cell. Scrolling there beforehand keeps the section in one
    // place, so the pictures from before and after the click cover the same part of the header.
    w->gridView()->scrollTo(w->gridItemModel().index(0, finish - 1));
    // Grabs the section below the arrow band as an image, so that captions are compared pixel by
    // pixel. The lambda asks for position and height each time, so a header that changed its
    // height would show up as a difference too.
    auto caption = [&] {
        const QRect section(header->sectionViewportPosition(finish - 1), GridHeaderView::kArrowBand,
                            header->sectionSize(finish - 1), header->height() - GridHeaderView::kArrowBand);
        return header->viewport()->grab(section).toImage();
    };
    auto band = [&] {
        return header->viewport()->grab(QRect(header->sectionViewportPosition(finish - 1), 0,
                                              header->sectionSize(finish - 1), GridHeaderView::kArrowBand)).toImage();
    };
    const QImage before = caption();
    const QImage emptyBand = band();
    clickHeader(*w, finish);
    // Confirms that the click did sort this column; without a sort the captions would be equal for
    // the wrong reason.
    ASSERT_EQ(header->sortIndicatorSection(), finish - 1);
    EXPECT_EQ(caption(), before);
    // The counterpart of the check above: the arrow must have been drawn, and in the band.
    EXPECT_NE(band(), emptyBand);
}

// An earlier version kept the placement and the widths in a second file named after the window's
// title; the program's start carries them into its one file, and the window comes back as it was.
TEST_F(GridDailyUseTest, AnEarlierVersionsPlacementAndWidthsComeBackAfterTheCarryOver)
{
    const char* old = "HX 今日の分析";
    // Only the first pair is spelled out, which fixes the list's type for the others. The values
    // are twips, 1440 to the inch: at 96 dots per inch the window stands at 100, 50 and measures
    // 640 by 480 pixels.
    for (const auto& [key, twips] : {std::pair{"MainLeft", "1500"}, {"MainTop", "750"}, {"MainWidth", "9600"},
                                     {"MainHeight", "7200"}})
        ASSERT_TRUE(SaveSetting(old, "frmHXToday_Settings", key, twips));
    // The section name ends in the tab's name and the key is the column's caption, so each tab has
    // widths of its own for a column of the same name.
    ASSERT_TRUE(SaveSetting(old, "frmHXToday_ColumnWidths_レース一覧", "レース名", "3000"));
    // Has to run before the window is opened, since the window takes its placement and widths from
    // the program's own file. The old file is gone afterwards.
    ASSERT_TRUE(CarryOverTitleSettingsFile());
    EXPECT_FALSE(std::filesystem::exists(settingsFilePath(old)));

    auto w = open("レース一覧");
    const double dpi = w->screen()->logicalDotsPerInch();
    EXPECT_EQ(QRect(w->pos(), w->size()), QRect(TwipsToPixels(1500, dpi), TwipsToPixels(750, dpi),
                                                TwipsToPixels(9600, dpi), TwipsToPixels(7200, dpi)));
    EXPECT_EQ(w->gridView()->columnWidth(columnOf(*w, "レース名") - 1), TwipsToPixels(3000, dpi));
    w->close();
    // The left edge still reads 1500 once the window has been shown and closed, so the way from
    // twips to pixels has not shifted it.
    EXPECT_EQ(GetSetting("HXToday", "frmHXToday_Settings", "MainLeft"), "1500");
    EXPECT_FALSE(std::filesystem::exists(settingsFilePath(old))) << "the window writes only the program's file";
}

TEST_F(GridDailyUseTest, AWidthDraggedIsKeptAcrossARebuildAndARestartUntilReset)
{
    // Declared outside the block because they outlive the first window. That window is closed and
    // destroyed at the end of the block, and the second one plays the part of the program started
    // again.
    int name = 0;
    int dragged = 0;
    {
        auto w = open("レース一覧");
        name = columnOf(*w, "レース名");
        QHeaderView* header = w->gridView()->horizontalHeader();
        w->gridView()->scrollTo(w->gridItemModel().index(0, name - 1));
        // The last pixel of the section, which lies within the zone where a press takes hold of
        // the column's edge.
        const int edge = header->sectionViewportPosition(name - 1) + header->sectionSize(name - 1) - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        // Built by hand so that the move carries the left button as held down; without it the
        // header would not take the move for a drag. The button argument is NoButton because a
        // move is not caused by a button.
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + 40, y), header->viewport()->mapToGlobal(QPointF(edge + 40, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
        dragged = w->gridView()->columnWidth(name - 1);
        // Asks only that the column grew, not that it grew by exactly 40 pixels. The designed
        // width still comes from WidthOfColumn, which the drag must leave unchanged.
        ASSERT_GT(dragged, TwipsToPixels(w->grid().WidthOfColumn(name), w->screen()->logicalDotsPerInch()));

        key(*w, Qt::Key_F5);
        EXPECT_EQ(w->gridView()->columnWidth(name - 1), dragged);
        w->close();
    }
    auto w = open("レース一覧");
    EXPECT_EQ(w->gridView()->columnWidth(name - 1), dragged);
    const int designed = TwipsToPixels(w->grid().WidthOfColumn(name), w->screen()->logicalDotsPerInch());
    w->findChild<QAction*>("mnuResetWidths")->trigger();
    EXPECT_EQ(w->gridView()->columnWidth(name - 1), designed);
    // The rebuild after the reset shows that the dragged width has been forgotten for good and
    // does not come back with the next build.
    key(*w, Qt::Key_F5);
    EXPECT_EQ(w->gridView()->columnWidth(name - 1), designed);

    // A stored width that is not a usable number is ignored.
    for (const char* stored : {"abc", "-120", "0", "99999999", "12x"}) {
        SCOPED_TRACE(stored);
        SaveSetting("HXToday", "frmHXToday_ColumnWidths_レース一覧", "レース名", stored);
        key(*w, Qt::Key_F5);
        EXPECT_EQ(w->gridView()->columnWidth(name - 1), designed);
    }
}

TEST_F(GridDailyUseTest, KeyboardMovesTheCurrentCellWithTheMarkAndDrivesTheWindow)
{
    auto w = open("レース一覧");
    QTableView* grid = w->gridView();
    const int name = columnOf(*w, "レース名");
    // A real click gives the grid its starting cell, and the keys below move on from there.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*w, name, 1));
    ASSERT_EQ(w->grid().CursorRow(), 1);

    key(*w, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(w->grid().CursorRow(), 2);   // the mark follows
    // Asks the model for column 0, which is not the clicked column, so this shows that the whole
    // row is coloured and not just the current cell.
    EXPECT_EQ(w->gridItemModel().data(w->gridItemModel().index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(255, 255, 200));
    EXPECT_NE(w->gridItemModel().data(w->gridItemModel().index(0, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(255, 255, 200));
    key(*w, Qt::Key_PageDown);
    // How far a page goes depends on the window's height, so the test asks only for more than one
    // row down.
    EXPECT_GT(grid->currentIndex().row(), 1);
    key(*w, Qt::Key_End);
    EXPECT_EQ(grid->currentIndex().column(), w->grid().ColumnCount() - 1);
    key(*w, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(w->grid().CursorRow(), 1);

    // The race name cell's menu from the keyboard.
    grid->setCurrentIndex(w->gridItemModel().index(2, name - 1));
    key(*w, Qt::Key_F10, Qt::ShiftModifier);
    // The key press has to return with the menu still open, so the menu must be shown without
    // waiting for a choice. It is hidden again at once, and the grid focused, or the keys that
    // follow would go to the menu.
    EXPECT_TRUE(w->mnuRace()->isVisible());
    w->mnuRace()->hide();
    EXPECT_EQ(w->grid().CursorRow(), 3);
    grid->setFocus();

    auto* tabs = w->findChild<QTabBar*>("tabData");
    struct Step {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int tab;
    };
    // Each step starts from the tab the step before it reached, beginning at 0, so the order
    // matters. The tab numbers run from 0 to 14: going back from 0 gives 14, and going on from 14
    // gives 0. A tab added or removed changes the expected numbers.
    const Step steps[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
        {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier, 2},
        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, 1},
        // As X sends Ctrl+Shift+Tab (Backtab with Shift), and as other systems send it.
        {"Ctrl+Shift+Tab as Backtab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {"Ctrl+Shift+Tab as Backtab wraps", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 14},
        {"Ctrl+Shift+Tab as Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 13},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 14},
        {"Ctrl+Tab wraps", Qt::Key_Tab, Qt::ControlModifier, 0},
        {"Alt+4", Qt::Key_4, Qt::AltModifier, 3},
        {"Alt+1", Qt::Key_1, Qt::AltModifier, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        key(*w, step.key, step.modifiers);
        EXPECT_EQ(tabs->currentIndex(), step.tab);
        EXPECT_EQ(w->strTab(), tabs->tabText(step.tab).toStdString());
    }

    // Compares the count of builds to see that F5 rebuilds exactly once, not twice.
    const int builds = w->buildsRun();
    key(*w, Qt::Key_F5);
    EXPECT_EQ(w->buildsRun(), builds + 1);
    key(*w, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(GridDailyUseTest, FindGoesThroughMatchesBothWaysWithWrapAcrossScriptsAndWidths)
{
    auto w = open("レース一覧");
    key(*w, Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = w->findBar();
    ASSERT_TRUE(bar->isVisible());
    auto* field = bar->findChild<QLineEdit*>("txtFind");
    ASSERT_TRUE(field->hasFocus());
    EXPECT_LE(w->gridView()->geometry().bottom(), bar->geometry().top());   // under the grid

    // Race names read "サラ系２歳未勝利": hiragana and a half-width digit find them.
    type(field, "さら系2歳");
    // This is a reference, so it shows the matches of whatever was searched last. That is why they
    // are copied further down before the search text changes.
    const auto& matches = w->finder().matches();
    ASSERT_GE(matches.size(), 2u);
    const int total = static_cast<int>(matches.size());
    EXPECT_EQ(bar->countText(), QString("1 / %1").arg(total));
    // Turns the view's 0-based index into the 1-based position the finder uses, so the two can be
    // compared directly.
    auto current = [&] {
        const QModelIndex index = w->gridView()->currentIndex();
        return GridPosition{index.column() + 1, index.row() + 1};
    };
    EXPECT_EQ(current(), matches.front());
    // The second match is not the current cell, yet it must carry the match role: matches are
    // highlighted together, not one at a time.
    EXPECT_TRUE(w->gridItemModel().data(w->gridItemModel().index(matches[1].row - 1, matches[1].column - 1),
                                        GridItemModel::FindMatchRole).toBool());

    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(current(), matches[1]);
    EXPECT_EQ(bar->countText(), QString("2 / %1").arg(total));
    // From the second match the first Shift+Return goes back to the first, and the next one wraps
    // round to the last.
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);   // wraps to the last
    EXPECT_EQ(current(), matches.back());
    EXPECT_EQ(bar->countText(), QString("%1 / %1").arg(total));
    key(*w, Qt::Key_F3);   // wraps to the first
    EXPECT_EQ(current(), matches.front());
    key(*w, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(current(), matches.back());
    EXPECT_EQ(w->grid().CursorRow(), matches.back().row);   // the mark follows the match

    // Half-width katakana find the same cells, a sound mark joined to its kana.
    const std::vector<GridPosition> found = matches;
    // The copy taken above keeps the cells found with hiragana, and the new text must find exactly
    // those, in the same order.
    field->setText("ｻﾗ系2歳");
    EXPECT_EQ(w->finder().matches(), found);
    // Four half-width characters, since the sound mark is one of its own, have to match the three
    // characters of ハンデ.
    field->setText("ﾊﾝﾃﾞ");
    EXPECT_FALSE(w->finder().matches().empty());
    for (const GridPosition& at : w->finder().matches())
        EXPECT_NE(w->grid().DisplayText(at.column, at.row).find("ハンデ"), std::string::npos);

    EXPECT_FALSE(bar->missed());
    field->setText("ＺＺＺ存在しない");
    EXPECT_TRUE(w->finder().matches().empty());
    EXPECT_EQ(bar->countText(), QString("見つかりません"));
    EXPECT_TRUE(bar->missed());
    EXPECT_NE(field->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    // An empty field is not a miss: neither the message nor the missed state may remain from the
    // search before.
    field->setText("");
    EXPECT_TRUE(bar->countText().isEmpty());
    EXPECT_FALSE(bar->missed());

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(GridDailyUseTest, ADraggedBlockCopiesAsTextAndHtmlAndASingleCellCopiesTheTable)
{
    auto w = open("レース一覧");
    QTableView* grid = w->gridView();
    const int number = columnOf(*w, "場");
    const int name = columnOf(*w, "R");
    // The two columns must be neighbours, or the dragged block would take in the columns between
    // them and the expected text of two cells per row would be wrong.
    ASSERT_EQ(number + 1, name);
    const QPoint from = cellCentre(*w, number, 2);
    const QPoint to = cellCentre(*w, name, 3);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), grid->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);

    key(*w, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Cells are separated by a tab and each row ends in a newline, the last one included. The
    // block is two rows by two columns, without captions.
    const QString expected = QString::fromStdString(w->grid().DisplayText(number, 2) + "\t" +
                                                    w->grid().DisplayText(name, 2) + "\n" +
                                                    w->grid().DisplayText(number, 3) + "\t" +
                                                    w->grid().DisplayText(name, 3) + "\n");
    EXPECT_EQ(data->text(), expected);
    ASSERT_TRUE(data->hasHtml());
    EXPECT_TRUE(data->html().contains("<table"));
    EXPECT_TRUE(data->html().contains(QString::fromStdString(w->grid().DisplayText(name, 3))));
    // Two table rows for two grid rows: a copied block brings no header row with it.
    EXPECT_EQ(data->html().count("<tr>"), 2);
    EXPECT_TRUE(data->html().contains("background-color:#"));

    // Shift+click grows the block; a plain click leaves one cell, and the copy takes the table.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*w, name, 1));
    key(*w, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    // One line more than the grid has rows, for the captions. SkipEmptyParts drops the empty piece
    // that split leaves after the final newline.
    EXPECT_EQ(lines.size(), w->grid().RowCount() + 1);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->html().contains("<th"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(*w, name, 4));
    key(*w, Qt::Key_C, Qt::ControlModifier);
    // The block runs from the plainly clicked row 1 to row 4, which makes four lines and again no
    // captions.
    EXPECT_EQ(QApplication::clipboard()->text().count('\n'), 4);
}

TEST_F(GridDailyUseTest, WithNoDayChosenCopyLeavesTheClipboardAlone)
{
    // Takes back the day recorded in SetUp before the window is made. The window is built directly
    // and not through open(), which expects a grid with rows.
    recordDay("");
    FrmHXToday w(&recorder);
    w.Load();
    QApplication::clipboard()->setText("before");
    w.mnuClipCopy_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString("before"));
}

TEST_F(GridDailyUseTest, TheMarkedRowKeepsATagsColours)
{
    auto w = open("注目馬");
    // A row with a cell of its own back colour (a tag's colours).
    int row = 0, column = 0;
    // Both loops stop as soon as row is set. Zero can mean "not found" because grid rows count
    // from 1. Hidden columns are passed over.
    for (int r = 1; r <= w->grid().RowCount() && !row; ++r)
        for (int c = 1; c <= w->grid().ColumnCount() && !row; ++c)
            if (w->grid().IsColumnShown(c) && w->grid().Cell(c, r).back != kWhite) {
                row = r;
                column = c;
            }
    ASSERT_GT(row, 0);
    const Colour own = w->grid().Cell(column, row).back;
    // Looks along the same row for a shown white cell outside the name columns, which can be
    // clicked to mark the row. The search ends at the last column at the latest, so the assertion
    // after it checks that the column found is one that can be clicked.
    int plain = 1;
    while (plain < w->grid().ColumnCount()
           && (w->grid().Cell(plain, row).back != kWhite || !w->grid().IsColumnShown(plain)
               || IsNameColumn(w->grid().ReadCell(plain, 0))))
        ++plain;
    ASSERT_TRUE(w->grid().IsColumnShown(plain));
    QTest::mouseClick(w->gridView()->viewport(), Qt::LeftButton, {}, cellCentre(*w, plain, row));
    ASSERT_EQ(w->grid().CursorRow(), row);
    EXPECT_EQ(w->grid().Cell(plain, row).back, kMarkColour);
    EXPECT_EQ(w->grid().Cell(column, row).back, own);

    // The clicked name cell is framed as the current cell; its colours are the row's, not filled.
    const int name = columnOf(*w, "馬名");
    // A copy, not a reference, taken while the row is already marked. The checks below therefore
    // ask that clicking the name cell leaves its colours as they were.
    const GridCell before = w->grid().Cell(name, row);
    QTest::mouseClick(w->gridView()->viewport(), Qt::LeftButton, {}, cellCentre(*w, name, row));
    EXPECT_EQ(w->gridView()->currentIndex(), w->gridItemModel().index(row - 1, name - 1));
    EXPECT_EQ(w->grid().Cell(name, row).fore, before.fore);
    EXPECT_EQ(w->grid().Cell(name, row).back, before.back == kWhite ? kMarkColour : before.back);
    EXPECT_EQ(w->grid().Cell(column, row).back, own);

    // The copy and the workbook carry the cells' own colours: no mark, no current cell.
    w->mnuClipCopy_Click();
    const QString html = QApplication::clipboard()->mimeData()->html();
    EXPECT_TRUE(html.startsWith("<meta charset=\"utf-8\">"));
    // #ffffc8 is the mark colour, 255, 255, 200, in the form HTML uses. The row is still marked in
    // the window at this moment, so the copy has to leave the mark out by itself.
    EXPECT_FALSE(html.contains("#ffffc8"));
    EXPECT_FALSE(html.contains("background-color:#000000"));
    w->mnuExcel_Click();
    ErrorRecord error;
    // The workbook is named after the recorded day, 2026/11/08 without its slashes, and its sheet
    // after the tab.
    const auto book = ReadWorkbook(folder.file("20261108.xlsx"), error);
    ASSERT_TRUE(book) << error.description;
    const Worksheet* sheet = book->findSheet("注目馬");
    ASSERT_NE(sheet, nullptr);
    for (int c = 1; c <= w->grid().ColumnCount(); ++c) {
        SCOPED_TRACE(c);
        // The sheet's first row holds the captions, so grid row 1 is sheet row 2; the columns have
        // the same numbers in both.
        const WorkbookCell* written = sheet->findCell(row + 1, c);
        ASSERT_NE(written, nullptr);
        const CellStyle& style = book->style(written->style);
        // A cell without a fill counts as white. A cell that shows the mark in the window must be
        // white in the workbook, while a tag's colour has to arrive unchanged.
        EXPECT_EQ(style.fill.value_or(kWhite), w->grid().Cell(c, row).back == kMarkColour ? kWhite : w->grid().Cell(c, row).back);
        EXPECT_NE(style.fill.value_or(kWhite), kMarkColour);
    }
}

} // namespace
} // namespace hx::test
