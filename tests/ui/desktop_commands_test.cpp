// What a desktop program has, through the real window: the menus with their keys, the keyboard
// outside the grid, zoom, printing and the help.
#include "ui/ui_fixture.h"

#include "app/help_text.h"
#include "platform/settings_store.h"
#include "ui/find_bar.h"
#include "ui/grid_item_model.h"
#include "ui/help_dialogs.h"
#include "ui/main/frm_hx_today.h"
#include "ui/print_dialogs.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

#include <filesystem>
#include <set>

namespace hx::test {
namespace {

namespace fs = std::filesystem;

// The window on a copy of the demo database's day, shown and active so that its shortcuts answer;
// its dialogs are looked at by the test instead of being run.
class DesktopCommandsTest : public WindowTest {
protected:
    // The base set-up comes first, as it prepares the folder that mdbPath lies in. The tests work
    // on a copy, so the demo database stays as the test demo_db wrote it, and the recorded day is
    // the one the window opens on.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(fs::exists(HX_DEMO_DB)) << HX_DEMO_DB << " is written by the test demo_db";
        fs::copy_file(HX_DEMO_DB, mdbPath, fs::copy_options::overwrite_existing);
        recordDay("2026/11/08");
    }

    // The start tab and the dialog runner are set before Load, so that they hold from the first
    // build on. The window must be active before a test sends keys, since shortcuts are answered
    // in the active window. The grid gets the focus as a known starting point. The caller owns the
    // window and can destroy it to play a second run of the program.
    std::unique_ptr<FrmHXToday> open(const char* tab = nullptr)
    {
        auto w = std::make_unique<FrmHXToday>(&recorder);
        if (tab)
            w->setStartTab(tab);
        // The runner looks at onDialog when a dialog comes up, so a test may set or change it
        // after open(). The name is noted first, which lets a test check the order of dialogs even
        // when they are turned down.
        w->setDialogRunner([this](QDialog& dialog) {
            dialogs.push_back(dialog.objectName().toStdString());
            return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
        });
        w->Load();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->gridView()->setFocus();
        return w;
    }

    // Sends the key to the widget that has the focus, as a keyboard would, so a key that moves the
    // focus changes where the next one goes. The grid stands in when nothing has the focus.
    static void key(FrmHXToday& w, int k, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.gridView();
        QTest::keyClick(target, static_cast<Qt::Key>(k), modifiers);
    }

    static QWidget* focused() { return QApplication::focusWidget(); }

    // The pages of the window's view with a fit, on the paper every print starts with.
    static int pagesOf(FrmHXToday& w, PrintFit fit)
    {
        // A copy: the fit set on it does not reach the window or the stored setting.
        PrintJob job = w.printJob();
        job.fit = fit;
        QPrinter printer(QPrinter::HighResolution);
        const GridPrinter pages(job);
        pages.preparePrinter(printer);
        return static_cast<int>(pages.layOut(printer).pages.size());
    }

