// The main window's view build: the busy state around the headless build, then the grid or the
// no-data panel.
#include "ui/main/frm_hx_today.h"

#include "app/program_state.h"
#include "app/view_context.h"
#include "db/access.h"
#include "db/error_mapping.h"
#include "ui/database_repair_boxes.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"
#include "views/day_forms.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace hx {

namespace {

constexpr const char* kBusyText = "検索中です。しばらくお待ちください。";
constexpr const char* kFailureText = "データベースを読み込めませんでした";
constexpr const char* kRefreshedPrefix = "最終更新 ";

// The pass offers a yield at every cell; the clock is read only at every kCellsPerClockRead-th.
constexpr int kCellsPerClockRead = 64;

int ClampToInt(long value)
{
    return static_cast<int>(std::clamp<long>(value, 0, INT_MAX));
}

// Tells when the interval has passed since it last said so; the first question is always due.
class YieldClock {
public:
    explicit YieldClock(int intervalMs) : m_intervalMs(intervalMs) {}
    bool due()
    {
        if (m_intervalMs > 0 && --m_countdown > 0)
            return false;
        m_countdown = kCellsPerClockRead;
        if (m_clock.isValid() && m_clock.elapsed() < m_intervalMs)
            return false;
        m_clock.start();
        return true;
    }

private:
    int m_intervalMs;
    int m_countdown = 0;
    QElapsedTimer m_clock;
};

} // namespace

void FrmHXToday::ViewData()
{
    // The change of day builds once at its end, after its lists are filled.
    if (m_changingDay)
        return;
    // Until the user picks a day there is no view to build.
    if (!dayChosen()) {
        showNoDayMessage();
        return;
    }
    // The event loop runs inside a build (yields), so a request can arrive here: it runs after.
    if (m_building) {
        m_rebuildPending = true;
        return;
    }
    m_building = true;
    do {
        m_rebuildPending = false;
        runBuild();
    } while (m_rebuildPending);
    m_building = false;
}

void FrmHXToday::runBuild()
{
    ++m_buildsRun;
    // A cancel pressed after the previous fill had looked at it for the last time must not cut
    // this one.
    program().flgCancel = false;
    // What this build reads: a write from now on is a change the live refresh follows.
    m_seenStamp = db::ReadDatabaseStamp(program().strMdbPath);
    m_rowsFound = 0;

    m_panels[0]->setText(kBusyText);
    const QRect status = m_stbStatus->geometry();
    m_prgbWait->setGeometry(px(tw(m_panels[0]->width()) + 60), px(tw(status.y()) + 45),
                            std::max(0, px(tw(m_panels[1]->width()) - 45)),
                            std::max(0, px(tw(status.height()) - 60)));
    m_prgbWait->setRange(0, 100);
    m_prgbWait->setValue(0);
    m_prgbWait->show();
    m_prgbWait->raise();
    // The window's pointer, not the application's: cmdCancel keeps its own arrow.
    setCursor(Qt::WaitCursor);

    m_fraOption->setVisible(UsesFavouritesLayout(m_strTab));
    placeGrid();
    lockForBuild();
    // One pass of the event loop shows the window ready for the build (each pass repaints all
    // that changed before it).
    application().Yield();

    m_picNothing->hide();
    m_sprData->hide();
    m_gridModel->beginRebuild();
    m_grid.PaintEnabled(false);
    m_grid.RowCount(0);

    ViewContext context = ProgramViewContext();
    // The pass sets the bar's range when it starts on the rows found: only from then on can the
    // fill be cancelled, so a press during the query cannot cut the fill after its first row.
    context.render.progressMax = [this](long max) {
        m_rowsFound = m_grid.ColumnCount() > 0 ? max / m_grid.ColumnCount() : 0;
        m_prgbWait->setMaximum(std::max(1, ClampToInt(max)));
        m_cmdCancel->setEnabled(true);
    };
    auto setProgress = [this](long value) {
        m_prgbWait->setValue(std::min(ClampToInt(value), m_prgbWait->maximum()));
    };
    context.render.progressValue = setProgress;
    // The bar and the event loop follow one clock, a few times a second: moving the bar at every
    // cell cost more than the fill itself.
    YieldClock clock(m_renderYieldIntervalMs);
    context.render.yield = [&clock, setProgress](long cellsDone) {
        if (!clock.due())
            return;
        setProgress(cellsDone);
        application().Yield();
    };
    const std::string tab = m_tabData->currentIndex() >= 0 ? m_tabData->tabText(m_tabData->currentIndex()).toStdString()
                                                           : m_strTab;
    const ViewBuildResult result = BuildView(m_strDate, tab, currentFilters(), m_grid, context);

    if (!result.ok) {
        // Logged by the build; the window returns to its normal state and says what went wrong.
        m_gridModel->endRebuild();
        unlockAfterBuild();
        showBuildFailure(result);
        // A damaged file is repaired, then shown again. Once until a build reads it again: a file
        // the repair could not mend is not repaired over and over.
        if (db::NeedsRepair(result.error) && !m_repairTried) {
            m_repairTried = true;
            if (RepairDatabaseWithBoxes(result.error))
                m_rebuildPending = true;
        }
        return;
    }
    m_repairTried = false;   // readable again: a later damage is repaired again
    m_strTD = result.strTD;
    m_lblNothing->setText(QString::fromStdString(result.nothingText));
    showBuiltGrid();
    if (m_grid.RowCount() == 0) {
        m_sprData->hide();
        m_picNothing->show();
        m_picNothing->raise();
    } else if (!program().flgNoRebuild && !m_refreshing) {
        m_sprData->setFocus();
    }
    setWindowTitle(QString::fromStdString(DayCaption(m_strDate)));
    unlockAfterBuild();
    m_builtGeneration = m_grid.generation();
    m_panels[1]->setText(QString::fromUtf8(kRefreshedPrefix) + QTime::currentTime().toString("HH:mm:ss"));
    // A fill cut short by キャンセル says so until the next build.
    if (m_grid.RowCount() < m_rowsFound)
        showStatusText(QString::fromUtf8("中断しました（%1 / %2 行）").arg(m_grid.RowCount()).arg(m_rowsFound));
    // A refresh follows the data; it does not pull the window in front of what the user is doing.
    if (!m_refreshing)
        application().ForceForeground();
}

