#include "ui/grid_view.h"

#include "ui/grid_cell_delegate.h"
#include "ui/grid_header_view.h"
#include "ui/grid_row_header.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>

namespace hx {

GridView::GridView(QWidget* parent) : QTableView(parent), m_frozen(new QTableView(this))
{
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
    m_frozen->hide();

    auto* cells = new GridCellDelegate(this);
    setItemDelegate(cells);
    m_frozen->setItemDelegate(cells);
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
}

void GridView::setFrozenColumns(int count)
{
    m_frozenCount = std::max(0, count);
    syncFrozenColumns();
}

void GridView::setGridFont(const QFont& font)
{
    m_lineHeight = QFontMetrics(font).height() + GridCellDelegate::kRowPadding;
    setFont(font);
    horizontalHeader()->setFont(font);
    verticalHeader()->setFont(font);
    verticalHeader()->setMinimumSectionSize(m_lineHeight);
    verticalHeader()->setDefaultSectionSize(m_lineHeight);
    m_header->setLineHeight(m_lineHeight);
    m_header->fitHeight();
    syncFrozenColumns();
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

bool GridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString tip = cellToolTip(index);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
        return true;
    }
    return QTableView::viewportEvent(event);
}

void GridView::syncFrozenColumns()
{
    const QScopedValueRollback syncing(m_syncing, true);
    const int columns = model() ? model()->columnCount() : 0;
    const int kept = std::min(m_frozenCount, columns);
    m_frozen->setFont(font());
    m_frozen->horizontalHeader()->setFont(horizontalHeader()->font());
    m_frozen->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->setSelectionMode(selectionMode());
    m_frozenHeader->setLineHeight(m_lineHeight);
    m_frozenHeader->fitHeight();
    m_frozenHeader->setFixedHeight(horizontalHeader()->height());
    for (int column = 0; column < columns; ++column) {
        const bool shown = column < kept && !isColumnHidden(column);
        m_frozen->setColumnHidden(column, !shown);
        if (shown)
            m_frozen->setColumnWidth(column, columnWidth(column));
    }
    m_frozen->setVisible(kept > 0);
    placeFrozenView();
}

void GridView::placeFrozenView()
{
    if (!m_frozen->isVisibleTo(this))
        return;
    int width = 0;
    const int kept = std::min(m_frozenCount, model() ? model()->columnCount() : 0);
    for (int column = 0; column < kept; ++column)
        if (!isColumnHidden(column))
            width += columnWidth(column);
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                          viewport()->height() + horizontalHeader()->height());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFrozenView();
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozenView();
}

} // namespace hx