    std::vector<std::string> dialogs;             // the object names of the dialogs run, in order
    std::function<int(QDialog&)> onDialog;        // what the user does in one (default: closes it)
};

TEST_F(DesktopCommandsTest, TheMenusHoldTheirCommandsWithTheirKeys)
{
    auto w = open();
    const struct {
        const char* menu;
        const char* item;
        const char* caption;
        const char* keys;   // the shortcuts, portable text, "; " between them
    } cases[] = {
        {"mnuFile", "mnuExcel", "Excelへ出力(&E)", "Ctrl+E"},
        {"mnuFile", "mnuPrint", "印刷(&P)…", "Ctrl+P"},
        {"mnuFile", "mnuPrintPreview", "印刷プレビュー(&V)…", ""},
        {"mnuFile", "mnuQuit", "閉じる(&Q)", "Ctrl+Q"},
        {"mnuEdit", "mnuClipCopy", "一覧表をクリップボードにコピー", "Ctrl+C"},
        {"mnuEdit", "mnuSelectAll", "すべて選択(&A)", "Ctrl+A"},
        {"mnuView", "mnuDefault", "標準の大きさ･位置に戻す(&D)", ""},
        {"mnuView", "mnuRefresh", "再表示(&R)", "F5"},
        {"mnuView", "mnuFind", "検索(&F)…", "Ctrl+F"},
        {"mnuView", "mnuFindNext", "次を検索(&N)", "F3"},
        {"mnuView", "mnuFindPrevious", "前を検索(&P)", "Shift+F3"},
        {"mnuView", "mnuZoomIn", "拡大(&I)", "Ctrl++; Ctrl+=; Ctrl+;"},
        {"mnuView", "mnuZoomOut", "縮小(&O)", "Ctrl+-"},
        {"mnuView", "mnuZoomStandard", "標準の倍率(&Z)", "Ctrl+0"},
        {"mnuHelp", "mnuKeys", "キー一覧(&K)", "F1"},
        {"mnuHelp", "mnuUsage", "使い方(&U)", ""},
        {"mnuHelp", "mnuAbout", "バージョン情報(&A)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto* menu = w->findChild<QMenu*>(c.menu);
        ASSERT_TRUE(menu);
        auto* item = w->findChild<QAction*>(c.item);
        ASSERT_TRUE(item);
        // The action is looked up from the window, so finding it does not yet show which menu
        // holds it.
        EXPECT_TRUE(menu->actions().contains(item));
        EXPECT_EQ(item->text().toStdString(), c.caption);
        // Portable text does not change with the platform or the language. Zoom in has three
        // sequences and gives "Ctrl++; Ctrl+=; Ctrl+;"; an item without a shortcut gives an empty
        // string.
        QStringList keys;
        for (const QKeySequence& sequence : item->shortcuts())
            keys << sequence.toString(QKeySequence::PortableText);
        EXPECT_EQ(keys.join("; ").toStdString(), c.keys);
    }
    QStringList bar;
    for (QAction* menu : w->menuBar()->actions())
        bar << menu->text();
    // Compared as a whole list, so an added, missing or moved menu fails too.
    EXPECT_EQ(bar, QStringList({"ファイル(&F)", "編集(&E)", "表示(&V)", "ヘルプ(&H)"}));
}

TEST_F(DesktopCommandsTest, TheKeyboardReachesTheDateBarTheFiltersAndTheGrid)
{
    // This tab shows the filter frame, which the mnemonics and the F6 round below need.
    auto w = open("本日のお気に入り");
    auto* date = w->findChild<QComboBox*>("cmbDate");
    auto* frame = w->findChild<QGroupBox*>("fraOption(0)");
    ASSERT_TRUE(frame->isVisible());

    key(*w, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(focused(), date);
    const struct {
        int key;
        const char* target;
    } mnemonics[] = {{Qt::Key_J, "cmbJo"}, {Qt::Key_G, "cmbGroup"}, {Qt::Key_N, "cmbName"}, {Qt::Key_R, "optRace(0)"}};
    for (const auto& m : mnemonics) {
        SCOPED_TRACE(m.target);
        key(*w, m.key, Qt::AltModifier);
        // Stops here when the focus is lost, as the next line reads the name through the pointer.
        ASSERT_TRUE(focused());
        EXPECT_EQ(focused()->objectName().toStdString(), m.target);
    }

    // F6 goes round the date bar, the filter frame and the grid; Shift+F6 the other way.
    w->gridView()->setFocus();
    key(*w, Qt::Key_F6);
    EXPECT_EQ(focused(), date);
    key(*w, Qt::Key_F6);
    // Which control inside the frame takes the focus is left open; it has to lie somewhere in it.
    EXPECT_TRUE(frame->isAncestorOf(focused()));
    key(*w, Qt::Key_F6);
    EXPECT_EQ(focused(), w->gridView());
    key(*w, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(frame->isAncestorOf(focused()));
    key(*w, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(focused(), date);

    // On a tab without filters the frame is left out; Tab in the grid moves between cells.
    w->findChild<QTabBar*>("tabData")->setCurrentIndex(0);
    // The first tab hides the frame, so F6 from the date bar has one stop less and lands on the
    // grid.
    ASSERT_FALSE(frame->isVisible());
    date->setFocus();
    key(*w, Qt::Key_F6);
    EXPECT_EQ(focused(), w->gridView());
    w->gridView()->setCurrentIndex(w->gridItemModel().index(0, 0));
    key(*w, Qt::Key_Tab);
    EXPECT_EQ(focused(), w->gridView());
    // The column must grow, but by how much is left open, because hidden columns may lie between
    // two shown ones. The row stays, so the step went sideways.
    EXPECT_GT(w->gridView()->currentIndex().column(), 0);
    EXPECT_EQ(w->gridView()->currentIndex().row(), 0);
}

// The date list shows each day with its weekday, Saturdays and Sundays coloured; what is recorded
// for the sibling programs stays yyyy/mm/dd, and a day recorded with its weekday is found.
TEST_F(DesktopCommandsTest, TheDateListShowsWeekdaysAndTheKeysGoFromMeetingDayToMeetingDay)
{
    // Replaces the day recorded in SetUp with the form that carries the weekday.
    recordDay("2026/11/08 (日)");
    auto w = open();
    ASSERT_EQ(w->strDate(), "20261108");
    auto* dates = w->findChild<QComboBox*>("cmbDate");
    ASSERT_GE(dates->count(), 3);
    // The one captured character is the weekday, which decides the colour expected below.
    const QRegularExpression shown("^\\d{4}/\\d{2}/\\d{2} \\((.)\\)$");
    int saturdays = 0, sundays = 0;
    for (int i = 0; i < dates->count(); ++i) {
        const auto match = shown.match(dates->itemText(i));
        ASSERT_TRUE(match.hasMatch()) << dates->itemText(i).toStdString();
        const QVariant colour = dates->itemData(i, Qt::ForegroundRole);
        if (match.captured(1) == "土") {
            ++saturdays;
            EXPECT_EQ(colour.value<QColor>(), QColor(0, 0, 255));
        } else if (match.captured(1) == "日") {
            ++sundays;
            EXPECT_EQ(colour.value<QColor>(), QColor(255, 0, 0));
        } else {
            // A weekday carries no colour of its own: the role is unset, which leaves the list its
            // normal text colour.
            EXPECT_FALSE(colour.isValid());
        }
    }
    // Keeps the colour checks from passing on a list without a single weekend day.
    EXPECT_GT(saturdays + sundays, 0);
    const int chosen = dates->currentIndex();
    EXPECT_EQ(dates->currentText(), QString("2026/11/08 (日)"));
    // The weekday recorded at the top is gone: loading has written the plain form back.
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), "2026/11/08");

    // Turns a list entry into the form of strDate: "2026/11/08 (日)" is cut to its first 10
    // characters, "2026/11/08", and loses its slashes, giving "20261108".
    auto dayOf = [&](int index) { return dates->itemText(index).left(10).remove('/').toStdString(); };
    key(*w, Qt::Key_Left, Qt::AltModifier);   // the previous meeting day stands below in the list
    // The list runs from the newest day to the oldest, so a step back in time is a step up in the
    // index. The demo must hold a day before the chosen one for this.
    EXPECT_EQ(dates->currentIndex(), chosen + 1);
    EXPECT_EQ(w->strDate(), dayOf(chosen + 1));
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), dates->itemText(chosen + 1).left(10).toStdString());
    key(*w, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(w->strDate(), "20261108");

    // The list's own Up and Down.
    key(*w, Qt::Key_D, Qt::AltModifier);
    // With the focus in the list, the arrow keys go to the combo box itself and not to the
    // window's shortcuts; both ways have to change the day and the setting alike.
    ASSERT_EQ(focused(), dates);
    key(*w, Qt::Key_Down);
    EXPECT_EQ(w->strDate(), dayOf(chosen + 1));
    key(*w, Qt::Key_Up);
    EXPECT_EQ(w->strDate(), "20261108");
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), "2026/11/08");
}

