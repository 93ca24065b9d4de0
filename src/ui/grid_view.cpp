#include "ui/grid_view.h"

#include "ui/grid_cell_delegate.h"
#include "ui/grid_header_view.h"
#include "ui/grid_item_model.h"
#include "ui/grid_row_header.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>

namespace hx {

namespace {

// The grid's lines, one pixel wide right of each shown column and under each shown row, as the
// table view draws them over the cells of each part of the region painted, drawn as filled
// rectangles: Qt draws each as a line whose every pixel row is a span, and hands a long line's
// spans to worker threads, which cost more to wake and wait for than the line itself. The view
// keeps its one-pixel grid (the cells keep their sizes) with its own lines drawn without a pen.
void PaintGridLines(QTableView& view, const QRegion& region, const QStyleOptionViewItem& option)
{
    const QStyle& style = *view.style();
    const QColor colour = QColor::fromRgba(static_cast<QRgb>(style.styleHint(QStyle::SH_Table_GridLineColor, &option, &view)));
    const bool leftLine = style.styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, &view) != 0;
    const QHeaderView& columns = *view.horizontalHeader();
    const QHeaderView& rows = *view.verticalHeader();
    if (!view.showGrid() || columns.count() == 0 || rows.count() == 0)
        return;
    const int right = columns.length() - columns.offset() - 1;
    const int bottom = rows.length() - rows.offset() - 1;
    QPainter painter(view.viewport());
    for (QRect area : region) {
        area.setBottom(std::min(area.bottom(), bottom));
        area.setRight(std::min(area.right(), right));
        if (!area.isValid())
            continue;
        int firstColumn = columns.visualIndexAt(area.left());
        int lastColumn = columns.visualIndexAt(area.right());
        if (firstColumn == -1)
            firstColumn = 0;
        if (lastColumn == -1)
            lastColumn = columns.count() - 1;
        int lastRow = rows.visualIndexAt(area.bottom());
        if (lastRow == -1)
            lastRow = rows.count() - 1;
        const int firstRow = rows.visualIndexAt(area.top());
        if (firstRow == -1 || firstRow > lastRow)
            continue;
        while (rows.isSectionHidden(rows.logicalIndex(lastRow)))
            --lastRow;
        for (int visual = firstRow; visual <= lastRow; ++visual) {
            const int row = rows.logicalIndex(visual);
            if (!rows.isSectionHidden(row))
                painter.fillRect(QRect(area.left(), view.rowViewportPosition(row) + view.rowHeight(row) - 1,
                                       area.width(), 1),
                                 colour);
        }
        for (int visual = firstColumn; visual <= lastColumn; ++visual) {
            const int column = columns.logicalIndex(visual);
            if (!columns.isSectionHidden(column))
                painter.fillRect(QRect(view.columnViewportPosition(column) + view.columnWidth(column) - 1, area.top(), 1,
                                       area.height()),
                                 colour);
        }
        // A view without row numbers draws a line left of its first column, where the style asks.
        if (leftLine && rows.isHidden()) {
            const int column = columns.logicalIndex(firstColumn);
            if (!columns.isSectionHidden(column) && view.columnViewportPosition(column) == area.left())
                painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), colour);
        }
    }
}

// The kept columns' view, drawing its grid lines as the grid does.
class KeptColumnsView final : public QTableView {
public:
    KeptColumnsView(QWidget* parent, const bool& layoutHeld) : QTableView(parent), m_layoutHeld(layoutHeld)
    {
        setGridStyle(Qt::NoPen);
    }

protected:
    void updateGeometries() override
    {
        if (!m_layoutHeld)
            QTableView::updateGeometries();
    }

    void paintEvent(QPaintEvent* event) override
    {
        QTableView::paintEvent(event);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        PaintGridLines(*this, event->region(), option);
    }

private:
    const bool& m_layoutHeld;   // the grid's
};

} // namespace

