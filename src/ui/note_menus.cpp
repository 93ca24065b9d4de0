/*
 * Builds a grid's two pop-up menus and opens one of them at a point. The actions come back
 * unconnected, so the caller wires up what they do.
 */
#include "ui/note_menus.h"

#include <QMenu>

namespace hx {

NoteMenus CreateNoteMenus(QWidget* parent)
{
    NoteMenus menus;
    menus.mnuUma = new QMenu("馬名", parent);
    menus.mnuUma->setObjectName("mnuUma");
    menus.mnuCheckUma = menus.mnuUma->addAction("「注目馬」データ入力(&C)");
    menus.mnuCheckUma->setObjectName("mnuCheckUma");
    menus.mnuRace = new QMenu("レース名", parent);
    menus.mnuRace->setObjectName("mnuRace");
    menus.mnuEditCheck = menus.mnuRace->addAction("「注目レース」データ入力(&E)");
    menus.mnuEditCheck->setObjectName("mnuEditCheck");
    return menus;
}

void PopUpNoteMenu(const NoteMenus& menus, GridContextMenu menu, const QPoint& globalPos)
{
    // popup() returns at once, unlike exec(): the choice arrives later through the action's
    // triggered signal.
    if (menu == GridContextMenu::Horse)
        menus.mnuUma->popup(globalPos);
    else if (menu == GridContextMenu::Race)
        menus.mnuRace->popup(globalPos);
}

} // namespace hx
