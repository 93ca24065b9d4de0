// The main window's side of a view build: the busy state, the progress bar, the grid or the
// no-data panel, as the session asks for them.
#include "ui/main/frm_hx_today.h"

#include "platform/scoped_flag.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <utility>

namespace hx {

namespace {

constexpr int kCellsPerClockRead = 64;

int ClampToInt(long value)
{
    return static_cast<int>(std::clamp<long>(value, 0, INT_MAX));
}

// QProgressBar paints itself at once when its value moves far enough, and with it every part of the
// window waiting to be painted: the busy state of a build of a few milliseconds was painted twice
// over. The bar is painted with the rest when the event loop runs.
template <typename Change>
void ChangeQuietly(QProgressBar* bar, Change change)
{
    bar->setUpdatesEnabled(false);
    change();
    bar->setUpdatesEnabled(true);
}

} // namespace

void FrmHXToday::yield()
{
    if (application().YieldDue())
        showBusyLook();
    application().Yield();
}

void FrmHXToday::lockForBuild(const std::string& statusText, bool favouritesLayout)
{
    m_busyText = QString::fromStdString(statusText);
    m_prgbWait->setRange(0, 100);
    m_prgbWait->setValue(0);
    // The window's pointer, not the application's: cmdCancel keeps its own arrow. Set at once: a
    // long query runs no event loop before its rows come.
    setCursor(Qt::WaitCursor);
    // The first offer of the new pass is always taken.
    m_yieldCountdown = 0;
    m_yieldClock.invalidate();
    application().WorkStarted();

    m_fraOption->setVisible(favouritesLayout);
    placeGrid();
    // A day stepped to with the date list's own Up and Down keeps the keyboard there, so the next
    // press steps on; locking the date bar would take the focus from it.
    m_keepDateFocus = QApplication::focusWidget() == m_cmbDate;
    m_cmdCancel->setEnabled(false);
    m_cancelArmed = false;
    // Showing a control asks the window system where the pointer is, and the locked bars repaint
    // whole: nothing of it is seen unless the event loop runs before the build ends.
    m_busyLookPending = true;
    m_busyLookShown = false;
    // A focus on the tab strip or another control of the date bar leaves it when they are locked
    // and does not come back: they are locked at once.
    if (!m_keepDateFocus && (focusIn(m_tabData) || focusIn(m_clbMain)))
        showBusyLook();
}

bool FrmHXToday::focusIn(const QWidget* part) const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == part || part->isAncestorOf(focus));
}

void FrmHXToday::showBusyLook()
{
    if (!std::exchange(m_busyLookPending, false))
        return;
    m_busyLookShown = true;
    m_panels[0]->setText(m_busyText);
    // The bar lies over the status bar right of the busy text, up to the bar's right end.
    const QRect status = m_stbStatus->geometry();
    MeasuredText& busy = m_busyTextWidth;
    if (busy.width < 0 || busy.text != m_panels[0]->text() || !(busy.font == m_panels[0]->font()))
        busy = {m_panels[0]->text(), m_panels[0]->font(), m_panels[0]->fontMetrics().horizontalAdvance(m_panels[0]->text())};
    const int left = m_panels[0]->x() + m_panels[0]->frameWidth() + busy.width + px(60);
    m_prgbWait->setGeometry(left, px(tw(status.y()) + 45), std::max(0, status.width() - px(45) - left),
                            std::max(0, px(tw(status.height()) - 60)));
    m_prgbWait->show();
    m_prgbWait->raise();
    // In the order the build asked for them, the cancel button not yet pressable: the focus moves
    // as it did when they were put up at once.
    m_clbMain->setEnabled(false);
    m_tabData->setEnabled(false);
    m_cmdCancel->setEnabled(false);
    m_cmdCancel->show();
    m_cmdCancel->raise();
    m_picCancel->show();
    m_picCancel->raise();
    if (std::exchange(m_gridHidePending, false)) {
        m_sprData->hide();
        m_gridModel->showEmpty();
    }
    m_cmdCancel->setEnabled(m_cancelArmed);
}

// A build over before the event loop ran leaves its busy look out, but for what lasts: the grid
// hidden when it stays so, its views at their first row and column, where emptying them left them.
// A grid holding the focus that stays hidden is hidden with the busy look up, so that the focus
// moves off it as it always did.
void FrmHXToday::settleBusyLook(bool gridEndsShown)
{
    if (!m_busyLookPending)
        return;
    if (!gridEndsShown && focusIn(m_sprData)) {
        showBusyLook();
        return;
    }
    m_busyLookPending = false;
    if (std::exchange(m_gridHidePending, false)) {
        if (!gridEndsShown)
            m_sprData->hide();
        m_sprData->scrollToStart();
    }
}

