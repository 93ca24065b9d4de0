#pragma once
#include "annotations/grid_events.h"
#include "grid/grid_find.h"
#include "grid/grid_highlighter.h"
#include "grid/grid_model.h"
#include "ui/annotations/annotation_dialog.h"
#include "ui/note_menus.h"

#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QMenu;

namespace hx {

class FindBar;
class GridFindDriver;
class GridItemModel;
class GridView;

// One table of the program's own views, as a grid that works as the tab's grid does: a click marks
// the row (and a name cell), a header click sorts (again to reverse), a drag or Shift+click selects
// a block, Ctrl+C copies the block or the whole table as text and HTML, Ctrl+F opens the find bar
// (F3 / Shift+F3 next and previous), a right click on a horse or race name opens its note, and a
// double click or Enter on a cell asks for the cell's viewer. A table without rows shows its
// no-data text in place of the grid. The panel's objectName is given; its grid is "<name>Grid".
class GridPanel final : public QWidget {
    Q_OBJECT
public:
    GridPanel(const QString& objectName, QWidget* parent = nullptr);
    ~GridPanel() override;

    // Shows a rendered grid (moved in), under the caption, or the no-data text when it has no rows.
    void setTable(const QString& caption, GridModel grid, const QString& nothingText);
    // A table of one or two rows keeps the height its rows need.
    void setCompact(bool compact) { m_compact = compact; }

    GridModel& grid() { return m_grid; }
    const GridModel& grid() const { return m_grid; }
    GridHighlighter& highlighter() { return m_highlighter; }
    GridView* view() const { return m_view; }
    QLabel* nothingLabel() const { return m_nothing; }
    FindBar* findBar() const { return m_findBar; }
    const SortState& sortState() const { return m_sort; }

    // The grid's mouse actions, grid coordinates (row 0 the header row), as the tab's grid takes
    // them; the right click pops its menu at globalPos.
    void click(int column, int row);
    void rightClick(int column, int row, const QPoint& globalPos);
    // Ctrl+C: the selected block, or else the whole table.
    void copy();
    // Next (or previous) match of the find text, wrapping around.
    void findNext(bool forward);
    // How the annotation dialogs are shown (tests drive them; the default runs them modally).
    void setAnnotationDialogRunner(AnnotationDialogRunner run) { m_runDialog = std::move(run); }
    QMenu* horseMenu() const { return m_menus.mnuUma; }
    QMenu* raceMenu() const { return m_menus.mnuRace; }
    void openHorseNote();
    void openRaceNote();

signals:
    // A double click or Enter on a data cell (grid coordinates).
    void activated(int column, int row);
    // An annotation dialog saved a change.
    void noteSaved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    void connectView();
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);
    void refreshView();
    void applyWidths();
    void fitHeight();

    GridModel m_grid;
    GridHighlighter m_highlighter;
    SortState m_sort;
    GridFinder m_finder;
    std::unique_ptr<GridFindDriver> m_find;
    GridItemModel* m_model = nullptr;
    QLabel* m_title = nullptr;
    GridView* m_view = nullptr;
    QLabel* m_nothing = nullptr;
    FindBar* m_findBar = nullptr;
    NoteMenus m_menus;
    AnnotationDialogRunner m_runDialog;
    bool m_compact = false;
};

} // namespace hx
