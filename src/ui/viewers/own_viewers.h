#pragma once
#include "output/handoff.h"
#include "platform/day.h"
#include "ui/annotations/annotation_dialog.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace hx {

class OwnViewWindow;

// Where a double click on a race or a name goes: the hand-off to the family's viewer as HX.INI's
// "Viewer" says (read at every click; the values are written in every case), and the program's own
// race or history window when that is where it goes. One race window and one history window, made
// when first needed and kept, like the family's viewers, which show the value last handed over.
class OwnViewers final : public QObject {
    Q_OBJECT
public:
    // owner: the main window; the own windows are its children and open over it.
    explicit OwnViewers(QWidget* owner);
    ~OwnViewers() override;

    // The day whose runs a person's or name's history lists: the main window's chosen day.
    void setChosenDay(std::function<std::optional<Day>()> day) { m_chosenDay = std::move(day); }

    // The double click at (column, row) of the grid (grid coordinates), highlighter the one
    // attached to it. The caller tells the user of a failure (HandoffOutcome::Failed).
    HandoffResult DoubleClick(const GridModel& grid, const GridHighlighter& highlighter, int column, int row);

    OwnViewWindow* showRace(const std::string& raceKey);
    OwnViewWindow* showHistory(const HistorySubject& subject);
    // The windows, or nullptr before the first was needed.
    OwnViewWindow* raceWindow() const { return m_race; }
    OwnViewWindow* historyWindow() const { return m_history; }
    std::optional<Day> chosenDay() const { return m_chosenDay ? m_chosenDay() : std::nullopt; }
    // How the windows' annotation dialogs are shown (tests drive them).
    void setAnnotationDialogRunner(AnnotationDialogRunner run);
    const AnnotationDialogRunner& annotationDialogRunner() const { return m_runDialog; }

    // The status bar's text for a viewer that could not be started (also one found under Auto that
    // failed to start, for which the own window opened); empty when there is nothing to tell.
    static QString FailureText(const HandoffResult& result);

signals:
    // A note was saved in one of the own windows.
    void noteSaved();

private:
    OwnViewWindow* window(OwnViewWindow*& slot, int kind);

    QWidget* m_owner;
    std::function<std::optional<Day>()> m_chosenDay;
    AnnotationDialogRunner m_runDialog;
    OwnViewWindow* m_race = nullptr;
    OwnViewWindow* m_history = nullptr;
};

} // namespace hx