std::unique_ptr<db::Connection> FrmHXToday::openDatabase()
{
    bool ok = false;
    ErrorRecord error;
    auto db = db::DBOpn(program().strMdbPath, ok, error);
    if (!ok && db::NeedsRepair(error) && !m_repairTried) {
        m_repairTried = true;
        if (RepairDatabaseWithBoxes(error))
            db = db::DBOpn(program().strMdbPath, ok, error);
    }
    return db;
}

void FrmHXToday::showBuildFailure(const ViewBuildResult& result)
{
    const QString reason = QString::fromStdString(result.error.description);
    showGridAreaMessage(QString::fromUtf8(kFailureText) + "\n" + reason + QString("（%1）").arg(result.error.number));
    showStatusText(QString::fromUtf8("表示できませんでした：") + reason);
}

void FrmHXToday::showGridAreaMessage(const QString& text)
{
    m_sprData->hide();
    m_lblNothing->setWordWrap(true);
    m_lblNothing->setText(text);
    m_picNothing->show();
    m_picNothing->raise();
}

void FrmHXToday::showStatusText(const QString& text, int milliseconds)
{
    m_panels[0]->setText(text);
    if (!m_statusTimer) {
        m_statusTimer = new QTimer(this);
        m_statusTimer->setSingleShot(true);
        connect(m_statusTimer, &QTimer::timeout, this, [this] {
            if (m_panels[0]->text() == m_statusTimer->property("text").toString())
                m_panels[0]->clear();
        });
    }
    m_statusTimer->stop();
    if (milliseconds > 0) {
        m_statusTimer->setProperty("text", text);
        m_statusTimer->start(milliseconds);
    }
}

void FrmHXToday::lockForBuild()
{
    m_clbMain->setEnabled(false);
    m_tabData->setEnabled(false);
    m_cmdCancel->setEnabled(false);
    m_cmdCancel->show();
    m_cmdCancel->raise();
    m_picCancel->show();
    m_picCancel->raise();
}

void FrmHXToday::unlockAfterBuild()
{
    m_clbMain->setEnabled(true);
    m_tabData->setEnabled(true);
    m_prgbWait->hide();
    unsetCursor();
    m_panels[0]->clear();
    m_cmdCancel->setEnabled(false);
    m_cmdCancel->hide();
    m_picCancel->hide();
    // One pass of the event loop shows it all: a pass between these changes painted the new grid
    // twice over.
    application().Yield();
}

// The grid as the build left it: cells, column widths, hidden columns, scroll position, and
// whether it shows at all.
void FrmHXToday::showBuiltGrid()
{
    m_gridModel->endRebuild();
    m_sprData->setGridFont(m_gridModel->gridFont());
    applyColumnWidths();
    m_sprData->setFrozenColumns(m_grid.FrozenColumns());
    if (m_grid.RowCount() > 0 && m_grid.ColumnCount() > 0) {
        const int row = std::clamp(m_grid.FirstVisibleRow(), 1, m_grid.RowCount()) - 1;
        const int column = std::clamp(m_grid.FirstVisibleColumn(), 1, m_grid.ColumnCount()) - 1;
        m_sprData->scrollTo(m_gridModel->index(row, column), QAbstractItemView::PositionAtTop);
        if (column == 0)
            m_sprData->horizontalScrollBar()->setValue(0);
    }
    m_sprData->setVisible(m_grid.Visible() && m_grid.RowCount() > 0);
}

} // namespace hx
