#pragma once
#include <QTableView>

namespace hx {

// The grid's table view: a QTableView that keeps its leading columns in view when scrolled
// sideways. The kept columns are painted by a second view laid over the left edge, on the same
// model; its clicks, double clicks, context-menu requests and header clicks arrive as this view's
// own, so callers connect to this view only.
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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void placeFrozenView();

    QTableView* m_frozen = nullptr;
    int m_frozenCount = 0;
};

} // namespace hx
