/*
 * Presents a grid counted from 1 to Qt views that count from 0, and hides its cells while it is
 * refilled. Either begin call sets m_rebuilding, which makes data() and multiData() answer with
 * nothing; endRebuild() lifts it, takes the new counts and fonts and resets the views. The counts
 * are copies, so a grid that grew or shrank is not seen until endRebuild() runs. Moved marks and a
 * new zoom need no reset: marksChanged() and setZoom() only announce changed roles.
 */
#include "ui/grid_item_model.h"

#include <QColor>

namespace hx {

namespace {

// The column widths are made for the designed grid font, whose half-width glyphs are narrower than
// those of its Linux substitute: the substitute is drawn condensed to the designed font's widths.
constexpr int kSubstituteStretch = 80;

// Red is the lowest byte and blue the third: 0x0000FF is pure red, 0xFF0000 pure blue.
QColor ToQColor(Colour c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

Qt::Alignment ToQtAlignment(CellAlign align)
{
    switch (align) {
    case CellAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case CellAlign::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case CellAlign::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

void InstallGridFontSubstitutes(const QString& family)
{
    QFont::insertSubstitutions(family, {"IPAPGothic", "IPAGothic"});
}

GridItemModel::GridItemModel(const GridModel& grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid), m_family(QString::fromStdString(grid.CellFontName()))
{
    // Ends a rebuild that never began, to take over the counts and fonts of the grid as it stands.
    endRebuild();
}

void GridItemModel::beginRebuild()
{
    beginUnshownRebuild();
    showEmpty();
}

void GridItemModel::beginUnshownRebuild()
{
    // Sent before the flag is set, so a directly connected listener can still read the old cells.
    emit rebuildStarted();
    m_rebuilding = true;
    m_emptyShown = false;
}

void GridItemModel::showEmpty()
{
    // Only the first call within a rebuild resets the views; a second one, or one outside a
    // rebuild, does nothing.
    if (!m_rebuilding || m_emptyShown)
        return;
    beginResetModel();
    m_rows = 0;
    m_columns = 0;
    endResetModel();
    m_emptyShown = true;
}

void GridItemModel::endRebuild()
{
    // Flag, counts and fonts all change inside the reset, so a view that reads again at
    // endResetModel() finds them in step with each other.
    beginResetModel();
    m_rebuilding = false;
    m_rows = m_grid.RowCount();
    m_columns = m_grid.ColumnCount();
    setFonts();
    endResetModel();
}

void GridItemModel::setFonts()
{
    m_font = zoomedFont(m_grid.FontSize() > 0 ? m_grid.FontSize() : 9);
    for (const bool bold : {false, true}) {
        QFont& shared = bold ? m_boldCellFont : m_cellFont;
        shared = m_font;
        shared.setBold(bold);
    }
}

QFont GridItemModel::zoomedFont(int points) const
{
    QFont font(m_family);
    font.setStretch(kSubstituteStretch);
    // 9 points at 150 percent give 13.5; the fraction is kept.
    font.setPointSizeF(points * m_zoom / 100.0);
    return font;
}

void GridItemModel::marksChanged()
{
    // Without rows or columns there is no last cell for the range to end at.
    if (m_rows == 0 || m_columns == 0)
        return;
    emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1),
                     {Qt::BackgroundRole, Qt::ForegroundRole, FindMatchRole});
}

void GridItemModel::setZoom(int percent)
{
    if (percent == m_zoom || percent <= 0)
        return;
    m_zoom = percent;
    // The fonts come before the signals, because a view may answer a signal by asking for FontRole
    // at once.
    setFonts();
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1), {Qt::FontRole});
    // The header has a signal of its own, sent even when the grid has columns but no rows.
    if (m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

QFont GridItemModel::gridFont() const
{
    return m_font;
}

int GridItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant GridItemModel::data(const QModelIndex& index, int role) const
{
    // The counts may still be the old grid's while it is refilled (beginUnshownRebuild).
    if (m_rebuilding || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    const int column = index.column() + 1;
    const int row = index.row() + 1;
    return cellData(m_grid.Cell(column, row), column, row, role);
}

// A painted cell asks for all its roles at once: the cell is found once for them.
void GridItemModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const
{
    if (m_rebuilding || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns) {
        // Each role is cleared explicitly, or a value already in the span would pass for this
        // cell's.
        for (QModelRoleData& roleData : roleDataSpan)
            roleData.clearData();
        return;
    }
    const int column = index.column() + 1;
    const int row = index.row() + 1;
    const GridCell& cell = m_grid.Cell(column, row);
    for (QModelRoleData& roleData : roleDataSpan)
        roleData.setData(cellData(cell, column, row, roleData.role()));
}

QVariant GridItemModel::cellData(const GridCell& cell, int column, int row, int role) const
{
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(m_grid.DisplayText(column, row));
    case Qt::ForegroundRole: return ToQColor(cell.fore);
    case Qt::BackgroundRole: return ToQColor(cell.back);
    case Qt::TextAlignmentRole: return QVariant::fromValue(ToQtAlignment(cell.align));
    case FindMatchRole: return m_finder != nullptr && m_finder->IsMatch(column, row);
    case Qt::FontRole: {
        // Cells of the grid's own size share two fonts: the views then find the font they last
        // resolved by its identity, not by comparing it field by field.
        if (cell.fontSize <= 0)
            return cell.bold ? m_boldCellFont : m_cellFont;
        // A cell with its own size gets a separate font. Its size replaces the zoomed one of
        // m_font, so the zoom is applied again: 12 points at 150 percent give 18.
        QFont font = m_font;
        font.setBold(cell.bold);
        font.setPointSizeF(cell.fontSize * m_zoom / 100.0);
        return font;
    }
    default: return {};
    }
}

QVariant GridItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Answered even during a rebuild, unlike the captions, so the header keeps its font while the
    // grid is refilled.
    if (role == Qt::FontRole)
        return m_font;
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || section < 0 || m_rebuilding)
        return {};
    // Rows are numbered from 1 and have no tooltip.
    if (orientation == Qt::Vertical)
        return section < m_rows && role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section >= m_columns)
        return {};
    return QString::fromStdString(m_grid.ReadCell(section + 1, 0));
}

} // namespace hx
