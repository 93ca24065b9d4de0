#pragma once
#include "grid/grid_find.h"
#include "grid/grid_model.h"

#include <QAbstractTableModel>
#include <QFont>

namespace hx {

// The designed grid face is not known to fontconfig: its Japanese stand-ins are drawn instead.
void InstallGridFontSubstitutes(const QString& family);

// Shows a GridModel to a Qt view: model row r and column c are grid row r + 1 and column c + 1, the
// grid's row 0 is the horizontal header. data() only maps a role to a field of the cell; the cells
// were formatted by the rendering pass.
class GridItemModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // True for a cell that the find bar's text matches.
    static constexpr int FindMatchRole = Qt::UserRole + 1;

    explicit GridItemModel(const GridModel& grid, QObject* parent = nullptr);

    // The finder whose matches FindMatchRole reports (nullptr: none).
    void setFinder(const GridFinder* finder) { m_finder = finder; }

    // While the grid is being refilled the model shows nothing, so no view reads it half-built.
    void beginRebuild();
    // The same, the views told only at showEmpty() or endRebuild(): until then they keep the old
    // rows' counts and read no cell. A refill that ends before any view may be looked at (a turn of
    // the event loop) so resets them once, not twice.
    void beginUnshownRebuild();
    void showEmpty();
    // Shows the grid as it now stands (also after a sort or any other change made outside).
    void endRebuild();
    bool rebuilding() const { return m_rebuilding; }
    // The views repaint the cells' colours and find matches after a row mark moved (no rebuild).
    void marksChanged();

    // The grid's face (its point size comes from the grid).
    void setFontFamily(const QString& family) { m_family = family; }
    QFont gridFont() const;
    // Scales the grid's font sizes (percent of the designed sizes); the views repaint.
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A build starts refilling the grid (a sort or a mark is not a rebuild).
    void rebuildStarted();

private:
    QFont zoomedFont(int points) const;
    void setFonts();
    QVariant cellData(const GridCell& cell, int column, int row, int role) const;

    const GridModel& m_grid;
    const GridFinder* m_finder = nullptr;
    QString m_family;
    QFont m_font;          // the grid's font as of the last endRebuild, zoomed
    QFont m_cellFont;      // m_font as a cell of the grid's size shows it, plain and bold
    QFont m_boldCellFont;
    int m_zoom = 100;
    int m_rows = 0;        // counts as of the last endRebuild
    int m_columns = 0;
    bool m_rebuilding = false;
    bool m_emptyShown = false;   // the views were told of the rebuild (showEmpty)
};

} // namespace hx
