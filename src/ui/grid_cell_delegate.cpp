#include "ui/grid_cell_delegate.h"

#include "ui/grid_item_model.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <array>

namespace hx {

namespace {

const QColor kFindTint(255, 160, 0, 110);
const QColor kSelectionTint(40, 100, 220, 70);
const QColor kCurrentFrame(20, 20, 140);

// Texts whose widths a font keeps before they are forgotten: more than the cells of a screenful.
constexpr qsizetype kKeptAdvances = 8192;
// Fonts kept resolved: the grid's plain and bold and a few cells' own sizes.
constexpr std::size_t kKeptFonts = 8;

// The roles a painted cell shows, asked for at once.
enum Role { Display, Font, Alignment, Foreground, Background, FindMatch, RoleCount };

} // namespace

// A font of the cells as the view resolves it, with the widths of the texts drawn in it: measuring
// a text shapes it as drawing it does, and the same texts are drawn over and over.
struct GridCellDelegate::CellFont {
    QFont cellFont;   // as the model gives it
    QFont viewFont;   // the view's own, which fills what the cell's leaves unset
    QFont font;       // the two resolved
    QFontMetricsF metrics;
    QHash<QString, qreal> advances;

    qreal advance(const QString& text)
    {
        if (const auto found = advances.constFind(text); found != advances.constEnd())
            return *found;
        if (advances.size() >= kKeptAdvances)
            advances.clear();
        return *advances.insert(text, metrics.horizontalAdvance(text));
    }
};

GridCellDelegate::GridCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

GridCellDelegate::~GridCellDelegate() = default;

GridCellDelegate::CellFont& GridCellDelegate::cellFont(const QFont& cellFont, const QFont& viewFont) const
{
    for (const std::unique_ptr<CellFont>& kept : m_fonts)
        if (kept->cellFont == cellFont && kept->viewFont == viewFont)
            return *kept;
    if (m_fonts.size() >= kKeptFonts)
        m_fonts.clear();
    const QFont resolved = cellFont.resolve(viewFont);
    m_fonts.push_back(std::make_unique<CellFont>(CellFont{cellFont, viewFont, resolved, QFontMetricsF(resolved), {}}));
    return *m_fonts.back();
}

// One line placed by hand and drawn at its baseline: the rectangle form of drawText lays the text
// out through a full text layout on every cell of every paint, which costs more than the rest of
// the cell. The placement is the one that form gives a single line (centred vertically). A text
// too long for its box is shortened to end in "…", from the left whatever its alignment. The
// text is clipped to its box (inside the margins), as the rectangle form clips it.
void GridCellDelegate::drawCellText(QPainter& painter, const QRect& rect, const QString& cellText, CellFont& font,
                                    Qt::Alignment alignment) const
{
    const QRect box = rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const QFontMetricsF& metrics = font.metrics;
    const qreal room = box.width() - font.advance(cellText);
    QString text = cellText;
    if (room < 0) {
        // A cell too narrow even for "…" still shows that it holds something.
        text = metrics.elidedText(cellText, Qt::ElideRight, box.width());
        if (text.isEmpty())
            text = QStringLiteral("…");
    }
    qreal x = box.left();
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (room > 0 && (horizontal & (Qt::AlignRight | Qt::AlignHCenter)))
        x += horizontal & Qt::AlignRight ? room : room / 2;
    const qreal y = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawText(QPointF(x, y), text);
}

// The cell's roles are read in one call and put straight to the painter: the style option's own
// fill reads them one by one and copies the whole palette to change the text's colour, on every
// cell of every paint. What it made of them is made here the same way.
void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    std::array<QModelRoleData, RoleCount> roles{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::FontRole),
                                                QModelRoleData(Qt::TextAlignmentRole), QModelRoleData(Qt::ForegroundRole),
                                                QModelRoleData(Qt::BackgroundRole),
                                                QModelRoleData(GridItemModel::FindMatchRole)};
    index.multiData(roles);
    const QRect& rect = option.rect;

    const QVariant& background = roles[Background].data();
    if (background.canConvert<QBrush>()) {
        const QBrush brush = qvariant_cast<QBrush>(background);
        if (brush.style() != Qt::NoBrush)
            painter->fillRect(rect, brush);
    } else if (option.backgroundBrush.style() != Qt::NoBrush) {
        painter->fillRect(rect, option.backgroundBrush);
    }
    // A found cell and a selected block are tinted over the cell's own colour, which stays readable.
    if (roles[FindMatch].data().toBool())
        painter->fillRect(rect, kFindTint);
    if (m_tintSelection && (option.state & QStyle::State_Selected))
        painter->fillRect(rect, kSelectionTint);

    const QVariant& display = roles[Display].data();
    if (display.isValid() && !display.isNull()) {
        // Line breaks show as the style option shows them: on the one line.
        QString text = display.toString();
        if (text.contains(QLatin1Char('\n')))
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        if (!text.isEmpty()) {
            const QVariant& fontRole = roles[Font].data();
            CellFont& font = cellFont(fontRole.isValid() ? qvariant_cast<QFont>(fontRole) : option.font, option.font);
            // The font and pen stay on the painter for the next cell (the view sets its own pen for
            // the grid lines): setting a font resolves it anew, and most cells share one.
            if (!(painter->font() == font.font))
                painter->setFont(font.font);
            const QVariant& foreground = roles[Foreground].data();
            painter->setPen(foreground.canConvert<QBrush>() ? qvariant_cast<QBrush>(foreground).color()
                                                            : option.palette.color(QPalette::Text));
            const QVariant& alignment = roles[Alignment].data();
            painter->save();
            drawCellText(*painter, rect, text, font,
                         alignment.isValid() ? qvariant_cast<Qt::Alignment>(alignment) : option.displayAlignment);
            painter->restore();
        }
    }

    // The current cell is framed, so the keyboard's place shows on any colour.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view && view->currentIndex() == index) {
        painter->save();
        painter->setClipRect(rect);
        painter->setPen(QPen(kCurrentFrame, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }
}

QSize GridCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QFontMetrics metrics(cell.font);
    return {metrics.horizontalAdvance(cell.text) + 2 * kTextMargin, metrics.height() + kRowPadding};
}

} // namespace hx
