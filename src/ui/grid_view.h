#pragma once
#include <QTableView>

#include <vector>

namespace hx {

class GridCellDelegate;
class GridHeaderView;

// The grid's table view: a QTableView that keeps its leading columns, and their headers, in view
// when scrolled sideways. The kept columns are painted by a second view laid over the left edge,
// on the same model, with a header of its own over them; its clicks, double clicks, context-menu
// requests and header clicks arrive as this view's own, so callers connect to this view only. Both
// views share one selection model, so the current cell and a selected block show across both. A
// move of the current cell, by keys or by find, scrolls the other columns so that the cell stands
// right of the kept ones.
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
    // The cells' and headers' font, with rows as compact as a spreadsheet's: the font's height plus
    // GridCellDelegate::kRowPadding. Column widths are not limited by the headers' own minimum, so
    // a narrow rule width stays as narrow as it is.
    void setGridFont(const QFont& font);
    // As many header lines as the shown columns' captions need (up to three); call after the
    // widths changed.
    void fitHeaderHeight();
    // Every column's width in pixels at once, 0 hiding the column; then the kept columns follow,
    // the header fits its lines and both views are laid out. Column by column, Qt would lay the
    // view out again and repaint the columns right of each one on its next pass of the event
    // loop, after the grid had been painted with them once already.
    void setColumnWidths(const std::vector<int>& pixels);
    // A rebuilt grid's font, column widths and kept columns at once, as setGridFont,
    // setColumnWidths and setFrozenColumns in turn leave them: the header fits its lines, the kept
    // columns follow and the views are laid out once, not once each.
    void showLayout(const QFont& font, const std::vector<int>& pixels, int frozenCount);
    // While held, neither view is laid out: a rebuilt grid's new rows, font, widths and kept
    // columns each laid them out again. Released, they are laid out once.
    void holdLayout(bool held);
    // Both views at their first row and column, where a model emptied of its rows leaves them.
    void scrollToStart();
    GridHeaderView* gridHeader() const { return m_header; }
    // The sort arrow on a column (model column), or none (-1).
    void showSortArrow(int column, bool descending);
    // The cell's whole text when the cell cuts it, else an empty text: what its tooltip shows.
    QString cellToolTip(const QModelIndex& index) const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Lays both views out now: after a rebuild the views would do it on their next pass of the
    // event loop, after the rebuilt grid had been painted once, and paint it all over again.
    void doItemsLayout() override;
    // Makes the cell current (selected alone) without currentCellMoved: the program puts it back.
    void putCurrentCell(const QModelIndex& index);

signals:
    // The user made a cell current: a click, a key, a find. The grid taking the focus makes none
    // (Qt would make the first cell current), nor does the program putting one back.
    void currentCellMoved(const QModelIndex& index);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFont(const QFont& font);
    void applyWidths(const std::vector<int>& pixels);
    bool copyToFrozen();
    void placeFrozenView();
    int frozenWidth() const;
    bool showToolTip(QEvent* event, const QTableView& view);
    void updateSelectionTint();

    bool m_layoutHeld = false;   // read by the kept view, made before it
    QTableView* m_frozen = nullptr;
    GridHeaderView* m_header = nullptr;
    GridHeaderView* m_frozenHeader = nullptr;
    GridCellDelegate* m_cells = nullptr;
    bool m_syncing = false;   // the kept view is being set from this one
    bool m_quiet = false;     // the current cell changes, but not by the user
    int m_frozenCount = 0;
};

} // namespace hx
