// The program's own race and history windows, reached by the main window's double click: which of
// them a race name, a horse name and a jockey name opens when no family viewer is there, the family
// viewer started instead when it is, and their grids working as the tab's grid does.
#include "ui/ui_fixture.h"

#include "db/schema_sql.h"
#include "platform/profile_file.h"
#include "platform/settings_store.h"
#include "support/own_view_data.h"
#include "ui/annotations/annotation_dialog.h"
#include "ui/find_bar.h"
#include "ui/grid_view.h"
#include "ui/main/frm_hx_today.h"
#include "ui/viewers/grid_panel.h"
#include "ui/viewers/own_view_window.h"
#include "ui/viewers/own_viewers.h"
#include "ui/viewers/pace_chart_view.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace hx::test {
namespace {

namespace fs = std::filesystem;
namespace ov = own_view;

// Columns count from 1 and row 0 holds the header texts. A header that is not found records a test
// failure and gives 0, which is no column; the calling test goes on, so callers must cope with 0.
int ColumnOf(const GridModel& grid, const std::string& header)
{
    for (int column = 1; column <= grid.ColumnCount(); ++column) {
        if (grid.ReadCell(column, 0) == header)
            return column;
    }
    ADD_FAILURE() << "no column " << header;
    return 0;
}

// Gives the first row whose cell equals text in full; a part of the text does not match. Rows
// count from 1, so 0 stands for no match, again with a failure recorded.
int RowOf(const GridModel& grid, const std::string& header, const std::string& text)
{
    const int column = ColumnOf(grid, header);
    // The test of column stops the search before ReadCell is asked for column 0 when the header
    // was not found.
    for (int row = 1; column > 0 && row <= grid.RowCount(); ++row) {
        if (grid.ReadCell(column, row) == text)
            return row;
    }
    ADD_FAILURE() << "no row with " << header << " " << text;
    return 0;
}

// Sets up a database filled with the own views' rows, the program folder as the working directory,
// and a private directory at the front of PATH. A test chooses whether a family viewer exists by
// putting a script of that name into bin; without one, the search of bin finds nothing.
class OwnViewWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        // Must come first: it sets mdbPath and turns the settings to the temporary folder, which
        // the database and recordDay below depend on.
        WindowTest::SetUp();
        sqlite3* db = nullptr;
        sqlite3_open(mdbPath.c_str(), &db);
        std::string error;
        ASSERT_TRUE(db::CreateSchema(db, true, &error)) << error;
        WriteOwnViewData(db);
        sqlite3_close(db);
        recordDay("2026/12/20");
        // The tests read the hand-off file as "./HXView.ini", so the working directory has to be
        // the program folder.
        m_cwd.emplace(folder.path());
        // The front of PATH goes to bin, so a script there is found before a program of the same
        // name elsewhere; the old PATH stays behind it because the scripts need cat.
        m_path.emplace("PATH", bin.str() + ":" + std::getenv("PATH"));
    }
    // Undoes SetUp in reverse: PATH, then the working directory, and last the settings home in the
    // base class.
    void TearDown() override
    {
        m_path.reset();
        m_cwd.reset();
        WindowTest::TearDown();
    }

    // A family viewer that copies the hand-off file it finds into its marker and ends.
    void installViewer(const std::string& name, const std::string& handoffFile)
    {
        // The quotes let the paths hold spaces, though not a single quote. What ends up in the
        // marker is the hand-off file as it stood when the script ran, not as it stands when the
        // test looks.
        bin.write(name, "#!/bin/sh\ncat '" + handoffFile + "' > '" + marker(name) + "'\n");
        // Without the execute permission the script could not be started by its name from PATH.
        fs::permissions(bin.file(name), fs::perms::owner_all);
    }
    std::string marker(const std::string& name) const { return bin.file(name + ".seen"); }

    void selectTab(FrmHXToday& w, const std::string& caption)
    {
        auto* tabs = w.findChild<QTabBar*>("tabData");
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i).toStdString() == caption)
                tabs->setCurrentIndex(i);
        }
        // An unknown caption leaves the tab as it was, and this check reports it. An ASSERT in a
        // helper leaves only the helper, so the calling test still continues.
        ASSERT_EQ(w.strTab(), caption);
    }

    // The main window's double click on the cell of header in the row whose header cell reads text.
    void doubleClick(FrmHXToday& w, const std::string& header, const std::string& text)
    {
        // Calls the handler directly with the grid's column and row, so neither the cell's place
        // on the screen nor the scroll position matters.
        w.sprData_DblClick(ColumnOf(w.grid(), header), RowOf(w.grid(), header, text));
    }

    ViewerNameLock viewerNames;
    TempDir bin;

private:
    // Optional, because both can be set only once the base's SetUp has run, and must be undone in
    // TearDown before the base's own.
    std::optional<ScopedCwd> m_cwd;
    std::optional<ScopedEnv> m_path;
};

