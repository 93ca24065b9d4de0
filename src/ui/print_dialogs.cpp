/*
 * Lets the user choose how a grid's columns go onto paper, and prints or previews the job. The
 * preview keeps one job and one printer: its tool bar changes them and then has the pages drawn
 * again. Printing from the preview goes through the same print dialog function as printing
 * directly, and the chosen fit travels back to the caller by reference.
 */
#include "ui/print_dialogs.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QToolBar>

namespace hx {

namespace {

// Button ids in the group; fit() and setFit() translate between them and PrintFit.
constexpr int kFitWidthId = 0;
constexpr int kSplitColumnsId = 1;
// Zooming in and out use the same factor, so one step each way cancels out: 100 % to 125 % and
// back.
constexpr double kZoomStep = 1.25;

} // namespace

PrintFitChoice::PrintFitChoice(PrintFit fit, QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    setObjectName("printFit");
    auto* layout = new QVBoxLayout(this);
    auto* width = new QRadioButton("ページの幅に合わせる(&W)", this);
    width->setObjectName("optFitWidth");
    auto* columns = new QRadioButton("列で分ける（固定列を繰り返す）(&C)", this);
    columns->setObjectName("optSplitColumns");
    m_group->addButton(width, kFitWidthId);
    m_group->addButton(columns, kSplitColumnsId);
    layout->addWidget(width);
    layout->addWidget(columns);
    layout->addStretch(1);
    // Set before the signal is connected, so the starting choice is not announced as a change.
    setFit(fit);
    // A switch toggles two buttons, the old one off and the new one on; passing on only the
    // checked one gives a single fitChanged.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit fitChanged(this->fit());
    });
}

PrintFit PrintFitChoice::fit() const
{
    return m_group->checkedId() == kSplitColumnsId ? PrintFit::SplitColumns : PrintFit::PageWidth;
}

void PrintFitChoice::setFit(PrintFit fit)
{
    m_group->button(fit == PrintFit::SplitColumns ? kSplitColumnsId : kFitWidthId)->setChecked(true);
}

int RunDialogModally(QDialog& dialog)
{
    return dialog.exec();
}

// Shows the print dialog with the fit choice as an extra tab, then prints. fit goes in as the
// preselected choice and is overwritten only when the dialog is accepted, so after a cancel the
// caller still holds its old value.
PrintOutcome PrintWithDialog(QWidget* parent, const PrintJob& job, QPrinter& printer, PrintFit& fit,
                             const DialogRunner& run)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName("printDialog");
    dialog.setWindowTitle("印刷");
    // Made without a parent because setOptionTabs() hands it to the dialog, which shows the window
    // title as the tab's label.
    auto* tab = new QWidget;
    tab->setWindowTitle("列の扱い");
    auto* choice = new PrintFitChoice(fit, tab);
    (new QVBoxLayout(tab))->addWidget(choice);
    dialog.setOptionTabs({tab});
    PrintJob chosen = job;
    chosen.fit = fit;
    // The highest page number on offer comes from a trial layout with the fit passed in.
    dialog.setMinMax(1, static_cast<int>(GridPrinter(chosen).layOut(printer).pages.size()));
    // An empty runner means the ordinary modal dialog; a runner that is set decides the result
    // itself.
    if ((run ? run(dialog) : RunDialogModally(dialog)) != QDialog::Accepted)
        return PrintOutcome::Cancelled;
    fit = choice->fit();
    chosen.fit = fit;
    return GridPrinter(chosen).print(printer) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

PrintPreviewDialog::PrintPreviewDialog(PrintJob job, const DialogRunner& run, QWidget* parent)
    : QDialog(parent), m_job(std::move(job)), m_run(run), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName("printPreview");
    setWindowTitle("印刷プレビュー");
    GridPrinter(m_job).preparePrinter(*m_printer);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName("previewPages");
    // The preview draws through the same print() as the paper does. m_job is read at each request,
    // so a changed fit shows at the next updatePreview().
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        GridPrinter(m_job).print(*printer);
    });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewDialog::showPageNumber);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // createToolBar() connects to m_preview, so the preview widget has to exist by now.
    layout->addWidget(createToolBar());
    layout->addWidget(m_preview, 1);
    resize(1200, 800);
    // Comes last: drawing the pages emits previewChanged, and showPageNumber() then writes to the
    // label that createToolBar() made.
    m_preview->updatePreview();
}