void FrmHXToday::clearGrid()
{
    m_picNothing->hide();
    // The emptied grid is hidden, and its views emptied, when the busy state shows; until then they
    // are neither painted nor read, and a build over sooner resets them once, not twice.
    if (m_busyLookShown) {
        m_sprData->hide();
        m_gridModel->beginRebuild();
    } else {
        m_gridHidePending = true;
        m_gridModel->beginUnshownRebuild();
    }
}

void FrmHXToday::renderStarted(long cells)
{
    ChangeQuietly(m_prgbWait, [&] { m_prgbWait->setMaximum(std::max(1, ClampToInt(cells))); });
    m_cancelArmed = true;
    m_cmdCancel->setEnabled(true);
}

void FrmHXToday::renderProgress(long cellsDone)
{
    ChangeQuietly(m_prgbWait,
                  [&] { m_prgbWait->setValue(std::min(ClampToInt(cellsDone), m_prgbWait->maximum())); });
}

// The bar and the event loop follow one clock, a few times a second: moving the bar at every cell
// cost more than the fill itself.
void FrmHXToday::renderYield(long cellsDone)
{
    if (m_renderYieldIntervalMs > 0 && --m_yieldCountdown > 0)
        return;
    m_yieldCountdown = kCellsPerClockRead;
    if (m_yieldClock.isValid() && m_yieldClock.elapsed() < m_renderYieldIntervalMs)
        return;
    m_yieldClock.start();
    renderProgress(cellsDone);
    yield();
}

void FrmHXToday::endGridRebuild()
{
    settleBusyLook(false);
    m_gridModel->endRebuild();
}

void FrmHXToday::setNothingText(const std::string& text)
{
    m_lblNothing->setText(QString::fromStdString(text));
}

void FrmHXToday::showNothingPanel()
{
    settleBusyLook(false);
    m_sprData->hide();
    m_picNothing->show();
    m_picNothing->raise();
}

void FrmHXToday::showGridAreaMessage(const std::string& text)
{
    settleBusyLook(false);
    m_sprData->hide();
    m_lblNothing->setWordWrap(true);
    m_lblNothing->setText(QString::fromStdString(text));
    m_picNothing->show();
    m_picNothing->raise();
}

void FrmHXToday::showStatus(const std::string& text)
{
    showStatusText(QString::fromStdString(text));
}

void FrmHXToday::showLastBuilt(const std::string& text)
{
    m_panels[1]->setText(QString::fromStdString(text));
}

void FrmHXToday::showStatusText(const QString& text, int milliseconds)
{
    // A text said during a build stands over its busy text, as it did when that showed at once.
    showBusyLook();
    m_panels[0]->setText(text);
    if (!m_statusTimer) {
        m_statusTimer = new QTimer(this);
        m_statusTimer->setSingleShot(true);
        connect(m_statusTimer, &QTimer::timeout, this, [this] {
            if (m_panels[0]->text() != m_statusTimer->property("text").toString())
                return;
            m_panels[0]->clear();
            m_session.messageEnded();
        });
    }
    m_statusTimer->stop();
    // A text given a lifetime is the window's own message: it stands over the row count until then.
    if (milliseconds > 0) {
        m_session.messageShown();
        m_statusTimer->setProperty("text", text);
        m_statusTimer->start(milliseconds);
    }
}

void FrmHXToday::showMessage(const std::string& text, const std::string& title, MessageIcon icon)
{
    // The box runs the event loop: the window behind it shows the build's busy state.
    showBusyLook();
    application().MessageBox(text, title, icon);
}

void FrmHXToday::unlockAfterBuild()
{
    settleBusyLook(false);
    if (std::exchange(m_busyLookShown, false)) {
        m_clbMain->setEnabled(true);
        m_tabData->setEnabled(true);
        m_prgbWait->hide();
        m_cmdCancel->hide();
        m_picCancel->hide();
    }
    if (m_keepDateFocus)
        m_cmbDate->setFocus();
    unsetCursor();
    m_panels[0]->clear();
    m_cmdCancel->setEnabled(false);
    // One pass of the event loop shows it all: a pass between these changes painted the new grid
    // twice over.
    application().Yield();
}

void FrmHXToday::hideGrid()
{
    settleBusyLook(false);
    m_sprData->hide();
}

void FrmHXToday::focusGrid()
{
    if (!m_keepDateFocus)
        m_sprData->setFocus();
}

void FrmHXToday::bringToFront()
{
    application().ForceForeground();
}

void FrmHXToday::showCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

// The grid as the build left it: cells, column widths, hidden columns, scroll position, and
// whether it shows at all.
void FrmHXToday::showBuiltGrid()
{
    settleBusyLook(m_grid.Visible() && m_grid.RowCount() > 0);
    m_gridModel->endRebuild();
    {
        // Widths set here are not the user's.
        const ScopedFlag applying(m_applyingWidths);
        m_sprData->showLayout(m_gridModel->gridFont(), shownColumnPixels(), m_grid.FrozenColumns());
    }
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
