#pragma once
#include "ui/annotations/annotation_dialog.h"
#include "views/history_query.h"
#include "views/own_view.h"

#include <QWidget>

#include <map>
#include <string>
#include <vector>

class QLabel;
class QSplitter;
class QStatusBar;
class QVBoxLayout;

namespace hx {

class GridPanel;
class OwnViewers;
class PaceChartView;

// The program's own race window (objectName "frmRaceView") or history window ("frmHistoryView"):
// a heading, one grid a table (objectNames in kTablePanels) and, for a race, its pace chart. A race
// or subject the database does not hold, or a database that cannot be read, shows its message in
// place of the tables. Double clicks in its grids go where the main window's go (OwnViewers);
// Alt+Left goes back to what the window showed before; Esc closes it.
class OwnViewWindow final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Race, History };

    OwnViewWindow(Kind kind, OwnViewers& viewers, QWidget* parent);
    ~OwnViewWindow() override;

    // Builds and shows the race (Kind::Race) or the subject's history (Kind::History); what was
    // shown before is kept for Alt+Left.
    void showRace(const std::string& raceKey);
    void showHistory(const HistorySubject& subject);
    // Builds what is shown again (after a note was saved).
    void rebuild();
    // Back to what the window showed before; false when there is nothing before.
    bool back();

    Kind kind() const { return m_kind; }
    const OwnView& view() const { return m_view; }
    // The grid of a table, by the table's caption (nullptr when the view has no such table).
    GridPanel* panel(const std::string& table) const;
    QLabel* title() const { return m_title; }
    QLabel* tag() const { return m_tag; }
    QLabel* message() const { return m_message; }
    PaceChartView* paceChart() const { return m_chart; }
    QStatusBar* statusBar() const { return m_status; }
    void setAnnotationDialogRunner(AnnotationDialogRunner run) { m_runDialog = std::move(run); }

signals:
    // A note saved from one of the window's grids (the window has shown it again).
    void noteSaved();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Request {
        std::string raceKey;
        HistorySubject subject;
    };
    void run(const Request& request);
    void showBuilt();
    void showHeading();
    void clearPanels();
    GridPanel* addPanel(ViewTable& table);

    Kind m_kind;
    OwnViewers& m_viewers;
    OwnView m_view;
    std::vector<Request> m_requests;   // the last one is shown
    AnnotationDialogRunner m_runDialog;

    QLabel* m_title = nullptr;
    QLabel* m_tag = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_top = nullptr;        // tables of one row or a few
    QSplitter* m_splitter = nullptr;     // tables that take what room is left
    QWidget* m_results = nullptr;        // a race's payouts, furlong times and corners beside its pace
    QVBoxLayout* m_resultTables = nullptr;
    PaceChartView* m_chart = nullptr;
    QStatusBar* m_status = nullptr;
    std::map<std::string, GridPanel*> m_panels;
};

} // namespace hx
