/*
 * Shows a race or a history in a window of its own, as a set of grid panels placed by table name.
 * Each request is kept on a stack whose last entry is the one on screen, and showing, rebuilding
 * and going back all end in run(), which builds the view and has showBuilt() replace the panels. A
 * double click in a panel goes to the shared OwnViewers, and a saved note leads to a rebuild.
 * Panels are deleted late, because a new view can be asked for from inside a signal of an old
 * panel.
 */
#include "ui/viewers/own_view_window.h"

#include "app/program_state.h"
#include "app/view_context.h"
#include "platform/day.h"
#include "ui/grid_view.h"
#include "ui/viewers/grid_panel.h"
#include "ui/viewers/own_viewers.h"
#include "ui/viewers/pace_chart_view.h"
#include "views/history_view.h"
#include "views/race_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace hx {

namespace {

constexpr const char* kFailureText = "データベースを読み込めませんでした";
constexpr int kStatusShownMs = 10000;

// Where a table's grid stands: above the rest at the height of its rows, in the splitter taking
// the room that is left, or (a race's results) beside the pace chart.
enum class Place { Top, Main, Results };

struct PanelPlace {
    const char* table;
    const char* objectName;
    Place place;
};

// The order counts: showBuilt gives the focus to the first Main table in this list that the view
// has.
constexpr PanelPlace kTablePanels[] = {
    {kRaceHeadingTable, "grdRace", Place::Top},
    {kRaceRunnersTable, "grdRunners", Place::Main},
    {kRacePayoutsTable, "grdPayouts", Place::Results},
    {kRaceFurlongTable, "grdFurlongs", Place::Results},
    {kRaceCornerTable, "grdCorners", Place::Results},
    {"馬", "grdHorse", Place::Top},
    {"騎手", "grdJockey", Place::Top},
    {"調教師", "grdTrainer", Place::Top},
    {kHistorySummaryTable, "grdSummary", Place::Top},
    {kHistoryRunsTable, "grdRuns", Place::Main},
    {kHistoryYearsTable, "grdYears", Place::Main},
    {kHistoryDayTable, "grdDay", Place::Main},
};

// A table not in the list still gets a panel, in the splitter. The fallback is static because a
// reference to it is returned.
const PanelPlace& PlaceOf(const std::string& table)
{
    for (const PanelPlace& place : kTablePanels) {
        if (table == place.table)
            return place;
    }
    static const PanelPlace other{"", "grdTable", Place::Main};
    return other;
}

// Red is in the lowest byte and blue in the third: 0xFF8040 gives rgb(64, 128, 255).
QString CssColour(Colour value)
{
    return QString("rgb(%1, %2, %3)").arg(value & 0xFF).arg((value >> 8) & 0xFF).arg((value >> 16) & 0xFF);
}

} // namespace

OwnViewWindow::OwnViewWindow(Kind kind, OwnViewers& viewers, QWidget* parent)
    : QWidget(parent, Qt::Window), m_kind(kind), m_viewers(viewers)
{
    setObjectName(kind == Kind::Race ? "frmRaceView" : "frmHistoryView");
    // Closing only hides the window, so its requests and panels remain and the same object can be
    // shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_title = new QLabel(this);
    m_title->setObjectName("lblTitle");
    QFont big = m_title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    m_title->setFont(big);
    m_tag = new QLabel(this);
    m_tag->setObjectName("lblTag");
    m_tag->hide();
    m_note = new QLabel(this);
    m_note->setObjectName("lblNote");
    m_note->setWordWrap(true);
    auto* heading = new QHBoxLayout;
    heading->addWidget(m_title);
    heading->addWidget(m_tag);
    heading->addWidget(m_note, 1);

    m_message = new QLabel(this);
    m_message->setObjectName("lblNothing");
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->hide();

    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    m_top = new QVBoxLayout;
    body->addLayout(m_top);
    m_splitter = new QSplitter(Qt::Vertical, m_body);
    m_splitter->setChildrenCollapsible(false);
    body->addWidget(m_splitter, 1);
    // Only a race window has the results area and the chart. The other methods test these pointers
    // before use, and must go on doing so for a history window.
    if (kind == Kind::Race) {
        m_results = new QWidget(m_splitter);
        auto* results = new QHBoxLayout(m_results);
        results->setContentsMargins(0, 0, 0, 0);
        m_resultTables = new QVBoxLayout;
        results->addLayout(m_resultTables, 3);
        m_chart = new PaceChartView(m_results);
        results->addWidget(m_chart, 2);
        m_splitter->addWidget(m_results);
    }

    m_status = new QStatusBar(this);
    m_status->setObjectName("stbStatus");
    m_status->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    // The message and the body have the same stretch because showBuilt shows just one of them at a
    // time.
    layout->addWidget(m_message, 1);
    layout->addWidget(m_body, 1);
    layout->addWidget(m_status);
}

