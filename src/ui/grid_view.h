#pragma once
#include <QTableView>

namespace hx {

class GridHeaderView;

// The grid's table view: a QTableView that keeps its leading columns in view when scrolled
// sideways. The kept columns are painted by a second view laid over the left edge, on the same
// model; its clicks, double clicks, context-menu requests and header clicks arrive as this view's
// own, so callers connect to this view only. Both views share one selection model, so the current
// cell and a selected block show across both.
class GridView final : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // Leading model columns kept in view (0: none).
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }
    // Copies the column widths, hidden columns, row height and font to the kept columns; call
    // after changing them.
    void syncFrozenColumns();
    // The cells' and headers' font, with rows and the header line as compact as a spreadsheet's:
    // the font's height plus GridCellDelegate::kRowPadding. Column widths are not limited by the
    // headers' own minimum, so a narrow rule width stays as narrow as it is.
    void setGridFont(const QFont& font);
    // Two header lines when a shown column's header does not fit on one; call after the widths
    // changed.
    void fitHeaderHeight();
    GridHeaderView* gridHeader() const { return m_header; }
    // The sort arrow on a column (model column), or none (-1).
    void showSortArrow(int column, bool descending);
    // The cell's whole text when the cell cuts it, else an empty text: what its tooltip shows.
    QString cellToolTip(const QModelIndex& index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;

private:
    void placeFrozenView();

    QTableView* m_frozen = nullptr;
    GridHeaderView* m_header = nullptr;
    GridHeaderView* m_frozenHeader = nullptr;
    int m_lineHeight = 16;
    bool m_syncing = false;   // the kept view is being set from this one
    int m_frozenCount = 0;
};

} // namespace hx
