/*
 * Paints a grid on pages, the same on every device. The constructor derives the fonts and the row
 * height from the job's grid; metrics() measures the paper and the fixed heights, LayOutPrint
 * divides the grid into pages, and print() paints those within the printer's range. All distances
 * are twips: fonts carry their pixel size in twips, and print() scales the painter once to the
 * device. Heights reserved in metrics() must match those paintPage() uses, so both build on the
 * same helpers and gaps. preparePrinter() sets the paper that layOut() and print() read, so it has
 * to come before them.
 */
#include "ui/grid_printer.h"

#include "ui/header_layout.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace hx {

namespace {

// An inch has 72 points, and 72 * 20 = 1440 agrees with the next constant.
constexpr double kTwipsPerPoint = 20.0;
constexpr double kTwipsPerInch = 1440.0;
constexpr double kMarginMillimetres = 10.0;
// As on the screen: a row is its font's height and 4 pixels (15 twips a pixel), the text keeps
// one pixel from the cell's edges, and the substitute of the designed face is drawn condensed to
// its widths.
constexpr double kRowPadding = 60;
constexpr double kTextMargin = 15;
constexpr int kSubstituteStretch = 80;
constexpr int kCaptionPoints = 11;
constexpr int kFooterPoints = 9;
constexpr double kCaptionGap = 120;   // between the caption and the grid
constexpr double kFooterGap = 120;    // between the grid and the page number
constexpr double kLineWidth = 10;     // the cells' lines, half a point
constexpr int kMaxHeaderLines = 3;
const QColor kLineColour(160, 160, 160);
const QColor kHeaderBack(224, 224, 224);

QColor ToQColor(Colour c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Gives the horizontal part only; paintRows() adds the vertical centring.
Qt::Alignment ToQtAlignment(CellAlign align)
{
    switch (align) {
    case CellAlign::Right: return Qt::AlignRight;
    case CellAlign::Centre: return Qt::AlignHCenter;
    case CellAlign::Left: break;
    }
    return Qt::AlignLeft;
}

// A font whose pixel size is in twips, the unit the pages are drawn in.
QFont TwipsFont(const QString& family, int points, bool bold = false)
{
    QFont font(family);
    // 9 points become a pixel size of 180. A point size would be converted by the device's
    // resolution and then scaled a second time by the painter.
    font.setPixelSize(static_cast<int>(points * kTwipsPerPoint));
    font.setBold(bold);
    return font;
}

// Measured without a paint device, so the result is in twips and does not depend on the printer.
double LineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

} // namespace

GridPrinter::GridPrinter(PrintJob job) : m_job(std::move(job))
{
    // Read through m_job, as the parameter has been moved from. The grid is used at once, so a job
    // must come with one.
    const QString family = QString::fromStdString(m_job.grid->CellFontName());
    const int points = m_job.grid->FontSize() > 0 ? m_job.grid->FontSize() : 9;
    m_gridFont = TwipsFont(family, points);
    m_gridFont.setStretch(kSubstituteStretch);
    m_captionFont = TwipsFont(family, kCaptionPoints, true);
    m_footerFont = TwipsFont(family, kFooterPoints);
    // One height serves all rows: a cell with a larger font of its own does not make its row
    // taller.
    m_rowHeight = LineHeight(m_gridFont) + kRowPadding;
}

void GridPrinter::preparePrinter(QPrinter& printer) const
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                           QPageLayout::Millimeter);
    // The print dialog offers docName + ".pdf" in the program folder as the file: a name without
    // the caption's "/", beside the day workbook yyyymmdd.xlsx.
    printer.setDocName(QString::fromStdString(m_job.date.digits() + "_" + m_job.tab));
    printer.setCreator(QStringLiteral("HXToday"));
}

QFont GridPrinter::smallerHeaderFont() const
{
    QFont smaller = m_gridFont;
    // One point less: 180 twips become 160, which is 8 points.
    smaller.setPixelSize(m_gridFont.pixelSize() - static_cast<int>(kTwipsPerPoint));
    return smaller;
}

