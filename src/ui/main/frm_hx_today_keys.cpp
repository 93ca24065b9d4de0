// The main window's keyboard, find bar, block selection and copy, and the column widths the user
// sets.
#include "ui/main/frm_hx_today.h"

#include "app/grid_zoom.h"
#include "platform/log_service.h"
#include "platform/scoped_flag.h"
#include "platform/user_settings.h"
#include "ui/column_widths.h"
#include "ui/find_bar.h"
#include "ui/grid_find_driver.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include <cmath>
#include <functional>
#include <set>

namespace hx {

namespace {

// A width dragged is saved once the drag has rested this long.
constexpr int kWidthSaveDelayMs = 400;

class KeyFilter final : public QObject {
public:
    KeyFilter(QObject* parent, std::function<bool(const QKeyEvent&)> handle)
        : QObject(parent), m_handle(std::move(handle))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && m_handle(*static_cast<QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QKeyEvent&)> m_handle;
};

} // namespace

void FrmHXToday::connectKeys()
{
    auto shortcut = [this](const QKeySequence& keys, std::function<void()> run) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(run));
    };
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        shortcut(keys, [this] { moveTab(1); });
    // Shift+Tab comes from X as Backtab with Shift; the key map offers it as Ctrl+Shift+Tab and as
    // Ctrl+Backtab, and two shortcuts matching one press are ambiguous, so neither would run. Ctrl+
    // Backtab is left out, and an ambiguous press of these keys still moves one tab back.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                     QKeySequence(Qt::CTRL | Qt::Key_PageUp)}) {
        auto* back = new QShortcut(keys, this);
        back->setContext(Qt::WindowShortcut);
        connect(back, &QShortcut::activated, this, [this] { moveTab(-1); });
        connect(back, &QShortcut::activatedAmbiguously, this, [this] { moveTab(-1); });
    }
    for (int i = 0; i < 9; ++i) {
        shortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)), [this, i] {
            if (m_tabData->isEnabled() && i < m_tabData->count())
                m_tabData->setCurrentIndex(i);
        });
    }
    // The previous and next meeting day of the date list, as a browser goes back and forth.
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { m_session.moveToMeetingDay(-1); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { m_session.moveToMeetingDay(1); });
    shortcut(QKeySequence(Qt::Key_F6), [this] { moveFocusArea(1); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), [this] { moveFocusArea(-1); });

    m_sprData->installEventFilter(
        new KeyFilter(this, [this](const QKeyEvent& key) { return gridKeyPress(key.key(), key.modifiers()); }));

    // A drag or Shift+click selects a block; the current cell, moved by mouse, keys or find, marks
    // its row.
    m_sprData->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_sprData->syncFrozenColumns();
    connect(m_sprData, &GridView::currentCellMoved, this, [this](const QModelIndex& index) {
        if (!m_gridModel->rebuilding())
            sprData_Click(index.column() + 1, index.row() + 1);
    });

    createFindBar();

    m_widthSaveTimer = new QTimer(this);
    m_widthSaveTimer->setSingleShot(true);
    m_widthSaveTimer->setInterval(kWidthSaveDelayMs);
    connect(m_widthSaveTimer, &QTimer::timeout, this, &FrmHXToday::saveColumnWidths);
    connect(m_sprData->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_applyingWidths && !m_gridModel->rebuilding())
            columnResizedByUser(section + 1, size);
    });

    // A new view starts unsorted and unsearched.
    connect(m_gridModel, &GridItemModel::rebuildStarted, this, [this] {
        saveColumnWidths();
        m_sprData->showSortArrow(-1, false);
        m_finder.Clear();
        m_session.findMatches(std::nullopt);
    });
}

// ---- Keys on the grid ----------------------------------------------------------------------------

bool FrmHXToday::gridKeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = m_sprData->currentIndex();
    const bool plain = (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        if (current.isValid())
            sprData_DblClick(current.column() + 1, current.row() + 1);
        return true;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        if (current.isValid()) {
            const QPoint at = m_sprData->visualRect(current).center();
            sprData_RightClick(current.column() + 1, current.row() + 1, m_sprData->viewport()->mapToGlobal(at));
        }
        return true;
    }
    return false;
}

void FrmHXToday::moveTab(int step)
{
    const int count = m_tabData->count();
    if (count == 0 || !m_tabData->isEnabled())
        return;
    m_tabData->setCurrentIndex((m_tabData->currentIndex() + step + count) % count);
}

// The areas F6 and Shift+F6 go round: the date bar, the filter frame (on the favourites tab), the
// grid (while it shows a view) and the find bar (while it is open).
void FrmHXToday::moveFocusArea(int step)
{
    std::vector<QWidget*> areas;
    auto add = [&areas](QWidget* target, bool usable) {
        if (usable && target->isEnabled())
            areas.push_back(target);
    };
    add(m_cmbDate, true);
    add(m_cmbJo, m_fraOption->isVisible());
    add(m_sprData, m_sprData->isVisible());
    add(m_findBar, m_findBar->isVisible());
    if (areas.empty())
        return;
    const QWidget* focus = QApplication::focusWidget();
    int current = -1;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        QWidget* area = areas[i] == m_cmbJo ? static_cast<QWidget*>(m_fraOption) : areas[i];
        if (focus && (focus == area || area->isAncestorOf(focus)))
            current = static_cast<int>(i);
    }
    const int count = static_cast<int>(areas.size());
    const int next = current < 0 ? (step > 0 ? 0 : count - 1) : (current + step + count) % count;
    QWidget* target = areas[static_cast<std::size_t>(next)];
    if (target == m_findBar)
        m_findBar->open();
    else
        target->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void FrmHXToday::mnuSelectAll_Click()
{
    if (!m_sprData->isVisible())
        return;
    m_sprData->setFocus();
    m_sprData->selectAll();
}