TEST_F(OwnViewWindowTest, RaceHorseAndJockeyNamesOpenTheOwnViewsWhenNoFamilyViewerIsThere)
{
    FrmHXToday w(&recorder);
    w.Load();
    doubleClick(w, "レース名", "テスト記念");
    OwnViewWindow* race = w.ownViewers().raceWindow();
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->isVisible());
    EXPECT_EQ(race->objectName(), QString("frmRaceView"));
    EXPECT_EQ(race->windowTitle(), QString("レース - 2026/12/20 東京 11R テスト記念"));
    ASSERT_NE(race->panel("出走馬"), nullptr);
    EXPECT_EQ(race->panel("出走馬")->grid().RowCount(), 3);
    EXPECT_EQ(race->tag()->text(), QString("本命"));
    // The hand-off's value is written all the same, for a viewer started later.
    EXPECT_EQ(readProfileText("./HXView.ini", "HXView", "RACE_KEY", ""), ov::kTodayRace);

    selectTab(w, "BB");
    doubleClick(w, "馬名", "(外)サクラボンバー");
    OwnViewWindow* history = w.ownViewers().historyWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(history->windowTitle(), QString("馬 - (外)サクラボンバー"));
    ASSERT_NE(history->panel("出走歴"), nullptr);
    EXPECT_EQ(history->panel("出走歴")->grid().RowCount(), 4);
    EXPECT_EQ(GetSetting("HXHistory", "History", "Value", ""), ov::kHorse);

    doubleClick(w, "騎手名", "武田豊");
    // The jockey is shown in the window that already holds the horse; a second window would break
    // the way back tested below.
    EXPECT_EQ(w.ownViewers().historyWindow(), history);
    EXPECT_EQ(history->windowTitle(), QString("騎手 - 武田豊"));
    ASSERT_NE(history->panel("当日の出走"), nullptr);
    EXPECT_EQ(history->panel("当日の出走")->grid().RowCount(), 2);
    EXPECT_EQ(history->panel("年度別成績")->grid().RowCount(), 2);
    EXPECT_EQ(GetSetting("HXHistory", "History", "Key", ""), "騎手コード");
    // Alt+Left goes back to the horse.
    QTest::keyClick(history, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(history->windowTitle(), QString("馬 - (外)サクラボンバー"));
}

TEST_F(OwnViewWindowTest, WithTheFamilysViewerOnPathAutoStartsItAndOpensNoOwnView)
{
    installViewer("HXView", folder.file("HXView.ini"));
    FrmHXToday w(&recorder);
    w.Load();
    doubleClick(w, "レース名", "テスト記念");
    // The viewer runs as a process of its own, and the shell creates the marker before cat has
    // written to it. Waiting only for the file to exist could therefore read it while still empty.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(marker("HXView")) && !readFile(marker("HXView")).empty(); }));
    EXPECT_EQ(readFile(marker("HXView")), std::string("[HXView]\nRACE_KEY=") + ov::kTodayRace + "\n");
    EXPECT_EQ(w.ownViewers().raceWindow(), nullptr);
}

TEST_F(OwnViewWindowTest, ViewerInternalOpensTheOwnViewBesideAnInstalledViewerAndFamilyDoesNot)
{
    installViewer("HXView", folder.file("HXView.ini"));
    // Written before the window is loaded, so the first double click already follows it.
    folder.write("HX.INI", "[HXToday]\nViewer=internal\n");
    FrmHXToday w(&recorder);
    w.Load();
    doubleClick(w, "レース名", "テスト記念");
    ASSERT_NE(w.ownViewers().raceWindow(), nullptr);
    EXPECT_TRUE(w.ownViewers().raceWindow()->isVisible());
    EXPECT_FALSE(fs::exists(marker("HXView")));
    EXPECT_EQ(readProfileText("./HXView.ini", "HXView", "RACE_KEY", ""), ov::kTodayRace);

    // Family without the viewer: as before, the status bar names it and no own view opens.
    w.ownViewers().raceWindow()->close();
    fs::remove(bin.file("HXView"));
    // The window stays open while the setting changes, so the next double click must follow the
    // new value and not one kept from Load.
    folder.write("HX.INI", "[HXToday]\nViewer=family\n");
    selectTab(w, "BB");
    // A horse name needs HXHistory, which was never installed in bin; that is why the message
    // names it and not HXView.
    doubleClick(w, "馬名", "(外)サクラボンバー");
    EXPECT_EQ(w.ownViewers().historyWindow(), nullptr);
    EXPECT_TRUE(w.findChild<QLabel*>("stbStatus.Panels(1)")->text().startsWith(QString("HXHistory を起動できませんでした")));
}

