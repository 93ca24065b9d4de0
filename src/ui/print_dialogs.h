#pragma once
#include "ui/grid_printer.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPrintDialog;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

namespace hx {

// The choice between shrinking a wide table to the page's width and splitting it by columns.
class PrintFitChoice final : public QWidget {
    Q_OBJECT
public:
    explicit PrintFitChoice(PrintFit fit, QWidget* parent = nullptr);
    PrintFit fit() const;
    void setFit(PrintFit fit);

signals:
    void fitChanged(PrintFit fit);

private:
    QButtonGroup* m_group = nullptr;
};

// How a dialog is run: modally by default; tests look at it and close it.
using DialogRunner = std::function<int(QDialog& dialog)>;
int RunDialogModally(QDialog& dialog);

// Qt's print dialog for a job, with a tab 「列の扱い」 for the fit (to a printer or, as the dialog
// offers, a PDF file). Prints when accepted; the fit chosen is left in fit. The outcome: not asked
// for (cancelled), printed, or failed.
enum class PrintOutcome { Cancelled, Printed, Failed };
PrintOutcome PrintWithDialog(QWidget* parent, const PrintJob& job, QPrinter& printer, PrintFit& fit,
                             const DialogRunner& run);

// 印刷プレビュー: the pages as they will print, with the fit and the paper's orientation to
// choose, page by page or zoomed, and 印刷… to go on to the print dialog with the same settings.
class PrintPreviewDialog final : public QDialog {
    Q_OBJECT
public:
    PrintPreviewDialog(PrintJob job, const DialogRunner& run, QWidget* parent = nullptr);
    ~PrintPreviewDialog() override;

    PrintFit fit() const { return m_job.fit; }
    int pageCount() const;
    QPrinter& printer() { return *m_printer; }
    // 印刷…: the print dialog over this preview.
    void printFromPreview();

signals:
    // The pages were printed (or written to a file) from the preview; the outcome for the caller.
    void printed(PrintOutcome outcome);

private:
    QToolBar* createToolBar();
    void showPageNumber();

    PrintJob m_job;
    DialogRunner m_run;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    PrintFitChoice* m_fitChoice = nullptr;
    QComboBox* m_orientation = nullptr;
    QLabel* m_pageLabel = nullptr;
};

} // namespace hx