TEST_F(DesktopCommandsTest, SelectAllSelectsEveryCellOfTheGrid)
{
    auto w = open();
    key(*w, Qt::Key_A, Qt::ControlModifier);
    const QModelIndexList selected = w->gridView()->selectionModel()->selectedIndexes();
    int shown = 0;
    // The grid's columns count from 1, and hidden ones are left out of the sum.
    for (int c = 1; c <= w->grid().ColumnCount(); ++c)
        shown += w->grid().IsColumnShown(c) ? 1 : 0;
    // A lower bound, because the selection model may hold the cells of hidden columns as well.
    // With 5 shown columns and 12 rows, at least 60 cells must be selected.
    EXPECT_GE(selected.size(), shown * w->grid().RowCount());
}

TEST_F(DesktopCommandsTest, TheStatusBarCountsTheRowsAndTheRowsAFindMatches)
{
    auto w = open();
    auto* message = w->findChild<QLabel*>("stbStatus.Panels(1)");
    const int rows = w->grid().RowCount();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(message->text(), QString("%1 件").arg(rows));

    key(*w, Qt::Key_F, Qt::ControlModifier);
    auto* field = w->findBar()->findChild<QLineEdit*>("txtFind");
    field->setText("東京");
    // Matches are cells while the status bar counts rows, so a row with several matches counts
    // once: matches in rows 3, 3 and 7 make 2.
    std::set<int> matched;
    for (const GridPosition& match : w->finder().matches())
        matched.insert(match.row);
    ASSERT_GT(matched.size(), 0u);
    EXPECT_EQ(message->text(), QString("%1 / %2 件").arg(matched.size()).arg(rows));
    key(*w, Qt::Key_F5);   // a rebuild keeps the find and counts again
    EXPECT_EQ(message->text(), QString("%1 / %2 件").arg(matched.size()).arg(rows));
    // Closing the find bar ends the find, and the plain row count comes back.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(message->text(), QString("%1 件").arg(rows));

    // A message of its own stands over the count: the export's, until the next build.
    w->findChild<QAction*>("mnuExcel")->trigger();
    EXPECT_TRUE(message->text().contains("出力しました")) << message->text().toStdString();
    w->gridView()->setFocus();
    key(*w, Qt::Key_F5);
    EXPECT_EQ(message->text(), QString("%1 件").arg(rows));
}