OwnViewWindow::~OwnViewWindow() = default;

// Asking again for the race on screen builds it anew without adding a request; otherwise back()
// would seem to do nothing.
void OwnViewWindow::showRace(const std::string& raceKey)
{
    Request request;
    request.raceKey = raceKey;
    if (m_requests.empty() || m_requests.back().raceKey != raceKey)
        m_requests.push_back(request);
    run(m_requests.back());
}

void OwnViewWindow::showHistory(const HistorySubject& subject)
{
    Request request;
    request.subject = subject;
    // Both key and value must match, as the same value under another key is another subject.
    const bool same = !m_requests.empty() && m_requests.back().subject.key == subject.key &&
                      m_requests.back().subject.value == subject.value;
    if (!same)
        m_requests.push_back(request);
    run(m_requests.back());
}

// Builds the last request again and leaves the stack as it is; does nothing before the first
// request.
void OwnViewWindow::rebuild()
{
    if (!m_requests.empty())
        run(m_requests.back());
}

bool OwnViewWindow::back()
{
    // The last entry is the view on screen, so going back needs two. With A and B stored, B is
    // dropped and A is run; a second call returns false and A stays.
    if (m_requests.size() < 2)
        return false;
    m_requests.pop_back();
    run(m_requests.back());
    return true;
}

void OwnViewWindow::run(const Request& request)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ViewContext context = ProgramViewContext();
    // The day is asked for at each run and is not part of the request, so going back to a history
    // uses the day chosen now, not the one it was first shown with.
    m_view = m_kind == Kind::Race ? BuildRaceView(request.raceKey, context)
                                  : BuildHistoryView(request.subject, m_viewers.chosenDay(), context);
    QApplication::restoreOverrideCursor();
    showBuilt();
    show();
    raise();
    activateWindow();
}

void OwnViewWindow::clearPanels()
{
    // Later: the panel whose double click asked for the new view is still in its signal.
    for (auto& [name, panel] : m_panels) {
        // Hidden at once, because deletion waits for the event loop. Until then the old panels
        // still count as widgets of the splitter, though panel() no longer finds them.
        panel->hide();
        panel->deleteLater();
    }
    m_panels.clear();
}

// Moves the grid out of the table, so afterwards m_view still tells which tables exist but no
// longer holds their cells.
GridPanel* OwnViewWindow::addPanel(ViewTable& table)
{
    const PanelPlace& place = PlaceOf(table.name);
    auto* panel = new GridPanel(place.objectName, m_body);
    // Has to come before setTable, which settles the panel's height from this flag.
    panel->setCompact(place.place != Place::Main);
    panel->setAnnotationDialogRunner(m_runDialog);
    // The runs of a day say which day.
    std::string caption = table.name;
    // If the stored day does not parse, the caption stays the bare table name.
    if (table.name == kHistoryDayTable && Day::FromDigits(m_view.strTD).has_value())
        caption += "（" + ToSlashed(m_view.strTD) + "）";
    panel->setTable(QString::fromStdString(caption), std::move(table.grid), QString::fromStdString(table.nothingText));
    if (place.place == Place::Top)
        m_top->addWidget(panel);
    else if (place.place == Place::Results && m_resultTables)
        m_resultTables->addWidget(panel);
    else
        m_splitter->insertWidget(m_splitter->count() - (m_results ? 1 : 0), panel);

    // The panel pointer stays good through the whole handler even if the double click replaces the
    // view, since clearPanels only schedules the deletion.
    connect(panel, &GridPanel::activated, this, [this, panel](int column, int row) {
        HandoffResult result = m_viewers.DoubleClick(panel->grid(), panel->highlighter(), column, row);
        // The rest of a run's row opens its race.
        if (result.outcome == HandoffOutcome::Ignored && row > 0 && !m_view.Table(kRaceHeadingTable)) {
            // Finds the race name's column by its header text and repeats the double click there:
            // with the name in column 4, an ignored double click at column 7, row 3 is tried again
            // at column 4, row 3. A view with a race heading skips this.
            for (int c = 1; c <= panel->grid().ColumnCount(); ++c) {
                if (panel->grid().ReadCell(c, 0) == "レース名") {
                    result = m_viewers.DoubleClick(panel->grid(), panel->highlighter(), c, row);
                    break;
                }
            }
        }
        if (const QString failure = OwnViewers::FailureText(result); !failure.isEmpty())
            m_status->showMessage(failure, kStatusShownMs);
    });
    connect(panel, &GridPanel::noteSaved, this, [this] {
        // Shown again once the dialog's own events are done.
        QMetaObject::invokeMethod(this, [this] {
            rebuild();
            emit noteSaved();
        }, Qt::QueuedConnection);
    });
    // Filed under the table's name, not the caption, which may carry a day.
    m_panels[table.name] = panel;
    return panel;
}

