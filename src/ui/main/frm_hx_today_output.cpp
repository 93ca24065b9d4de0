// The main window's output commands: the day workbook and the hand-off to the sibling viewers.
#include "ui/main/frm_hx_today.h"

#include "app/program_state.h"
#include "output/day_workbook_export.h"
#include "output/handoff.h"
#include "ui/grid_view.h"
#include "ui/viewers/own_viewers.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <memory>

namespace hx {

namespace {

// The export reports every cell; the bar is repainted only every few milliseconds.
constexpr int kProgressRepaintMs = 50;
// How long the status bar tells where an export went, or that a viewer could not be started.
constexpr int kExportDoneShownMs = 8000;
constexpr int kViewerFailureShownMs = 10000;

} // namespace

void FrmHXToday::connectOutputCommands()
{
    m_mnuExcel->setEnabled(true);
    connect(m_mnuExcel, &QAction::triggered, this, &FrmHXToday::mnuExcel_Click);
    connect(m_sprData, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { sprData_DblClick(index.column() + 1, index.row() + 1); });
    m_ownViewers = new OwnViewers(this);
    m_ownViewers->setChosenDay([this] { return m_session.day(); });
    // A note saved in the own windows shows in the tab too.
    connect(m_ownViewers, &OwnViewers::noteSaved, this, [this] { m_session.annotationDialogClosed(true); });
}

void FrmHXToday::setAnnotationDialogRunner(AnnotationDialogRunner run)
{
    m_runDialog = run;
    m_ownViewers->setAnnotationDialogRunner(std::move(run));
}

void FrmHXToday::mnuExcel_Click()
{
    auto sinceRepaint = std::make_shared<QElapsedTimer>();
    ExportCallbacks callbacks;
    callbacks.begin = [this] {
        m_session.messageShown();
        m_panels[0]->setText(QString::fromUtf8(kExportStatusText));
        setCursor(Qt::WaitCursor);
        application().Yield();
        setEnabled(false);
    };
    callbacks.end = [this] {
        setEnabled(true);
        m_panels[0]->clear();
        m_session.messageEnded();
        unsetCursor();
        application().Yield();
    };
    callbacks.progressStart = [this, sinceRepaint](int maximum) {
        m_prgbWait->setRange(0, std::max(1, maximum));
        m_prgbWait->setValue(0);
        m_prgbWait->show();
        m_prgbWait->raise();
        sinceRepaint->start();
    };
    callbacks.progressValue = [this, sinceRepaint](int value) {
        if (sinceRepaint->elapsed() < kProgressRepaintMs)
            return;
        m_prgbWait->setValue(std::min(value, m_prgbWait->maximum()));
        application().Yield();
        sinceRepaint->restart();
    };
    callbacks.progressHide = [this] { m_prgbWait->hide(); };

    // The workbook gets the cells' own colours, not the row the user happens to have marked.
    const ExportResult result = [&] {
        const MarksHidden marksHidden(m_highlighter);
        return ExportGridToWorkbook(m_grid, m_session.strTab(), m_session.listDay(), program().strAppPath,
                                    callbacks);
    }();
    if (result.message)
        application().MessageBox(result.message->text, result.message->title, result.message->icon);
    if (result.status == ExportStatus::Written)
        showStatusText(QString::fromUtf8("「%1」を %2 に出力しました")
                           .arg(QString::fromStdString(m_session.strTab()), QString::fromStdString(result.path)),
                       kExportDoneShownMs);
}

void FrmHXToday::sprData_DblClick(int column, int row)
{
    // Logged by the hand-off itself; the user is told which viewer did not come up.
    const HandoffResult result = m_ownViewers->DoubleClick(m_grid, m_highlighter, column, row);
    if (const QString failure = OwnViewers::FailureText(result); !failure.isEmpty())
        showStatusText(failure, kViewerFailureShownMs);
}

} // namespace hx
