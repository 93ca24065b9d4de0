/*
 * Sends a double click on a race or a name to an outside viewer or to one of two windows made on
 * demand. HandOffToViewer decides which; only an Internal outcome goes on to showRace or
 * showHistory, and both get their window from one shared helper before loading it. The annotation
 * dialog runner is held here, given to a window when it is made and passed on again when it
 * changes.
 */
#include "ui/viewers/own_viewers.h"

#include "app/program_state.h"
#include "ui/viewers/own_view_window.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace hx {

namespace {

constexpr int kMinWidth = 1100;
constexpr int kMinHeight = 720;

} // namespace

OwnViewers::OwnViewers(QWidget* owner) : QObject(owner), m_owner(owner) {}

OwnViewers::~OwnViewers() = default;

HandoffResult OwnViewers::DoubleClick(const GridModel& grid, const GridHighlighter& highlighter, int column, int row)
{
    const HandoffResult result =
        HandOffToViewer(grid, highlighter, column, row, ReadViewerSetting(program().strAppPath));
    // Other outcomes, a failure included, go back unchanged and open no window here.
    if (result.outcome != HandoffOutcome::Internal)
        return result;
    if (result.viewer == HandoffViewer::Race)
        showRace(result.raceKey);
    else if (result.viewer == HandoffViewer::History)
        showHistory(result.subject);
    return result;
}

// slot refers to m_race or m_history itself, so a window made here is stored in the member and the
// next call finds it. Runner, signal and placement are set up at that moment only.
OwnViewWindow* OwnViewers::window(OwnViewWindow*& slot, int kind)
{
    if (!slot) {
        slot = new OwnViewWindow(static_cast<OwnViewWindow::Kind>(kind), *this, m_owner);
        slot->setAnnotationDialogRunner(m_runDialog);
        connect(slot, &OwnViewWindow::noteSaved, this, &OwnViewers::noteSaved);
        // Opened a little below and right of the main window, which keeps its place; big enough
        // for a field of runners, within the screen.
        if (m_owner) {
            const QRect owner = m_owner->geometry();
            const int offset = kind == 0 ? 32 : 64;
            // With the owner at (100, 50) and 1000 by 800, the race window is placed at (132, 82)
            // with 1100 by 800, before the cut to the screen.
            QRect place(owner.x() + offset, owner.y() + offset, std::max(kMinWidth, owner.width()),
                        std::max(kMinHeight, owner.height()));
            if (const QScreen* screen = m_owner->screen())
                place = place.intersected(screen->availableGeometry());
            slot->resize(place.size());
            slot->move(place.topLeft());
        }
    }
    return slot;
}

OwnViewWindow* OwnViewers::showRace(const std::string& raceKey)
{
    OwnViewWindow* shown = window(m_race, static_cast<int>(OwnViewWindow::Kind::Race));
    shown->showRace(raceKey);
    return shown;
}

OwnViewWindow* OwnViewers::showHistory(const HistorySubject& subject)
{
    OwnViewWindow* shown = window(m_history, static_cast<int>(OwnViewWindow::Kind::History));
    shown->showHistory(subject);
    return shown;
}

void OwnViewers::setAnnotationDialogRunner(AnnotationDialogRunner run)
{
    m_runDialog = std::move(run);
    for (OwnViewWindow* shown : {m_race, m_history}) {
        if (shown)
            shown->setAnnotationDialogRunner(m_runDialog);
    }
}

QString OwnViewers::FailureText(const HandoffResult& result)
{
    if (result.outcome != HandoffOutcome::Failed && result.error.description.empty())
        return {};
    return QString::fromStdString(HandoffFailureText(result));
}

} // namespace hx
