// The main window's ヘルプ menu: the table of keys, the manual and the version.
#include "ui/main/frm_hx_today.h"

#include "app/about_info.h"
#include "app/help_text.h"
#include "app/program_state.h"
#include "platform/application.h"
#include "ui/help_dialogs.h"

#include <QCoreApplication>

namespace hx {

namespace {

// Taken from the program's own directory, so the working directory it is started from does not
// matter.
std::string InstalledManualPath()
{
    return ManualPath(QCoreApplication::applicationDirPath().toStdString());
}

} // namespace

// An empty result means the user has already been shown the message, so the callers just open no
// dialog.
std::optional<std::string> FrmHXToday::readManual()
{
    const std::string path = InstalledManualPath();
    auto text = ReadManual(path);
    if (!text)
        application().MessageBox("使い方の文書（" + path + "）を読めません", kApplicationTitle,
                                 MessageIcon::Exclamation);
    return text;
}

void FrmHXToday::mnuKeys_Click()
{
    if (const auto text = readManual()) {
        // The dialog is a local of this block, so runDialog must be done with it when it returns.
        KeyListDialog dialog(KeyTable(*text), this);
        runDialog(dialog);
    }
}

void FrmHXToday::mnuUsage_Click()
{
    if (const auto text = readManual()) {
        ManualDialog dialog(UserSections(*text), this);
        runDialog(dialog);
    }
}

void FrmHXToday::mnuAbout_Click()
{
    auto items = AboutItems(program().strMdbPath);
    // qVersion gives the Qt library loaded at run time, not the one compiled against.
    items.emplace_back("Qt", qVersion());
    AboutDialog dialog(items, this);
    runDialog(dialog);
}

} // namespace hx
