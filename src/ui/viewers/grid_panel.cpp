/*
 * Shows one table as a panel of title, grid view, no-data label and find bar, and turns mouse and
 * key input into actions on that table. The item model, highlighter, finder and find driver work
 * on the one m_grid, so setTable swaps its contents between beginRebuild and endRebuild and resets
 * what belonged to the old rows. Clicks meet in click(), which either rebuilds the view after a
 * sort or only has the marks redrawn. The panel's own methods and signals count rows and columns
 * from 1, with row 0 as the header, while the Qt view counts from 0.
 */
#include "ui/viewers/grid_panel.h"

#include "app/program_state.h"
#include "output/clipboard_html.h"
#include "output/clipboard_text.h"
#include "ui/annotations/horse_annotation_dialog.h"
#include "ui/annotations/race_annotation_dialog.h"
#include "ui/find_bar.h"
#include "ui/grid_clipboard.h"
#include "ui/grid_find_driver.h"
#include "ui/grid_item_model.h"
#include "ui/grid_view.h"
#include "ui/twips.h"
#include "views/race_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QScreen>
#include <QVBoxLayout>


namespace hx {

namespace {

constexpr const char* kGridFontName = "ＭＳ Ｐゴシック";
constexpr const char* kCopyProcedure = "mnuClipCopy_Click";

} // namespace

GridPanel::GridPanel(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    m_model = new GridItemModel(m_grid, this);
    m_model->setFontFamily(QString::fromUtf8(kGridFontName));
    m_model->setFinder(&m_finder);
    m_model->endRebuild();

    m_title = new QLabel(this);
    m_title->setObjectName(objectName + "Title");
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_view = new GridView(this);
    m_view->setObjectName(objectName + "Grid");
    m_view->setModel(m_model);
    m_view->setGridFont(m_model->gridFont());
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One unbroken block at most can be selected, which is what copy() hands on as a block.
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_nothing = new QLabel(this);
    m_nothing->setObjectName(objectName + "Nothing");
    m_nothing->setWordWrap(true);
    m_nothing->hide();
    m_findBar = new FindBar(this);
    m_findBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_title);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_nothing);
    layout->addWidget(m_findBar);

    m_highlighter.AttachGrid(m_grid);
    m_highlighter.NormalBackColor(kWhite);
    m_highlighter.NormalForeColor(kBlack);
    createMenus();
    // Must follow setModel: a view has no selectionModel() to connect to before it has a model.
    connectView();
}

// Members are destroyed before the QWidget base deletes its children, so m_grid would be gone
// while m_view still lived with a model over it.
GridPanel::~GridPanel()
{
    // The views go after the grid they read: they must not ask it meanwhile.
    m_view->setModel(nullptr);
}

void GridPanel::createMenus()
{
    m_menus = CreateNoteMenus(this);
    // The handlers are given no cell: they work on m_grid.CursorRow() as it stands when the action
    // fires.
    connect(m_menus.mnuCheckUma, &QAction::triggered, this, &GridPanel::openHorseNote);
    connect(m_menus.mnuEditCheck, &QAction::triggered, this, &GridPanel::openRaceNote);
}