// As on the screen: as many lines as the most needing printed caption asks for, at most three.
int GridPrinter::headerLines() const
{
    const QFont smaller = smallerHeaderFont();
    int lines = 1;
    // widths[0] belongs to grid column 1. The search ends once three lines are reached, since no
    // caption can ask for more.
    for (std::size_t i = 0; i < m_job.widths.size() && lines < kMaxHeaderLines; ++i) {
        const int width = m_job.widths[i];
        if (width <= 0)
            continue;
        const QString caption = QString::fromStdString(m_job.grid->ReadCell(static_cast<int>(i) + 1, 0));
        // The room is the width less one line's width, just as in paintHeader(); if the two
        // differed, a caption could be laid out in lines counted for another width.
        lines = std::max(lines, HeaderLinesNeeded(caption, m_gridFont, smaller, width - kLineWidth, kMaxHeaderLines));
    }
    return lines;
}

double GridPrinter::headerHeight() const
{
    // With a font height of 200, two caption lines make 2 * 200 + 60 = 460 twips.
    return LineHeight(m_gridFont) * headerLines() + kRowPadding;
}

PrintMetrics GridPrinter::metrics(const QPrinter& printer) const
{
    // The paint rectangle leaves out the margins. A width of 785 points becomes 785 * 20 = 15700
    // twips.
    const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Point);
    PrintMetrics m;
    m.pageWidth = paper.width() * kTwipsPerPoint;
    m.pageHeight = paper.height() * kTwipsPerPoint;
    // Caption and footer each include the gap towards the grid, which paintPage() leaves again
    // when it places them.
    m.captionHeight = LineHeight(m_captionFont) + kCaptionGap;
    m.footerHeight = kFooterGap + LineHeight(m_footerFont);
    m.rowHeight = m_rowHeight;
    m.headerHeight = headerHeight();
    return m;
}

PrintLayout GridPrinter::layOut(const QPrinter& printer) const
{
    return LayOutPrint(m_job.widths, m_job.grid->RowCount(), m_job.grid->FrozenColumns(), metrics(printer), m_job.fit);
}

bool GridPrinter::print(QPrinter& printer) const
{
    const PrintMetrics page = metrics(printer);
    const PrintLayout layout = layOut(printer);
    const int pages = static_cast<int>(layout.pages.size());
    int first = 1;
    int last = pages;
    // Pages count from 1, and a first page of 0 means none was named. Of 5 pages, a range of 2 to
    // 9 prints 2 to 5; a range from 3 whose end is 0 prints page 3 alone.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = std::min(pages, std::max(first, printer.toPage()));
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // At 600 dots per inch the factor is 600 / 1440, so 1440 twips cover 600 dots.
    const double toDevice = painter.device()->logicalDpiX() / kTwipsPerInch;
    painter.scale(toDevice, toDevice);
    for (int number = first; number <= last; ++number) {
        // begin() already stands on a first page, so a new one is started only between pages;
        // otherwise a blank sheet would lead.
        if (number > first)
            printer.newPage();
        paintPage(painter, layout, layout.pages[static_cast<std::size_t>(number - 1)], page.pageWidth, page.pageHeight);
    }
    // The output is finished only here, so the result of end() decides whether the print
    // succeeded.
    return painter.end();
}

void GridPrinter::paintPage(QPainter& painter, const PrintLayout& layout, const PrintPage& page, double pageWidth,
                            double pageHeight) const
{
    const double captionLine = LineHeight(m_captionFont);
    const double footerLine = LineHeight(m_footerFont);
    painter.setPen(Qt::black);
    painter.setFont(m_captionFont);
    painter.drawText(QRectF(0, 0, pageWidth, captionLine), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(PrintCaption(m_job.date, m_job.tab)));

    const double gridTop = captionLine + kCaptionGap;
    // A page without columns has no header either: the job's text stands centred in the space
    // between caption and footer.
    if (page.columns.empty()) {
        painter.setFont(m_gridFont);
        painter.drawText(QRectF(0, gridTop, pageWidth, pageHeight - gridTop - footerLine - kFooterGap),
                         Qt::AlignCenter, QString::fromStdString(m_job.nothingText));
    } else {
        painter.save();
        // Moved first and scaled second, so the grid starts at gridTop whatever its scale. Saving
        // and restoring around it keeps the footer at full size.
        painter.translate(0, gridTop);
        painter.scale(layout.scale, layout.scale);
        const double header = headerHeight();
        paintHeader(painter, page, header);
        paintRows(painter, page, header);
        painter.restore();
    }

    painter.setPen(Qt::black);
    painter.setFont(m_footerFont);
    // The total is that of the whole layout, even when the range prints fewer pages.
    painter.drawText(QRectF(0, pageHeight - footerLine, pageWidth, footerLine), Qt::AlignHCenter | Qt::AlignVCenter,
                     QString::fromStdString(PageNumberText(page.number, static_cast<int>(layout.pages.size()))));
}