void FrmHXToday::mnuFind_Click()
{
    m_findBar->open();
    placeGrid();
    m_find->run(false);
}

// ---- Find ----------------------------------------------------------------------------------------

void FrmHXToday::createFindBar()
{
    m_findBar = new FindBar(m_inner);
    m_gridModel->setFinder(&m_finder);
    m_find = std::make_unique<GridFindDriver>(m_finder, m_grid, *m_gridModel, *m_sprData, *m_findBar,
                                              [this] { placeGrid(); }, [this] {
                                                  showMarks();
                                                  reportFindRows();
                                              });
    connect(m_findBar, &FindBar::findTextChanged, this, [this] { m_find->run(true); });
    connect(m_findBar, &FindBar::nextRequested, this, [this] { findNext(true); });
    connect(m_findBar, &FindBar::previousRequested, this, [this] { findNext(false); });
    connect(m_findBar, &FindBar::closed, this, [this] {
        m_finder.Find({});
        m_session.findMatches(std::nullopt);
        placeGrid();
        showMarks();
        m_sprData->setFocus();
    });
    // After a rebuild or a sort the matches are looked for again in what the grid now shows.
    connect(m_gridModel, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_findBar->isHidden())
            m_find->run(false);
    });
}

double FrmHXToday::findBarTwips() const
{
    return m_findBar && !m_findBar->isHidden() ? tw(m_findBar->height()) : 0.0;
}

void FrmHXToday::placeFindBar()
{
    if (!m_findBar || m_findBar->isHidden())
        return;
    const QRect grid = m_sprData->geometry();
    m_findBar->setGeometry(grid.x(), grid.y() + grid.height(), grid.width(), m_findBar->height());
}

// The rows holding a match, for the row count; none while the find text is empty.
void FrmHXToday::reportFindRows()
{
    if (m_findBar->text().isEmpty()) {
        m_session.findMatches(std::nullopt);
        return;
    }
    std::set<int> rows;
    for (const GridPosition& match : m_finder.matches())
        rows.insert(match.row);
    m_session.findMatches(static_cast<int>(rows.size()));
}

void FrmHXToday::findNext(bool forward)
{
    m_find->next(forward);
}

// ---- Copy ----------------------------------------------------------------------------------------

// ---- Column widths -------------------------------------------------------------------------------

// The designed widths, or the ones the user set on this tab; hidden and zero-width columns stay
// hidden.
void FrmHXToday::applyColumnWidths()
{
    // Widths set here are not the user's.
    const ScopedFlag applying(m_applyingWidths);
    m_sprData->setColumnWidths(shownColumnPixels());
}

// The shown columns' widths in pixels at the zoom, 0 for a hidden column.
std::vector<int> FrmHXToday::shownColumnPixels() const
{
    const std::vector<int> widths = ShownColumnWidths(m_grid, m_session.strTab());
    const double scale = m_zoom / 100.0;
    std::vector<int> pixels;
    pixels.reserve(widths.size());
    for (const int twips : widths)
        pixels.push_back(twips > 0 ? std::max(1, px(twips * scale)) : 0);
    return pixels;
}

void FrmHXToday::columnResizedByUser(int column, int pixels)
{
    if (!m_grid.IsColumnShown(column) || pixels <= 0)
        return;
    // Kept at the standard zoom, so a width set while zoomed keeps its share of the row.
    m_pendingWidths[{m_session.strTab(), m_grid.ReadCell(column, 0)}] =
        static_cast<int>(std::lround(tw(pixels) * 100.0 / m_zoom));
    m_widthSaveTimer->start();
    m_sprData->fitHeaderHeight();
}

void FrmHXToday::saveColumnWidths()
{
    m_widthSaveTimer->stop();
    for (const auto& [key, twips] : m_pendingWidths)
        KeepColumnWidth(key.first, key.second, twips);
    m_pendingWidths.clear();
}

void FrmHXToday::mnuResetWidths_Click()
{
    saveColumnWidths();
    for (int column = 1; column <= m_grid.ColumnCount(); ++column)
        ForgetColumnWidth(m_session.strTab(), m_grid.ReadCell(column, 0));
    applyColumnWidths();
}

// ---- Zoom ----------------------------------------------------------------------------------------

void FrmHXToday::zoomBy(int step)
{
    setZoom(ZoomStep(m_zoom, step));
}

void FrmHXToday::setZoom(int percent)
{
    if (percent == m_zoom)
        return;
    saveColumnWidths();
    m_zoom = percent;
    m_gridModel->setZoom(percent);
    m_sprData->setGridFont(m_gridModel->gridFont());
    applyColumnWidths();
    m_sprData->syncFrozenColumns();
    if (m_mnuKeepZoom->isChecked())
        StoreZoom({true, m_zoom});
}

void FrmHXToday::mnuZoomStandard_Click()
{
    setZoom(kStandardZoom);
}

void FrmHXToday::mnuKeepZoom_Toggled(bool keep)
{
    if (!StoreZoom({keep, m_zoom}))
        logService().WriteLog({75, "倍率を記録できません: " + SettingFilePath(setting::kZoom)}, "mnuKeepZoom_Click",
                              false, false);
}

void FrmHXToday::mnuRefresh_Click()
{
    m_session.viewAgain();
}

} // namespace hx