void GridPanel::connectView()
{
    // Model row r and column c are grid row r + 1 and column c + 1.
    connect(m_view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { click(index.column() + 1, index.row() + 1); });
    // Row 0 stands for the header, so a click on section 2 becomes click(3, 0).
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { click(section + 1, 0); });
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit activated(index.column() + 1, index.row() + 1); });
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this point in its viewport's coordinates, so the viewport, not the
    // view, maps it to the screen. A point beyond the cells gives an invalid index and no menu.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_view->indexAt(at);
        if (index.isValid())
            rightClick(index.column() + 1, index.row() + 1, m_view->viewport()->mapToGlobal(at));
    });
    // The current cell, moved by mouse or keys, marks its row.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        // A rebuild can move the current cell too, and that must not count as a click on a
        // half-changed grid. A mouse click that moves the current cell reaches click() twice: here
        // on the press, and through clicked on the release.
        if (index.isValid() && !m_model->rebuilding())
            click(index.column() + 1, index.row() + 1);
    });
    // The filter sees the view's keys before the view handles them itself.
    m_view->installEventFilter(this);

    m_find = std::make_unique<GridFindDriver>(m_finder, m_grid, *m_model, *m_view, *m_findBar, nullptr,
                                              [this] { m_model->marksChanged(); });
    connect(m_findBar, &FindBar::findTextChanged, this, [this] { m_find->run(true); });
    connect(m_findBar, &FindBar::nextRequested, this, [this] { findNext(true); });
    connect(m_findBar, &FindBar::previousRequested, this, [this] { findNext(false); });
    // Focus goes back to the view because eventFilter watches only the view for keys.
    connect(m_findBar, &FindBar::closed, this, [this] {
        m_finder.Find({});
        m_model->marksChanged();
        m_view->setFocus();
    });
}

// Call setCompact first if it is wanted: the flag is read only by fitHeight, at the end of this
// method.
void GridPanel::setTable(const QString& caption, GridModel grid, const QString& nothingText)
{
    // From here to endRebuild the current-cell handler ignores changes. Marks, sort state and
    // finder are reset inside the pair, since they refer to rows of the old grid.
    m_model->beginRebuild();
    m_grid = std::move(grid);
    m_highlighter.AttachGrid(m_grid);
    m_highlighter.ResetMarks();
    m_sort = {};
    m_finder.Clear();
    m_model->endRebuild();
    m_view->setGridFont(m_model->gridFont());
    // Sections count from 0, so -1 names no column.
    m_view->showSortArrow(-1, false);
    m_title->setText(caption);
    m_title->setVisible(!caption.isEmpty());
    m_nothing->setText(nothingText);
    const bool rows = m_grid.RowCount() > 0 && m_grid.ColumnCount() > 0;
    m_view->setVisible(rows);
    m_nothing->setVisible(!rows);
    if (rows) {
        applyWidths();
        m_view->scrollToTop();
        m_view->horizontalScrollBar()->setValue(0);
    }
    fitHeight();
}

// Takes each column's width in twips to pixels for the panel's screen: 1200 twips become 80 pixels
// at 96 DPI and 100 at 120 DPI. Without a screen 96 DPI is assumed.
void GridPanel::applyWidths()
{
    const QScreen* screen = this->screen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    for (int column = 1; column <= m_grid.ColumnCount(); ++column) {
        const bool shown = m_grid.IsColumnShown(column);
        m_view->setColumnHidden(column - 1, !shown);
        if (shown)
            m_view->setColumnWidth(column - 1, TwipsToPixels(m_grid.WidthOfColumn(column), dpi));
    }
    m_view->fitHeaderHeight();
}

void GridPanel::fitHeight()
{
    // A panel that is not compact gets no fixed height and takes the room its layout gives it.
    if (!m_compact) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        return;
    }
    // The header, the rows and the scroll bar, so that a one-row table takes no more than it shows.
    int height = m_title->isVisible() ? m_title->sizeHint().height() + 2 : 0;
    // Asks whether the view would show if the panel did, so the answer holds before the panel is
    // on screen.
    if (m_view->isVisibleTo(this)) {
        const QHeaderView* header = m_view->horizontalHeader();
        // The scroll bar's height is counted whether or not it shows. With a header of 24, three
        // rows of 20, a scroll bar of 16 and a frame of 1, this gives 24 + 60 + 16 + 2 + 2 = 104
        // pixels.
        const int rows = std::max(header->height(), header->sizeHint().height()) + m_view->verticalHeader()->length() +
                         m_view->horizontalScrollBar()->sizeHint().height() + 2 * m_view->frameWidth() + 2;
        m_view->setFixedHeight(rows);
        height += rows;
    } else {
        height += m_nothing->sizeHint().height();
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(height);
}

// ---- Mouse ---------------------------------------------------------------------------------------

