#pragma once
#include "annotations/grid_events.h"

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace hx {

// The grid's pop-up menus of a horse name and a race name, not in the menu bar; every grid that
// opens the annotation dialogs (the main window's, the race and history windows') has the same two.
struct NoteMenus {
    QMenu* mnuUma = nullptr;
    QMenu* mnuRace = nullptr;
    QAction* mnuCheckUma = nullptr;   // 「注目馬」データ入力
    QAction* mnuEditCheck = nullptr;  // 「注目レース」データ入力
};

// The two menus, owned by parent, each control carrying its name as its objectName.
NoteMenus CreateNoteMenus(QWidget* parent);

// Pops up the menu a right click asked for at globalPos; None pops up nothing.
void PopUpNoteMenu(const NoteMenus& menus, GridContextMenu menu, const QPoint& globalPos);

} // namespace hx