TEST_F(DesktopCommandsTest, ZoomScalesTheGridsFontAndWidthsButNotHxIni)
{
    auto w = open();
    const int column = 2;   // a shown column of the race list
    ASSERT_TRUE(w->grid().IsColumnShown(column));
    const double dpi = w->screen()->logicalDotsPerInch();
    // Taken before the first zoom step: it is the width in twips that the percentages below refer
    // to.
    const int designed = w->grid().WidthOfColumn(column);
    // Holds w by reference, so after a reopening it measures the new window. The font starts from
    // 9 points, which makes 9.9 at 110 percent. The view's columns count from 0 and the grid's
    // from 1, hence column - 1. The percentage is applied to the twips and the result turned into
    // pixels, so that rounding is not scaled up with it.
    auto expectZoom = [&](int percent) {
        SCOPED_TRACE(percent);
        EXPECT_EQ(w->zoom(), percent);
        EXPECT_DOUBLE_EQ(w->gridItemModel().gridFont().pointSizeF(), 9 * percent / 100.0);
        EXPECT_EQ(w->gridView()->columnWidth(column - 1), TwipsToPixels(designed * percent / 100.0, dpi));
    };
    // The steps build on each other: 100 goes up to 110 and 125, then down through 110 and 100 to
    // 90. The plus and the equals key both enlarge.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int percent;
    } steps[] = {
        {Qt::Key_Plus, Qt::ControlModifier, 110},   {Qt::Key_Equal, Qt::ControlModifier, 125},
        {Qt::Key_Minus, Qt::ControlModifier, 110},  {Qt::Key_0, Qt::ControlModifier, 100},
        {Qt::Key_Minus, Qt::ControlModifier, 90},
    };
    for (const auto& step : steps) {
        key(*w, step.key, step.modifiers);
        expectZoom(step.percent);
    }
    // A rebuild keeps the zoom; a new run starts at the standard zoom.
    key(*w, Qt::Key_F5);
    expectZoom(90);
    // The old window goes before the new one is made. Assigning open() directly would load the new
    // window while the old one still exists, which is not how two runs follow each other.
    w.reset();
    w = open();
    EXPECT_EQ(w->zoom(), 100);
    EXPECT_FALSE(fs::exists(folder.file("HX.INI")));

    // Kept while 倍率を次回も使う is on.
    w->findChild<QAction*>("mnuKeepZoom")->trigger();
    // Two steps up from 100: 110, then 125.
    key(*w, Qt::Key_Plus, Qt::ControlModifier);
    key(*w, Qt::Key_Plus, Qt::ControlModifier);
    w.reset();
    w = open();
    EXPECT_EQ(w->zoom(), 125);
    EXPECT_TRUE(w->findChild<QAction*>("mnuKeepZoom")->isChecked());
    // The kept percentage has to reach the font and the column widths too, not just the number.
    expectZoom(125);
    // Switched off again, the window is closed at 125 and yet the next one starts at 100.
    w->findChild<QAction*>("mnuKeepZoom")->trigger();
    w.reset();
    w = open();
    EXPECT_EQ(w->zoom(), 100);
    EXPECT_FALSE(fs::exists(folder.file("HX.INI")));
}

