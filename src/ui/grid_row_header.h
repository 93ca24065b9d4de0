#pragma once
#include <QFont>
#include <QHeaderView>

namespace hx {

// The grid's row numbers. Qt measures the header's width anew, from the texts of up to two hundred
// rows, whenever the rows or the font change, and the view asks for it at every layout: a rebuild
// of the grid measured those texts several times over. The texts are the numbers 1 to count(), so
// the width Qt measured holds as long as the count, the font and the section options stay.
class GridRowHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit GridRowHeader(QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    struct Measured {
        int count = -1;
        int hidden = 0;
        int defaultSize = 0;
        int minimumSize = 0;
        Qt::Alignment alignment;
        QFont headerFont;
        QFont font;
        const QStyle* style = nullptr;
        bool operator==(const Measured&) const = default;
    };
    Measured current() const;

    mutable Measured m_measured;
    mutable QSize m_hint;
};

} // namespace hx