void OwnViewWindow::showBuilt()
{
    clearPanels();
    setWindowTitle(QString::fromStdString(m_view.caption));
    m_status->clearMessage();
    // Emptied before the status is looked at, so a view that fails does not keep the last race's
    // chart.
    if (m_chart)
        m_chart->setChart({});
    if (m_view.status != OwnViewStatus::Shown) {
        m_title->setText(QString::fromStdString(m_view.caption));
        m_tag->hide();
        m_note->clear();
        m_body->hide();
        const QString reason = QString::fromStdString(m_view.error.description);
        m_message->setText(m_view.status == OwnViewStatus::NoData
                               ? QString::fromStdString(m_view.nodata)
                               : QString::fromUtf8(kFailureText) + "\n" + reason + QString("（%1）").arg(m_view.error.number));
        m_message->show();
        // Shown without a time limit, unlike the double click's failure text; it stays until the
        // next build clears it.
        if (m_view.status == OwnViewStatus::Failed)
            m_status->showMessage(QString::fromUtf8("表示できませんでした：") + reason);
        return;
    }
    m_message->hide();
    m_body->show();
    // Must come before the loop: the heading is read from the race table's grid, which addPanel
    // moves away.
    showHeading();
    for (ViewTable& table : m_view.tables)
        addPanel(table);
    if (m_chart)
        m_chart->setChart(m_view.pace);
    // The runners and the runs take most of the room.
    for (int i = 0; i < m_splitter->count(); ++i)
        m_splitter->setStretchFactor(i, m_splitter->widget(i) == m_results ? 2 : 3);
    // The largest table takes the focus, so the keys work at once.
    for (const PanelPlace& place : kTablePanels) {
        // The count is checked first because looking up a missing name with [] would add a null
        // panel to the map.
        if (place.place == Place::Main && m_panels.count(place.table)) {
            m_panels[place.table]->view()->setFocus();
            break;
        }
    }
}

void OwnViewWindow::showHeading()
{
    m_tag->hide();
    m_note->clear();
    if (m_kind != Kind::Race) {
        m_title->setText(QString::fromStdString(m_view.caption));
        return;
    }
    const ViewTable* table = m_view.Table(kRaceHeadingTable);
    if (!table)
        return;
    const RaceHeading heading = HeadingOf(table->grid);
    m_title->setText(QString::fromStdString(heading.title));
    if (!heading.tag.empty()) {
        m_tag->setText(QString::fromStdString(heading.tag));
        // The text colour fills %1 and the background %2.
        m_tag->setStyleSheet(QString("QLabel { color: %1; background: %2; font-weight: bold; padding: 2px 6px; }")
                                 .arg(CssColour(heading.tagFore), CssColour(heading.tagBack)));
        m_tag->show();
    }
    QStringList note;
    // Empty parts are left out so that no separator stands alone: a detail and a memo without a
    // review are joined by a single wide space.
    for (const std::string& part : {heading.detail, heading.review, heading.memo, heading.dates}) {
        if (!part.empty())
            note << QString::fromStdString(part);
    }
    m_note->setText(note.join(QString::fromUtf8("　")));
}

// Gives null for a table the current view lacks. The pointer is good only until the next build,
// which discards the panels.
GridPanel* OwnViewWindow::panel(const std::string& table) const
{
    auto it = m_panels.find(table);
    return it == m_panels.end() ? nullptr : it->second;
}

// Gets the keys that the focused child has not taken, so Backspace typed into a text field edits
// the text and does not go back.
void OwnViewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    if ((event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier) ||
        (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier)) {
        // The result is not needed: with nothing to go back to, the key is still taken and the
        // view stays.
        back();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace hx
