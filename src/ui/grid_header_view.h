#pragma once
#include <QHeaderView>

namespace hx {

// The grid's column headers, readable at the designed widths: a text that does not fit its column
// is drawn on two lines, and when it still does not fit, in a smaller font; the sorted column shows
// an arrow for its direction. The header row is one line high, or two on a view that needs them
// (fitHeight()).
class GridHeaderView final : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeaderView(QWidget* parent = nullptr);

    // One line's height, as the grid's rows.
    void setLineHeight(int pixels);
    // Grows the row to two lines when a shown column's header does not fit on one, else one line.
    void fitHeight();
    int lines() const { return m_lines; }
    // True when the section's header text fits its width on one line.
    bool fitsOnOneLine(int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QString textOf(int logicalIndex) const;
    int m_lineHeight = 16;
    int m_lines = 1;
};

} // namespace hx
