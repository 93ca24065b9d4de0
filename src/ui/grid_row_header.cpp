#include "ui/grid_row_header.h"

namespace hx {

GridRowHeader::GridRowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

GridRowHeader::Measured GridRowHeader::current() const
{
    Measured now;
    now.count = count();
    now.hidden = hiddenSectionCount();
    now.defaultSize = defaultSectionSize();
    now.minimumSize = minimumSectionSize();
    now.alignment = defaultAlignment();
    if (model() && count() > 0)
        now.headerFont = model()->headerData(0, orientation(), Qt::FontRole).value<QFont>();
    now.font = font();
    now.style = style();
    return now;
}

QSize GridRowHeader::sizeHint() const
{
    // An empty header, as during a rebuild, measures nothing; the rows' width is kept for the
    // rebuilt grid, which mostly has as many.
    if (count() == 0)
        return QHeaderView::sizeHint();
    const Measured now = current();
    if (!(now == m_measured) || !m_hint.isValid()) {
        m_hint = QHeaderView::sizeHint();
        m_measured = now;
    }
    return m_hint;
}

} // namespace hx
