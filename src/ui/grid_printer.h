#pragma once
#include "grid/grid_model.h"
#include "output/print_layout.h"

#include <QFont>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace hx {

// What is printed: a rendered grid with the widths its columns show with, the day and the tab of
// its caption, and the text a page without rows shows. The job holds its own grid: a preview stays
// open while the window may rebuild its view.
struct PrintJob {
    PrintJob(std::shared_ptr<const GridModel> printed, Day day, std::string caption)
        : grid(std::move(printed)), date(std::move(day)), tab(std::move(caption))
    {
    }

    std::shared_ptr<const GridModel> grid;
    Day date;
    std::string tab;
    std::vector<int> widths;     // twips, one per grid column, 0 for a column not printed (ShownColumnWidths)
    std::string nothingText;     // the view's no-data text
    PrintFit fit = PrintFit::PageWidth;
};

// Prints a job on a printer, a PDF file or a preview: the cells' texts, colours, bold and alignment,
// the header row on every page, the caption at the top and the page number at the foot of each
// page. Distances are twips, so the pages are the same on every device; the pages themselves come
// from LayOutPrint.
class GridPrinter {
public:
    explicit GridPrinter(PrintJob job);

    // A4 landscape with margins of 10 mm, named yyyymmdd_TAB: how every print starts.
    void preparePrinter(QPrinter& printer) const;
    // The pages on this printer's paper.
    PrintLayout layOut(const QPrinter& printer) const;
    // Prints the pages the printer's range asks for (all when it names none); false when the
    // printer or its file cannot be opened.
    bool print(QPrinter& printer) const;

    const PrintJob& job() const { return m_job; }

private:
    PrintMetrics metrics(const QPrinter& printer) const;
    int headerLines() const;
    double headerHeight() const;
    QFont smallerHeaderFont() const;
    void paintPage(QPainter& painter, const PrintLayout& layout, const PrintPage& page, double pageWidth,
                   double pageHeight) const;
    void paintHeader(QPainter& painter, const PrintPage& page, double height) const;
    void paintRows(QPainter& painter, const PrintPage& page, double top) const;
    QFont cellFont(const GridCell& cell) const;

    PrintJob m_job;
    QFont m_gridFont;      // pixel size in twips
    QFont m_captionFont;
    QFont m_footerFont;
    double m_rowHeight = 0;
};

} // namespace hx
