#pragma once
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QStringList>

namespace hx {

// The grid's column headers, readable at the designed widths. A caption that does not fit its
// column on one line takes up to three, broken at its designed breaks (render/header_breaks.h); it
// may be drawn one point smaller than the grid's font, never smaller, and only where neither fits
// is a piece broken between two characters. A caption that does not fit even so ends in "…" (its
// tooltip holds it whole). The header row has as many lines as its most needing shown column, and a band
// above them where the sorted column's arrow stands, so the arrow takes no room from a caption.
class GridHeaderView final : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 3;
    static constexpr int kArrowBand = 5;   // pixels above the caption lines

    explicit GridHeaderView(QWidget* parent = nullptr);

    // How a caption is drawn in its section: its lines, top to bottom, and the font.
    struct Layout {
        QStringList lines;
        QFont font;
        bool cut = false;   // the caption did not fit and ends in "…"
    };
    // The section's caption laid out in `lines` lines (the header's own lines when 0).
    Layout layoutOf(int logicalIndex, int lines = 0) const;
    // The fewest lines the section's caption needs (kMaxLines when it does not fit in them).
    int linesNeeded(int logicalIndex) const;

    // Sets the row to as many lines as its most needing shown column asks for.
    void fitHeight();
    // Sets the row to a number of lines (a header beside this one shows the same height).
    void setLines(int lines);
    int lines() const { return m_lines; }

    // A header of a fixed height hints at the size it has: the table gives it that height whatever
    // the hint says, and Qt's hint measures every caption, at every layout of the table.
    QSize sizeHint() const override;

    // The pixels at the left that a header laid over this one paints (the kept columns' own):
    // the sections under them are not painted.
    void setCoveredWidth(int pixels) { m_coveredWidth = pixels; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void changeEvent(QEvent* event) override;

private:
    QString textOf(int logicalIndex) const;
    int textWidth(int logicalIndex) const;
    QFont smallestFont() const;
    // What a caption's layout depends on, as the key its results are kept under.
    QString layoutKey(int logicalIndex, int lines) const;
    int m_lines = 1;
    int m_coveredWidth = 0;
    // The font's key, kept while the font stays: forming it takes longer than finding a layout.
    mutable QFont m_keyedFont;
    mutable QString m_fontKey;
    // Laying a caption out measures its pieces in two fonts, several times over, and it is asked
    // for at every paint of a section and every fit of the row; the answers are kept by their key.
    mutable QHash<QString, Layout> m_layouts;
    mutable QHash<QString, int> m_linesNeeded;
};

} // namespace hx