TEST_F(DesktopCommandsTest, PrintGoesThroughQtsDialogToAPdfWithTheFitChosen)
{
    auto w = open("本日のお気に入り");
    const std::string pdf = folder.file("favourites.pdf");
    int pagesOffered = 0;
    onDialog = [&](QDialog& dialog) {
        // Any other dialog is turned down, and its name in dialogs makes the comparison below
        // fail.
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print)
            return int(QDialog::Rejected);
        // Read before the fit is changed, so it is the page count for the fit the dialog was
        // opened with.
        pagesOffered = print->maxPage();
        dialog.findChild<QRadioButton*>("optSplitColumns")->setChecked(true);
        // The job goes to a file in the test's folder, so no printer is needed.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(QString::fromStdString(pdf));
        return int(QDialog::Accepted);
    };
    key(*w, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs, std::vector<std::string>{"printDialog"});
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GT(fs::file_size(pdf), 1000u);
    EXPECT_EQ(pagesOffered, pagesOf(*w, PrintFit::PageWidth));   // offered as the fit stood
    EXPECT_EQ(GetSetting("HXToday", "Print", "Fit"), "columns");
    EXPECT_EQ(w->printJob().fit, PrintFit::SplitColumns);
    EXPECT_TRUE(recorder.messages.empty());

    // Cancelled, nothing is printed and the fit stays.
    fs::remove(pdf);
    // With an empty function the runner answers Rejected, as a user who closes the dialog. The old
    // file is removed first, so a PDF found afterwards could come only from this second call.
    onDialog = {};
    key(*w, Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(GetSetting("HXToday", "Print", "Fit"), "columns");
}

