#include "ui/grid_header_view.h"

#include "ui/grid_cell_delegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTextLayout>

#include <optional>

namespace hx {

namespace {

constexpr int kArrowWidth = 7;       // pixels of the sort arrow, drawn at the section's right edge
constexpr int kSmallestPoint = 5;    // a header is never shrunk below this size

// Lays text out in the width on at most `lines` lines, breaking anywhere (headers have no spaces);
// the lines' texts, or none when it needs more lines or a glyph is wider than the width.
std::optional<QStringList> Wrapped(const QString& text, const QFont& font, int width, int lines)
{
    if (width <= 0)
        return std::nullopt;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    bool fits = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && fits; line = layout.createLine()) {
        line.setLineWidth(width);
        out << text.mid(line.textStart(), line.textLength());
        fits = line.naturalTextWidth() <= width && out.size() <= lines;
    }
    layout.endLayout();
    if (!fits)
        return std::nullopt;
    return out;
}

} // namespace

GridHeaderView::GridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setMinimumSectionSize(1);
    setTextElideMode(Qt::ElideNone);
}

void GridHeaderView::setLineHeight(int pixels)
{
    m_lineHeight = pixels;
    setFixedHeight(m_lineHeight * m_lines);
}

QString GridHeaderView::textOf(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

bool GridHeaderView::fitsOnOneLine(int logicalIndex) const
{
    const int width = sectionSize(logicalIndex) - 2 * GridCellDelegate::kTextMargin;
    return QFontMetrics(font()).horizontalAdvance(textOf(logicalIndex)) <= width;
}

void GridHeaderView::fitHeight()
{
    int lines = 1;
    for (int i = 0; model() && i < count(); ++i) {
        if (!isSectionHidden(i) && sectionSize(i) > 0 && !fitsOnOneLine(i)) {
            lines = 2;
            break;
        }
    }
    if (lines != m_lines || height() != m_lineHeight * lines) {
        m_lines = lines;
        setFixedHeight(m_lineHeight * m_lines);
    }
}

void GridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // The section's frame and background from the style, without its text.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text.clear();
    option.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_Header, &option, painter, this);

    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    const QRect area = rect.adjusted(GridCellDelegate::kTextMargin, 0,
                                     -GridCellDelegate::kTextMargin - (sorted ? kArrowWidth : 0), 0);
    const QString text = textOf(logicalIndex);
    QFont font = this->font();
    const int lines = std::max(1, rect.height() / std::max(1, m_lineHeight));
    std::optional<QStringList> wrapped = Wrapped(text, font, area.width(), lines);
    // Shrunk step by step until it fits in the lines there are.
    while (!wrapped && font.pointSizeF() > kSmallestPoint) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        wrapped = Wrapped(text, font, area.width(), lines);
    }
    painter->save();
    painter->setClipRect(rect);
    painter->setFont(font);
    painter->setPen(palette().color(QPalette::ButtonText));
    const QString shown = wrapped ? wrapped->join('\n') : text;
    painter->drawText(area, Qt::AlignCenter, shown);
    if (sorted) {
        const int x = rect.right() - kArrowWidth;
        const int y = rect.center().y();
        QPolygon arrow;
        if (sortIndicatorOrder() == Qt::AscendingOrder)
            arrow << QPoint(x, y + 2) << QPoint(x + 6, y + 2) << QPoint(x + 3, y - 2);
        else
            arrow << QPoint(x, y - 2) << QPoint(x + 6, y - 2) << QPoint(x + 3, y + 2);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(arrow);
    }
    painter->restore();
}

} // namespace hx
