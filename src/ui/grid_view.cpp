#include "ui/grid_view.h"

#include "ui/grid_cell_delegate.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>

namespace hx {

GridView::GridView(QWidget* parent) : QTableView(parent), m_frozen(new QTableView(this))
{
    m_frozen->setObjectName("frozenColumns");
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setSelectionMode(QAbstractItemView::NoSelection);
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
}

void GridView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    m_frozen->setModel(model);
}

void GridView::setFrozenColumns(int count)
{
    m_frozenCount = std::max(0, count);
    syncFrozenColumns();
}

void GridView::setGridFont(const QFont& font)
{
    const int lineHeight = QFontMetrics(font).height() + GridCellDelegate::kRowPadding;
    setFont(font);
    horizontalHeader()->setFont(font);
    verticalHeader()->setFont(font);
    verticalHeader()->setMinimumSectionSize(lineHeight);
    verticalHeader()->setDefaultSectionSize(lineHeight);
    horizontalHeader()->setFixedHeight(lineHeight);
    syncFrozenColumns();
}

void GridView::syncFrozenColumns()
{
    const int columns = model() ? model()->columnCount() : 0;
    const int kept = std::min(m_frozenCount, columns);
    m_frozen->setFont(font());
    m_frozen->horizontalHeader()->setFont(horizontalHeader()->font());
    m_frozen->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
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
