// The main window's printing: ファイル → 印刷… and 印刷プレビュー….
#include "ui/main/frm_hx_today.h"

#include "platform/application.h"
#include "platform/user_settings.h"
#include "ui/column_widths.h"

#include <QLabel>
#include <QPrinter>

namespace hx {

namespace {

// The fit last chosen is kept for later runs.
constexpr int kPrintedStatusMs = 8000;

PrintFit StoredPrintFit()
{
    return ReadSetting(setting::kPrintFit) == "columns" ? PrintFit::SplitColumns : PrintFit::PageWidth;
}

void StorePrintFit(PrintFit fit)
{
    WriteSetting(setting::kPrintFit, fit == PrintFit::SplitColumns ? "columns" : "width");
}

} // namespace

int FrmHXToday::runDialog(QDialog& dialog)
{
    return m_runDialogs ? m_runDialogs(dialog) : RunDialogModally(dialog);
}

PrintJob FrmHXToday::printJob()
{
    saveColumnWidths();
    std::shared_ptr<GridModel> grid;
    {
        // The cells' own colours, not the row mark of the moment (as the export writes them).
        const MarksHidden hidden(m_highlighter);
        grid = std::make_shared<GridModel>(m_grid);
    }
    PrintJob job(grid, *m_session.day(), m_session.strTab());
    job.fit = StoredPrintFit();
    job.nothingText = m_lblNothing->text().toStdString();
    // A view without rows, or one whose rendering failed and left the grid hidden, prints the text
    // the grid area shows instead.
    if (m_grid.Visible() && m_grid.RowCount() > 0)
        job.widths = ShownColumnWidths(m_grid, m_session.strTab());
    return job;
}

void FrmHXToday::mnuPrint_Click()
{
    if (m_session.isBuilding() || !m_session.chosenDay() || !m_session.day())
        return;
    const PrintJob job = printJob();
    QPrinter printer(QPrinter::HighResolution);
    GridPrinter(job).preparePrinter(printer);
    PrintFit fit = job.fit;
    const PrintOutcome outcome = PrintWithDialog(this, job, printer, fit, m_runDialogs);
    if (outcome == PrintOutcome::Cancelled)
        return;
    StorePrintFit(fit);
    reportPrinted(outcome, printer);
}

void FrmHXToday::mnuPrintPreview_Click()
{
    if (m_session.isBuilding() || !m_session.chosenDay() || !m_session.day())
        return;
    PrintPreviewDialog preview(printJob(), m_runDialogs, this);
    connect(&preview, &PrintPreviewDialog::printed, this,
            [this, &preview](PrintOutcome outcome) { reportPrinted(outcome, preview.printer()); });
    runDialog(preview);
    StorePrintFit(preview.fit());
}

void FrmHXToday::reportPrinted(PrintOutcome outcome, const QPrinter& printer)
{
    const QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    if (outcome == PrintOutcome::Failed) {
        application().MessageBox("印刷できませんでした（" + where.toStdString() + " を開けません）",
                                 kApplicationTitle, MessageIcon::Exclamation);
        return;
    }
    showStatusText(QString::fromUtf8("「%1」を %2 に印刷しました").arg(QString::fromStdString(m_session.strTab()), where),
                   kPrintedStatusMs);
}

} // namespace hx