void GridPanel::click(int column, int row)
{
    // True means the table must be read anew, false that only the marks changed. The sort column
    // counts from 1, so column 3 puts the arrow on section 2.
    if (GridClick(m_grid, m_highlighter, m_sort, column, row)) {
        refreshView();
        m_view->showSortArrow(m_sort.intSortColumn - 1, m_sort.intSortOrder == 2);
    } else {
        m_model->marksChanged();
    }
}

void GridPanel::rightClick(int column, int row, const QPoint& globalPos)
{
    const GridContextMenu menu = GridRightClick(m_grid, m_highlighter, column, row);
    if (row == 0)
        return;
    m_model->marksChanged();
    PopUpNoteMenu(m_menus, menu, globalPos);
}

void GridPanel::openHorseNote()
{
    // The signal goes out only when Open reports true, so a dialog that reports false causes no
    // rebuild in the window that listens.
    if (FrmHXCheckUma::Open(this, m_highlighter, m_grid.CursorRow(), m_runDialog))
        emit noteSaved();
}

void GridPanel::openRaceNote()
{
    // A row of a history may name a race of either set: the race's own set is the one written.
    RowRecord record;
    m_highlighter.ReadRow(m_grid.CursorRow(), record);
    // Without a set that holds the race there is nowhere to write the note, so no dialog opens.
    const auto set = SetHoldingRace(program().strMdbPath, record.Get("レースキー"));
    if (!set)
        return;
    if (FrmHXCheckRace::Open(this, m_highlighter, m_grid.CursorRow(), *set, m_runDialog))
        emit noteSaved();
}

void GridPanel::refreshView()
{
    // The grid has already changed when this runs, so nothing stands between the two calls: they
    // only make the view read the model again.
    m_model->beginRebuild();
    m_model->endRebuild();
    applyWidths();
    if (!m_findBar->isHidden())
        m_find->run(false);
}

// ---- Keys ----------------------------------------------------------------------------------------

bool GridPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (keyPress(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true for a key it takes, which keeps the key from the view. Enter, the menu keys and the
// others count as taken even when there is no current cell to act on.
bool GridPanel::keyPress(int key, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = m_view->currentIndex();
    // Enter on the number pad carries KeypadModifier; without dropping it, that key would not pass
    // as plain.
    const Qt::KeyboardModifiers plain = modifiers & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain == Qt::NoModifier) {
        if (current.isValid())
            emit activated(current.column() + 1, current.row() + 1);
        return true;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && plain == Qt::ShiftModifier)) {
        // The keyboard has no pointer position, so the menu opens at the middle of the current
        // cell.
        if (current.isValid())
            rightClick(current.column() + 1, current.row() + 1,
                       m_view->viewport()->mapToGlobal(m_view->visualRect(current).center()));
        return true;
    }
    if (key == Qt::Key_C && plain == Qt::ControlModifier) {
        copy();
        return true;
    }
    if (key == Qt::Key_F && plain == Qt::ControlModifier) {
        m_findBar->open();
        m_find->run(false);
        return true;
    }
    if (key == Qt::Key_F3 && (plain == Qt::NoModifier || plain == Qt::ShiftModifier)) {
        findNext(plain == Qt::NoModifier);
        return true;
    }
    return false;
}

// ---- Copy ----------------------------------------------------------------------------------------

void GridPanel::copy()
{
    if (m_grid.RowCount() == 0 || m_grid.ColumnCount() == 0)
        return;
    // The cells' own colours, not the row the user happens to have marked.
    const MarksHidden marksHidden(m_highlighter);
    // The whole table is copied only when no block was. marksHidden has to stay in scope across
    // both ways out, as each reads the grid's colours.
    if (CopySelectedBlock(m_grid, m_view->selectionModel()->selection(), kCopyProcedure))
        return;
    SetClipboard(ClipboardText(m_grid), ClipboardHtml(m_grid), kCopyProcedure);
}

void GridPanel::findNext(bool forward)
{
    m_find->next(forward);
}

} // namespace hx