GridView::GridView(QWidget* parent) : QTableView(parent), m_frozen(new KeptColumnsView(this, m_layoutHeld))
{
    setGridStyle(Qt::NoPen);
    m_header = new GridHeaderView(this);
    setHorizontalHeader(m_header);
    setVerticalHeader(new GridRowHeader(this));
    m_frozenHeader = new GridHeaderView(m_frozen);
    m_frozen->setHorizontalHeader(m_frozenHeader);
    m_frozen->setObjectName("frozenColumns");
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setContextMenuPolicy(Qt::CustomContextMenu);
    m_frozen->viewport()->installEventFilter(this);
    m_frozen->hide();
    // The kept view lies over this view's own header and cells of the kept columns: the headers
    // set above were stacked over it, and a scrolled header would show through.
    m_frozen->raise();
    // Scrolled by pixels: the other columns then pass under the kept ones evenly, and the last one
    // can be brought fully into view beside them.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    m_cells = new GridCellDelegate(this);
    setItemDelegate(m_cells);
    m_frozen->setItemDelegate(m_cells);
    horizontalHeader()->setMinimumSectionSize(1);
    m_frozen->horizontalHeader()->setMinimumSectionSize(1);

    // Both views scroll their rows together.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);

    // What the user does on the kept columns is reported as done on this view.
    connect(m_frozen, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(m_frozen, &QAbstractItemView::pressed, this, &QAbstractItemView::pressed);
    connect(m_frozen, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(m_frozen, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        emit customContextMenuRequested(mapFromGlobal(m_frozen->viewport()->mapToGlobal(at)) -
                                        viewport()->pos());
    });
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, horizontalHeader(),
            &QHeaderView::sectionClicked);

    // A header click sorts; it must not select the column as well.
    disconnect(m_header, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(m_header, &QHeaderView::sectionEntered, this, nullptr);
    disconnect(m_frozenHeader, &QHeaderView::sectionPressed, m_frozen, nullptr);
    disconnect(m_frozenHeader, &QHeaderView::sectionEntered, m_frozen, nullptr);
    // A width set on a kept column is that column's width; the kept view follows the main one.
    connect(m_frozenHeader, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_syncing && !m_frozen->isColumnHidden(section) && size > 0 && columnWidth(section) != size)
            setColumnWidth(section, size);
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section < m_frozenCount && m_frozen->columnWidth(section) != size) {
            const QScopedValueRollback syncing(m_syncing, true);
            m_frozen->setColumnWidth(section, size);
            placeFrozenView();
        }
    });
}

void GridView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    m_frozen->setModel(model);
    m_frozen->setSelectionModel(selectionModel());
    if (selectionModel()) {
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &GridView::updateSelectionTint);
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
            if (!m_quiet && index.isValid())
                emit currentCellMoved(index);
        });
    }
    updateSelectionTint();
}

void GridView::putCurrentCell(const QModelIndex& index)
{
    const QScopedValueRollback quiet(m_quiet, true);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// Qt makes the first cell current when a view without one takes the focus; here the user makes
// the current cell.
void GridView::focusInEvent(QFocusEvent* event)
{
    const QScopedValueRollback quiet(m_quiet, true);
    const bool hadCurrent = currentIndex().isValid();
    QTableView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid() && selectionModel())
        selectionModel()->clearCurrentIndex();
}

// Only a block of two or more cells is tinted: a single selected cell is the current cell, which
// is framed and keeps its colours.
void GridView::updateSelectionTint()
{
    qsizetype cells = 0;
    if (selectionModel()) {
        for (const QItemSelectionRange& range : selectionModel()->selection()) {
            cells += static_cast<qsizetype>(range.width()) * range.height();
            if (cells > 1)
                break;
        }
    }
    m_cells->setTintSelection(cells > 1);
}

void GridView::setFrozenColumns(int count)
{
    m_frozenCount = std::max(0, count);
    syncFrozenColumns();
}

void GridView::setGridFont(const QFont& font)
{
    applyFont(font);
    m_header->fitHeight();
    syncFrozenColumns();
}

void GridView::applyFont(const QFont& font)
{
    const int lineHeight = QFontMetrics(font).height() + GridCellDelegate::kRowPadding;
    setFont(font);
    horizontalHeader()->setFont(font);
    verticalHeader()->setFont(font);
    verticalHeader()->setMinimumSectionSize(lineHeight);
    verticalHeader()->setDefaultSectionSize(lineHeight);
}

void GridView::setColumnWidths(const std::vector<int>& pixels)
{
    applyWidths(pixels);
    m_header->fitHeight();
    copyToFrozen();
    doItemsLayout();
}

void GridView::applyWidths(const std::vector<int>& pixels)
{
    const QSignalBlocker quiet(m_header);
    for (int column = 0; column < static_cast<int>(pixels.size()); ++column) {
        const int width = pixels[static_cast<std::size_t>(column)];
        setColumnHidden(column, width == 0);
        if (width > 0)
            setColumnWidth(column, width);
    }
}

void GridView::showLayout(const QFont& font, const std::vector<int>& pixels, int frozenCount)
{
    applyFont(font);
    applyWidths(pixels);
    m_frozenCount = std::max(0, frozenCount);
    m_header->fitHeight();
    copyToFrozen();
    doItemsLayout();
}

void GridView::scrollToStart()
{
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    m_frozen->horizontalScrollBar()->setValue(0);
}

void GridView::holdLayout(bool held)
{
    m_layoutHeld = held;
    if (!held)
        doItemsLayout();
}

void GridView::fitHeaderHeight()
{
    m_header->fitHeight();
    syncFrozenColumns();
}