void GridPrinter::paintHeader(QPainter& painter, const PrintPage& page, double height) const
{
    const QPen line(kLineColour, kLineWidth);
    const QFont smaller = smallerHeaderFont();
    // Counted over all printed columns, not just this page's, so the header is equally high on
    // every page and matches the height passed in.
    const int lines = headerLines();
    const double lineHeight = LineHeight(m_gridFont);
    for (const PrintColumn& column : page.columns) {
        const QRectF cell(column.x, 0, column.width, height);
        // The fill comes before the frame: it covers the inner half of the line shared with the
        // cell to the left, and drawRect() then draws that line again.
        painter.fillRect(cell, kHeaderBack);
        painter.setPen(line);
        painter.drawRect(cell);
        const QString caption = QString::fromStdString(m_job.grid->ReadCell(column.column, 0));
        const HeaderLayout laid = LayOutHeader(caption, m_gridFont, smaller, column.width - kLineWidth, lines);
        const QFontMetricsF metrics(laid.font);
        // A height of 460 with two lines of 200 leaves 60, so the first line starts 30 below the
        // top.
        double y = (height - lineHeight * laid.lines.size()) / 2;
        // The clip is confined to this cell; left in place, it would cut off the cells drawn after
        // it.
        painter.save();
        painter.setClipRect(cell);
        painter.setFont(laid.font);
        painter.setPen(Qt::black);
        for (const QString& text : laid.lines) {
            const double x = column.x + (column.width - metrics.horizontalAdvance(text)) / 2;
            // The y given is the baseline, so a smaller font is centred in the line before its
            // ascent is added.
            painter.drawText(QPointF(x, y + (lineHeight - metrics.height()) / 2 + metrics.ascent()), text);
            y += lineHeight;
        }
        painter.restore();
    }
}

QFont GridPrinter::cellFont(const GridCell& cell) const
{
    // The copy brings the family and the condensed stretch along; a size of 0 or less keeps the
    // grid's own.
    QFont font = m_gridFont;
    if (cell.fontSize > 0)
        font.setPixelSize(static_cast<int>(cell.fontSize * kTwipsPerPoint));
    font.setBold(cell.bold);
    return font;
}

void GridPrinter::paintRows(QPainter& painter, const PrintPage& page, double top) const
{
    const QPen line(kLineColour, kLineWidth);
    double y = top;
    // Both bounds are printed, and y moves on with the row. A last row below the first paints
    // nothing.
    for (int row = page.firstRow; row <= page.lastRow; ++row, y += m_rowHeight) {
        for (const PrintColumn& column : page.columns) {
            const GridCell& cell = m_job.grid->Cell(column.column, row);
            const QRectF box(column.x, y, column.width, m_rowHeight);
            painter.fillRect(box, ToQColor(cell.back));
            painter.setPen(line);
            painter.drawRect(box);
            const QString text = QString::fromStdString(m_job.grid->DisplayText(column.column, row));
            // Skips only the text: an empty cell has its background and frame by now.
            if (text.isEmpty())
                continue;
            painter.setFont(cellFont(cell));
            painter.setPen(ToQColor(cell.fore));
            // The margin is taken off both sides, so it holds for left and right alignment alike.
            // TextSingleLine turns line breaks into spaces, as a row has the height of one line.
            painter.drawText(box.adjusted(kTextMargin, 0, -kTextMargin, 0),
                             ToQtAlignment(cell.align) | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
    }
}

} // namespace hx