// Defaulted here, where QPrinter is a complete type, as the unique_ptr needs to delete it.
PrintPreviewDialog::~PrintPreviewDialog() = default;

QToolBar* PrintPreviewDialog::createToolBar()
{
    auto* tools = new QToolBar(this);
    tools->setObjectName("previewTools");
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QAction* print = tools->addAction("印刷(&P)…");
    print->setObjectName("previewPrint");
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, &PrintPreviewDialog::printFromPreview);
    tools->addSeparator();

    m_fitChoice = new PrintFitChoice(m_job.fit, tools);
    // The choice stacks its buttons vertically for the print dialog's tab; in the tool bar the
    // same layout is turned to run sideways.
    if (auto* box = qobject_cast<QBoxLayout*>(m_fitChoice->layout()))
        box->setDirection(QBoxLayout::LeftToRight);
    tools->addWidget(m_fitChoice);
    connect(m_fitChoice, &PrintFitChoice::fitChanged, this, [this](PrintFit fit) {
        m_job.fit = fit;
        m_preview->updatePreview();
    });
    tools->addSeparator();

    m_orientation = new QComboBox(tools);
    m_orientation->setObjectName("cmbOrientation");
    m_orientation->addItem("横向き", QPageLayout::Landscape);
    m_orientation->addItem("縦向き", QPageLayout::Portrait);
    tools->addWidget(m_orientation);
    // activated comes only from the user's own choice, not from a change made in code.
    connect(m_orientation, &QComboBox::activated, this, [this] {
        m_printer->setPageOrientation(static_cast<QPageLayout::Orientation>(m_orientation->currentData().toInt()));
        m_preview->updatePreview();
    });
    tools->addSeparator();

    QAction* previous = tools->addAction("前のページ");
    previous->setShortcut(QKeySequence(Qt::Key_PageUp));
    // No check for the first page is needed: the preview widget ignores page numbers outside its
    // range. The same holds for the last page below.
    connect(previous, &QAction::triggered, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    m_pageLabel = new QLabel(tools);
    m_pageLabel->setObjectName("previewPageNumber");
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    tools->addWidget(m_pageLabel);
    QAction* next = tools->addAction("次のページ");
    next->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(next, &QAction::triggered, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    tools->addSeparator();

    QAction* zoomIn = tools->addAction("拡大");
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    connect(zoomIn, &QAction::triggered, this, [this] { m_preview->zoomIn(kZoomStep); });
    QAction* zoomOut = tools->addAction("縮小");
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, this, [this] { m_preview->zoomOut(kZoomStep); });
    QAction* whole = tools->addAction("ページ全体");
    connect(whole, &QAction::triggered, m_preview, &QPrintPreviewWidget::fitInView);
    tools->addSeparator();

    QAction* close = tools->addAction("閉じる");
    close->setObjectName("previewClose");
    connect(close, &QAction::triggered, this, &QDialog::reject);
    return tools;
}

// Lays the job out afresh with the present fit and printer settings, whereas showPageNumber()
// takes the count of the pages last drawn.
int PrintPreviewDialog::pageCount() const
{
    return static_cast<int>(GridPrinter(m_job).layOut(*m_printer).pages.size());
}

void PrintPreviewDialog::showPageNumber()
{
    m_pageLabel->setText(QString("%1 / %2 ページ").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}

// Prints with the preview's own printer, so an orientation chosen in the tool bar carries over. A
// cancel leaves the preview open; a printed or failed job is reported and closes it.
void PrintPreviewDialog::printFromPreview()
{
    PrintFit fit = m_job.fit;
    const PrintOutcome outcome = PrintWithDialog(this, m_job, *m_printer, fit, m_run);
    // The print dialog may have named a range of pages; the preview goes on showing them all.
    m_printer->setPrintRange(QPrinter::AllPages);
    m_job.fit = fit;
    m_fitChoice->setFit(fit);
    // setFit() redraws only if the fit changed, through fitChanged. This call also covers printer
    // settings changed in the dialog while the fit stayed the same.
    m_preview->updatePreview();
    if (outcome != PrintOutcome::Cancelled) {
        // Emitted before accept(), so a directly connected receiver can still ask the open preview
        // for its printer.
        emit printed(outcome);
        accept();
    }
}

} // namespace hx