TEST_F(OwnViewWindowTest, TheOwnGridsSortFindCopyAndCloseOnEscape)
{
    FrmHXToday w(&recorder);
    w.Load();
    OwnViewWindow* race = w.ownViewers().showRace(ov::kPastRace);
    GridPanel* runners = race->panel("出走馬");
    ASSERT_NE(runners, nullptr);
    const int number = ColumnOf(runners->grid(), "馬番");

    // Row 0 is the header row, so a click there sorts by that column.
    runners->click(number, 0);
    runners->click(number, 0);   // the second click reverses
    EXPECT_EQ(runners->grid().DisplayText(number, 1), "2");
    EXPECT_EQ(runners->sortState().intSortOrder, 2);

    runners->copy();
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    // The header line and the two runners, in the order the sort left them, with tabs between the
    // cells.
    EXPECT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.front().startsWith(QString("馬番\t馬名\t"))) << lines.front().toStdString();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());

    QTest::keyClick(runners->view(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(runners->findBar()->isVisible());
    runners->findBar()->findChild<QLineEdit*>()->setText("ミツバチ");
    EXPECT_EQ(runners->findBar()->countText(), QString("1 / 1"));
    // The view counts rows from 0 and the grid from 1, hence the added 1.
    EXPECT_EQ(runners->view()->currentIndex().row() + 1, RowOf(runners->grid(), "馬名", "ミツバチクイーン"));

    // Enter on a horse name opens its history.
    QTest::keyClick(runners->view(), Qt::Key_Return);
    ASSERT_NE(w.ownViewers().historyWindow(), nullptr);
    EXPECT_EQ(w.ownViewers().historyWindow()->windowTitle(), QString("馬 - ミツバチクイーン"));

    // The history window has just been opened, so the race window is made active again before it
    // gets the key.
    race->activateWindow();
    QTest::keyClick(race, Qt::Key_Escape);
    EXPECT_FALSE(race->isVisible());
}

TEST_F(OwnViewWindowTest, ANoteSavedFromAnOwnGridShowsThereAndInTheTab)
{
    FrmHXToday w(&recorder);
    w.Load();
    // Takes the place of a user at the dialog: it enters the check mark and saves. It has to be
    // set before a note is opened, and it serves both notes below.
    w.setAnnotationDialogRunner([](AnnotationDialog& dialog) {
        dialog.findChild<QComboBox*>("cmbCheck")->setEditText("穴");
        dialog.findChild<QAction*>("tlbSave")->trigger();
    });
    OwnViewWindow* race = w.ownViewers().showRace(ov::kTodayRace);
    GridPanel* runners = race->panel("出走馬");
    const int name = ColumnOf(runners->grid(), "馬名");
    const int row = RowOf(runners->grid(), "馬名", "ミツバチクイーン");
    // The right click chooses the cell, and with it the horse, that openHorseNote then works on.
    runners->rightClick(name, row, QPoint());
    runners->openHorseNote();
    ASSERT_TRUE(WaitFor([&] {
        // The panel is looked up anew on each try and tested for null, since the pointer taken
        // before the save need not be the one shown after it.
        GridPanel* shown = race->panel("出走馬");
        return shown && shown->grid().ReadCell(ColumnOf(shown->grid(), "チェック"), row) == "穴";
    }));
    // The race note of a race the archive holds is written to the archive's race card.
    OwnViewWindow* past = w.ownViewers().showRace(ov::kPastRace);
    GridPanel* heading = past->panel("レース");
    ASSERT_NE(heading, nullptr);
    heading->rightClick(ColumnOf(heading->grid(), "レース名"), 1, QPoint());
    heading->openRaceNote();
    ASSERT_TRUE(WaitFor([&] { return past->tag()->isVisible() && past->tag()->text() == QString("穴"); }));
}

TEST_F(OwnViewWindowTest, ARaceTheDatabaseDoesNotHoldShowsTheMessageWithItsKey)
{
    FrmHXToday w(&recorder);
    w.Load();
    OwnViewWindow* race = w.ownViewers().showRace("99999999");
    EXPECT_TRUE(race->message()->isVisible());
    EXPECT_EQ(race->message()->text(), QString("該当するデータがありません（レースキー：99999999）"));
    EXPECT_EQ(race->panel("出走馬"), nullptr);
}

TEST_F(OwnViewWindowTest, ThePaceChartLaysTheCoresPointsOnItsArea)
{
    FrmHXToday w(&recorder);
    w.Load();
    OwnViewWindow* race = w.ownViewers().showRace(ov::kPastRace);
    PaceChartView* chart = race->paceChart();
    ASSERT_NE(chart, nullptr);
    // An ASSERT, since front, back and the second point are read below and need a filled list.
    ASSERT_EQ(chart->chart().race.size(), 8u);
    EXPECT_EQ(chart->chart().average.size(), 8u);
    chart->resize(400, 240);
    // A widget's y grows downward, so the higher of two points has the smaller y.
    const QPointF first = chart->pointAt(chart->chart().race.front());
    const QPointF second = chart->pointAt(chart->chart().race[1]);
    const QPointF last = chart->pointAt(chart->chart().race.back());
    EXPECT_LT(first.x(), last.x());
    // 12.5 s is slower than 11.0 s: higher on the chart.
    EXPECT_LT(first.y(), second.y());
    EXPECT_TRUE(QRectF(chart->rect()).contains(first));
    EXPECT_TRUE(QRectF(chart->rect()).contains(last));
}

} // namespace
} // namespace hx::test
