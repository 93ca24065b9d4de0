/*
 * Draws column captions over one to three lines and sizes the header row to them. fitHeight() asks
 * linesNeeded() about the shown columns and passes the largest answer to setLines(), which fixes
 * the height; paintSection() then draws each caption as layoutOf() breaks it for that number of
 * lines. Answers are kept under a key of caption, width, lines and font, so a change in one of
 * these misses the old entry and nothing has to be invalidated by hand. A resized column or a new
 * caption does not alter the row's height until fitHeight() is called.
 */
#include "ui/grid_header_view.h"

#include "ui/grid_cell_delegate.h"
#include "ui/header_layout.h"

#include <QEvent>
#include <QPaintEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionHeader>

namespace hx {

GridHeaderView::GridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setMinimumSectionSize(1);
    setTextElideMode(Qt::ElideNone);
}

QString GridHeaderView::textOf(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

// The caption's room: the section less its divider line on the right (a caption is centred, so it
// needs no margin of its own).
int GridHeaderView::textWidth(int logicalIndex) const
{
    return sectionSize(logicalIndex) - 1;
}

QFont GridHeaderView::smallestFont() const
{
    // A font set in pixels reports -1 here and is returned unchanged; 9 points give 8.
    QFont smaller = font();
    if (smaller.pointSizeF() > 1)
        smaller.setPointSizeF(smaller.pointSizeF() - 1);
    return smaller;
}

namespace {

// The kept layouts are a few per caption of the tabs seen; a long session of resized columns
// starts afresh now and then.
constexpr qsizetype kKeptLayouts = 4096;

// make runs only on a miss. A full table is emptied as a whole before the insert, and the value is
// returned by copy, since a later clear would leave a reference dangling.
template <typename Value, typename Make>
Value Kept(QHash<QString, Value>& kept, const QString& key, Make make)
{
    if (const auto found = kept.constFind(key); found != kept.cend())
        return *found;
    if (kept.size() >= kKeptLayouts)
        kept.clear();
    return *kept.insert(key, make());
}

} // namespace

QString GridHeaderView::layoutKey(int logicalIndex, int lines) const
{
    // The empty key marks the first call, when the default-built m_keyedFont might happen to equal
    // font().
    if (m_fontKey.isEmpty() || !(font() == m_keyedFont)) {
        m_keyedFont = font();
        m_fontKey = m_keyedFont.key();
    }
    // The separator keeps the parts apart: without it "A1" at width 20 and "A" at width 120 would
    // both begin with A120.
    return textOf(logicalIndex) + QChar(0x1F) + QString::number(textWidth(logicalIndex)) + QChar(0x1F) +
           QString::number(lines) + QChar(0x1F) + m_fontKey;
}

GridHeaderView::Layout GridHeaderView::layoutOf(int logicalIndex, int lines) const
{
    // Resolved before the key is formed, so a layout kept for two lines is not handed out once the
    // row has three.
    if (lines <= 0)
        lines = m_lines;
    return Kept(m_layouts, layoutKey(logicalIndex, lines), [&] {
        const HeaderLayout laid = LayOutHeader(textOf(logicalIndex), font(), smallestFont(), textWidth(logicalIndex), lines);
        return Layout{laid.lines, laid.font, laid.cut};
    });
}

int GridHeaderView::linesNeeded(int logicalIndex) const
{
    return Kept(m_linesNeeded, layoutKey(logicalIndex, 0), [&] {
        return HeaderLinesNeeded(textOf(logicalIndex), font(), smallestFont(), textWidth(logicalIndex), kMaxLines);
    });
}

void GridHeaderView::fitHeight()
{
    int lines = 1;
    // Three lines end the search early, as no further caption can raise the row. Without a model
    // the row gets one line.
    for (int i = 0; model() && i < count() && lines < kMaxLines; ++i) {
        if (!isSectionHidden(i) && sectionSize(i) > 0)
            lines = std::max(lines, linesNeeded(i));
    }
    setLines(lines);
}

void GridHeaderView::setLines(int lines)
{
    m_lines = std::clamp(lines, 1, kMaxLines);
    // With a font height of 15, two lines take 5 + 2 * 15 = 35 pixels and the row padding.
    const int height = kArrowBand + m_lines * QFontMetrics(font()).height() + GridCellDelegate::kRowPadding;
    // The minimum is compared too: a header may have this height by chance without being fixed to
    // it, and sizeHint() relies on its being fixed.
    if (this->height() != height || minimumHeight() != height)
        setFixedHeight(height);
    viewport()->update();
}

QSize GridHeaderView::sizeHint() const
{
    if (minimumHeight() == maximumHeight())
        return size();
    return QHeaderView::sizeHint();
}

void GridHeaderView::changeEvent(QEvent* event)
{
    QHeaderView::changeEvent(event);
    // The line count stays and only the height follows the new font; whether captions now need
    // more lines is for fitHeight() to find out.
    if (event->type() == QEvent::FontChange)
        setLines(m_lines);
}

void GridHeaderView::paintEvent(QPaintEvent* event)
{
    if (m_coveredWidth <= 0) {
        QHeaderView::paintEvent(event);
        return;
    }
    // With 100 pixels covered, an exposed strip from 0 to 300 shrinks to 100 to 300; one wholly
    // under the cover paints nothing.
    const QRegion exposed = event->region().subtracted(QRect(0, 0, m_coveredWidth, viewport()->height()));
    if (exposed.isEmpty())
        return;
    QPaintEvent uncovered(exposed);
    QHeaderView::paintEvent(&uncovered);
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

    const Layout layout = layoutOf(logicalIndex);
    const QFontMetricsF metrics(layout.font);
    const QRect area = rect.adjusted(0, kArrowBand, -1, 0);
    const qreal lineHeight = QFontMetricsF(font()).height();
    // Lines are spaced by the header font's height even where the caption is drawn smaller, so
    // neighbouring captions line up. In an area 40 high, two lines of 15 start 5 below its top.
    qreal y = area.top() + (area.height() - lineHeight * layout.lines.size()) / 2;
    painter->save();
    painter->setClipRect(rect);
    painter->setFont(layout.font);
    painter->setPen(palette().color(QPalette::ButtonText));
    for (const QString& line : layout.lines) {
        const qreal x = area.left() + (area.width() - metrics.horizontalAdvance(line)) / 2;
        // drawText takes the baseline: the font is centred within its line, then lowered by its
        // ascent.
        painter->drawText(QPointF(x, y + (lineHeight - metrics.height()) / 2 + metrics.ascent()), line);
        y += lineHeight;
    }
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) {
        // The arrow stands in the band above the caption, centred on the column.
        const int x = rect.center().x();
        const int top = rect.top() + 1;
        QPolygon arrow;
        if (sortIndicatorOrder() == Qt::AscendingOrder)
            arrow << QPoint(x - 3, top + 3) << QPoint(x + 3, top + 3) << QPoint(x, top);
        else
            arrow << QPoint(x - 3, top) << QPoint(x + 3, top) << QPoint(x, top + 3);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(arrow);
    }
    painter->restore();
}

} // namespace hx
