#include "ui/grid_header_view.h"

#include "render/header_breaks.h"
#include "ui/grid_cell_delegate.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTextBoundaryFinder>

#include <optional>

namespace hx {

namespace {

// The caption's designed pieces.
QStringList PiecesOf(const QString& text)
{
    QStringList pieces;
    for (const std::string& piece : HeaderPieces(text.toStdString()))
        pieces << QString::fromStdString(piece);
    return pieces;
}

// The pieces set into lines of at most `width` pixels: as many whole pieces on a line as fit. A piece
// too long for a line of its own is broken between characters where that is allowed (a single
// character wider than the line stands alone on it), else the caption does not fit: none.
std::optional<QStringList> Packed(const QStringList& pieces, const QFont& font, qreal width, bool breakPieces)
{
    const QFontMetricsF metrics(font);
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    QStringList lines;
    QString current;
    for (const QString& piece : pieces) {
        if (fits(current + piece)) {
            current += piece;
            continue;
        }
        if (!current.isEmpty()) {
            lines << current;
            current.clear();
        }
        if (fits(piece)) {
            current = piece;
            continue;
        }
        if (!breakPieces)
            return std::nullopt;
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, piece);
        qsizetype start = 0;
        for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
            const QString character = piece.mid(start, end - start);
            start = end;
            if (!current.isEmpty() && !fits(current + character)) {
                lines << current;
                current.clear();
            }
            current += character;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// The ways a caption is tried, best first: at the designed breaks only, in the grid's font and then
// one point smaller, and only then broken inside a piece as well.
struct Attempt {
    bool smaller;
    bool breakPieces;
};
constexpr Attempt kAttempts[] = {{false, false}, {true, false}, {false, true}, {true, true}};

} // namespace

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
    QFont smaller = font();
    if (smaller.pointSizeF() > 1)
        smaller.setPointSizeF(smaller.pointSizeF() - 1);
    return smaller;
}

QString GridHeaderView::layoutKey(int logicalIndex, int lines) const
{
    if (m_fontKey.isEmpty() || !(font() == m_keyedFont)) {
        m_keyedFont = font();
        m_fontKey = m_keyedFont.key();
    }
    return textOf(logicalIndex) + QChar(0x1F) + QString::number(textWidth(logicalIndex)) + QChar(0x1F) +
           QString::number(lines) + QChar(0x1F) + m_fontKey;
}

namespace {

// The kept layouts are a few per caption of the tabs seen; a long session of resized columns
// starts afresh now and then.
constexpr qsizetype kKeptLayouts = 4096;

template <typename Value>
void KeepBounded(QHash<QString, Value>& kept)
{
    if (kept.size() >= kKeptLayouts)
        kept.clear();
}

} // namespace

GridHeaderView::Layout GridHeaderView::layoutOf(int logicalIndex, int lines) const
{
    if (lines <= 0)
        lines = m_lines;
    const QString key = layoutKey(logicalIndex, lines);
    if (const auto kept = m_layouts.constFind(key); kept != m_layouts.cend())
        return *kept;
    KeepBounded(m_layouts);
    return *m_layouts.insert(key, laidOut(logicalIndex, lines));
}

GridHeaderView::Layout GridHeaderView::laidOut(int logicalIndex, int lines) const
{
    const QStringList pieces = PiecesOf(textOf(logicalIndex));
    const qreal width = textWidth(logicalIndex);
    const QFont smaller = smallestFont();
    for (const Attempt& attempt : kAttempts) {
        const QFont& font = attempt.smaller ? smaller : this->font();
        if (auto packed = Packed(pieces, font, width, attempt.breakPieces); packed && packed->size() <= lines)
            return {*packed, font, false};
    }
    // Too long even so: the last line takes the rest, cut with "…".
    QStringList packed = *Packed(pieces, smaller, width, true);
    const QString rest = packed.mid(lines - 1).join(QString());
    packed = packed.mid(0, lines - 1);
    const QString last = QFontMetricsF(smaller).elidedText(rest, Qt::ElideRight, width);
    packed << (last.isEmpty() ? QStringLiteral("…") : last);
    return {packed, smaller, true};
}

// The fewest lines the caption takes in the best way it fits in kMaxLines: a caption that fits at
// its designed breaks asks for the lines that takes, even where breaking a piece would take fewer.
int GridHeaderView::linesNeeded(int logicalIndex) const
{
    const QString key = layoutKey(logicalIndex, 0);
    if (const auto kept = m_linesNeeded.constFind(key); kept != m_linesNeeded.cend())
        return *kept;
    KeepBounded(m_linesNeeded);
    return *m_linesNeeded.insert(key, fewestLines(logicalIndex));
}

int GridHeaderView::fewestLines(int logicalIndex) const
{
    const QStringList pieces = PiecesOf(textOf(logicalIndex));
    const qreal width = textWidth(logicalIndex);
    const QFont smaller = smallestFont();
    for (bool breakPieces : {false, true}) {
        qsizetype fewest = kMaxLines + 1;
        for (const QFont& font : {this->font(), smaller})
            if (auto packed = Packed(pieces, font, width, breakPieces))
                fewest = std::min(fewest, packed->size());
        if (fewest <= kMaxLines)
            return static_cast<int>(std::max<qsizetype>(fewest, 1));
    }
    return kMaxLines;
}

void GridHeaderView::fitHeight()
{
    int lines = 1;
    for (int i = 0; model() && i < count() && lines < kMaxLines; ++i) {
        if (!isSectionHidden(i) && sectionSize(i) > 0)
            lines = std::max(lines, linesNeeded(i));
    }
    setLines(lines);
}

void GridHeaderView::setLines(int lines)
{
    m_lines = std::clamp(lines, 1, kMaxLines);
    const int height = kArrowBand + m_lines * QFontMetrics(font()).height() + GridCellDelegate::kRowPadding;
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
    if (event->type() == QEvent::FontChange)
        setLines(m_lines);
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
    qreal y = area.top() + (area.height() - lineHeight * layout.lines.size()) / 2;
    painter->save();
    painter->setClipRect(rect);
    painter->setFont(layout.font);
    painter->setPen(palette().color(QPalette::ButtonText));
    for (const QString& line : layout.lines) {
        const qreal x = area.left() + (area.width() - metrics.horizontalAdvance(line)) / 2;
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
