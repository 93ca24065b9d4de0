/*
 * Turns one command line into a PDF without showing a window: the arguments are parsed, the view
 * is built into a grid, and the grid is handed as a print job to the printer code. A step that
 * fails ends the run with its exit status, and unusable arguments do so before Qt is started.
 */
#include "ui/pdf_mode.h"

#include "app/headless_start.h"
#include "app/print_mode.h"
#include "app/view_request.h"
#include "platform/log_service.h"
#include "ui/column_widths.h"
#include "ui/grid_item_model.h"
#include "ui/grid_printer.h"

#include <QApplication>
#include <QPrinter>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace hx {

int RunPdfMode(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto request = ParseViewRequest(args, {"--pdf", false, false, true}, std::cerr);
    if (!request)
        return kExitUsage;

    // The pages are drawn without a window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication picks its platform while it is constructed, so the variable has to be set
    // before this line. A value already in the environment is kept.
    QApplication app(argc, argv);
    LoadSettingsAndNames(argv[0]);

    const std::string& tab = request->tabs.front();
    auto grid = std::make_shared<GridModel>();
    const auto built = BuildRequestedView(*request, tab, *grid, std::cerr);
    if (!built)
        return kExitBuildFailed;

    InstallGridFontSubstitutes(QString::fromStdString(grid->CellFontName()));
    PrintJob job(grid, request->date, tab);
    // Without rows no widths are set; the page then rests on nothingText.
    if (grid->RowCount() > 0)
        job.widths = ShownColumnWidths(*grid, tab);
    job.nothingText = built->nothingText;
    job.fit = request->fit;

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(request->out));
    const GridPrinter pages(job);
    pages.preparePrinter(printer);
    if (!pages.print(printer)) {
        const std::string reason = "PDF（" + request->out + "）を書き出せませんでした";
        logService().WriteLog({75, reason}, "RunPdfMode", false, false);
        std::cerr << reason << '\n';
        return kExitBuildFailed;
    }
    // The pages are laid out once more just for the count, since print() reports only whether it
    // succeeded.
    std::cout << request->out << "（" << pages.layOut(printer).pages.size() << " ページ）\n";
    return kExitOk;
}

} // namespace hx