void GridView::showSortArrow(int column, bool descending)
{
    for (GridHeaderView* header : {m_header, m_frozenHeader}) {
        header->setSortIndicatorShown(column >= 0);
        header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

QString GridView::cellToolTip(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    const int needed = QFontMetrics(font).horizontalAdvance(text) + 2 * GridCellDelegate::kTextMargin;
    return needed > columnWidth(index.column()) ? text : QString();
}

bool GridView::showToolTip(QEvent* event, const QTableView& view)
{
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view.indexAt(help->pos());
    const QString tip = cellToolTip(index);
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, view.viewport(), view.visualRect(index));
    return true;
}

bool GridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return showToolTip(event, *this);
    return QTableView::viewportEvent(event);
}

bool GridView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frozen->viewport() && event->type() == QEvent::ToolTip)
        return showToolTip(event, *m_frozen);
    return QTableView::eventFilter(watched, event);
}

void GridView::syncFrozenColumns()
{
    if (copyToFrozen())
        m_frozen->doItemsLayout();
}

// The kept view's columns are set with its header quiet: told of each width, the view would lay
// itself out and repaint the columns right of it on a timer, after its first paint, painting the
// kept columns twice. It is laid out once instead; true when a column changed.
bool GridView::copyToFrozen()
{
    const QScopedValueRollback syncing(m_syncing, true);
    const int columns = model() ? model()->columnCount() : 0;
    const int kept = std::min(m_frozenCount, columns);
    m_frozen->setFont(font());
    m_frozenHeader->setFont(m_header->font());
    m_frozen->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->setSelectionMode(selectionMode());
    m_frozenHeader->setLines(m_header->lines());
    bool changed = false;
    {
        const QSignalBlocker quiet(m_frozenHeader);
        for (int column = 0; column < columns; ++column) {
            const bool shown = column < kept && !isColumnHidden(column);
            if (m_frozen->isColumnHidden(column) == shown) {
                m_frozen->setColumnHidden(column, !shown);
                changed = true;
            }
            if (shown && m_frozen->columnWidth(column) != columnWidth(column)) {
                m_frozen->setColumnWidth(column, columnWidth(column));
                changed = true;
            }
        }
    }
    m_frozen->setVisible(kept > 0);
    placeFrozenView();
    return changed;
}

// The kept columns' width: the shown ones among the first m_frozenCount (a hidden key column among
// them takes no room).
int GridView::frozenWidth() const
{
    int width = 0;
    const int kept = std::min(m_frozenCount, model() ? model()->columnCount() : 0);
    for (int column = 0; column < kept; ++column)
        if (!isColumnHidden(column))
            width += columnWidth(column);
    return width;
}

void GridView::placeFrozenView()
{
    if (!m_frozen->isVisibleTo(this)) {
        m_header->setCoveredWidth(0);
        return;
    }
    // Never over the vertical scroll bar, even when the kept columns are wider than the grid.
    const int width = std::min(frozenWidth(), viewport()->width());
    m_header->setCoveredWidth(width);
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                          viewport()->height() + horizontalHeader()->height());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || !m_frozen->isVisibleTo(this)) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // The rows as the table scrolls them; the columns by the room right of the kept ones.
    QScrollBar* sideways = horizontalScrollBar();
    const int before = sideways->value();
    QTableView::scrollTo(index, hint);
    sideways->setValue(before);
    if (index.column() < m_frozenCount || isColumnHidden(index.column()))
        return;
    const int left = columnViewportPosition(index.column());
    const int right = left + columnWidth(index.column());
    const int keptRight = m_frozen->width();
    const int room = viewport()->width();
    if (left < keptRight)
        sideways->setValue(before + left - keptRight);
    else if (right > room)
        sideways->setValue(before + std::min(right - room, left - keptRight));
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    // Home goes to the row's first column: the other columns scroll back to their start as well.
    if (cursorAction == MoveHome && m_frozen->isVisibleTo(this))
        horizontalScrollBar()->setValue(0);
    return next;
}

// The kept view lies over this view's cells of the kept columns and paints every pixel of them: the
// cells under it are left unpainted (painting them cost about as much as the kept view itself).
void GridView::paintEvent(QPaintEvent* event)
{
    QRegion exposed = event->region();
    if (m_frozen->isVisibleTo(this))
        exposed -= QRect(viewport()->mapFrom(this, m_frozen->geometry().topLeft()), m_frozen->size());
    if (exposed.isEmpty())
        return;
    QPaintEvent uncovered(exposed);
    QTableView::paintEvent(&uncovered);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    PaintGridLines(*this, exposed, option);
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFrozenView();
}

void GridView::doItemsLayout()
{
    QTableView::doItemsLayout();
    m_frozen->doItemsLayout();
}

void GridView::updateGeometries()
{
    // A grid being refilled shows no rows and is laid out once they are in: laid out empty in
    // between, its scroll bars were hidden and shown again (each shown asks the window system
    // where the pointer is).
    if (const auto* grid = qobject_cast<const GridItemModel*>(model()); m_layoutHeld || (grid && grid->rebuilding()))
        return;
    QTableView::updateGeometries();
    placeFrozenView();
}

} // namespace hx