TEST_F(DesktopCommandsTest, ThePreviewShowsThePagesAndFollowsTheFit)
{
    auto w = open("本日のお気に入り");
    int widthPages = 0, columnPages = 0;
    // Reads the page count before and after the fit is switched in the open preview; the label has
    // to follow at once and stands at page 1 both times.
    onDialog = [&](QDialog& dialog) {
        auto* preview = qobject_cast<PrintPreviewDialog*>(&dialog);
        if (!preview)
            return int(QDialog::Rejected);
        widthPages = preview->pageCount();
        auto* label = preview->findChild<QLabel*>("previewPageNumber");
        EXPECT_EQ(label->text(), QString("1 / %1 ページ").arg(widthPages));
        preview->findChild<QRadioButton*>("optSplitColumns")->setChecked(true);
        columnPages = preview->pageCount();
        EXPECT_EQ(label->text(), QString("1 / %1 ページ").arg(columnPages));
        return int(QDialog::Rejected);
    };
    w->findChild<QAction*>("mnuPrintPreview")->trigger();
    EXPECT_EQ(dialogs, std::vector<std::string>{"printPreview"});
    // Both counts are held against a layout made apart from the dialog, so the preview cannot
    // differ from what the printing code lays out.
    EXPECT_EQ(widthPages, pagesOf(*w, PrintFit::PageWidth));
    EXPECT_EQ(columnPages, pagesOf(*w, PrintFit::SplitColumns));
    // The view has to be wide enough for its columns to be split; with equal counts the checks
    // above could not tell the two fits apart.
    EXPECT_GT(columnPages, widthPages);
    // The fit is kept although the preview ended as Rejected.
    EXPECT_EQ(GetSetting("HXToday", "Print", "Fit"), "columns");
}

TEST_F(DesktopCommandsTest, HelpShowsTheKeysTheManualAndTheVersions)
{
    auto w = open();
    // Manual and key table are read here with the program's own functions, so the test follows
    // changes to the README's keys without being edited.
    const auto manual = ReadManual(std::string(HX_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(manual);
    const auto rows = KeyTable(*manual);
    // One handler serves the three help dialogs and tells them apart by the child they contain;
    // what has neither a key table nor a manual text is taken for the version dialog.
    onDialog = [&](QDialog& dialog) {
        if (auto* keys = dialog.findChild<QTableWidget*>("keyTable")) {
            EXPECT_EQ(keys->rowCount(), static_cast<int>(rows.size()));
            EXPECT_EQ(keys->item(0, 0)->text().toStdString(), rows[0].keys);
            EXPECT_EQ(keys->item(0, 1)->text().toStdString(), rows[0].action);
        } else if (auto* text = dialog.findChild<QTextBrowser*>("manualText")) {
            const QString shown = text->toPlainText();
            EXPECT_TRUE(shown.contains("Menus and keys"));
            EXPECT_FALSE(shown.contains("Sanitizers and fuzzing"));
        } else {
            // A missing label gives "(none)", so the expectation fails with a readable value
            // instead of reading through a null pointer.
            auto value = [&](const char* label) {
                auto* shown = dialog.findChild<QLabel*>(QString("about.") + label);
                return shown ? shown->text().toStdString() : std::string("(none)");
            };
            EXPECT_EQ(value("データベース"), mdbPath);
            // The demo database is SQLite in spite of its .mdb name.
            EXPECT_EQ(value("形式"), "SQLite 3");
            EXPECT_EQ(value("Qt"), qVersion());
            EXPECT_NE(value("SQLite").find('3'), std::string::npos);
            EXPECT_NE(value("バージョン").find('.'), std::string::npos);
        }
        return int(QDialog::Rejected);
    };
    key(*w, Qt::Key_F1);
    w->findChild<QAction*>("mnuUsage")->trigger();
    w->findChild<QAction*>("mnuAbout")->trigger();
    // The names come in the order of the three triggers above, one dialog for each.
    EXPECT_EQ(dialogs, (std::vector<std::string>{"keyList", "manual", "about"}));
    EXPECT_TRUE(recorder.messages.empty());
}

} // namespace
} // namespace hx::test
