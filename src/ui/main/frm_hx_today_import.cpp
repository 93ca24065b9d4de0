// The main window's followed source: when the file HX.INI's "ImportFrom" names has changed and
// stays still, it is imported into HX.mdb between builds, with the progress in the status bar, and
// the shown view is rebuilt where the user was (tab, filters, sort, marked row, scroll position).
#include "ui/main/frm_hx_today.h"

#include "app/database_import.h"
#include "app/followed_source.h"
#include "app/program_state.h"

#include <QLabel>

namespace hx {

void FrmHXToday::followImportSource()
{
    if (!m_followedSource)
        m_followedSource = std::make_unique<FollowedSource>(ImportFromSetting(program().strAppPath));
    if (m_followedSource->path().empty() || m_building || !m_followedSource->Poll())
        return;

    m_building = true;   // no build and no second import while this one runs
    ImportRequest request;
    request.source = m_followedSource->path();
    request.target = program().strMdbPath;
    request.progress = [this](const db::ImportProgressInfo& info) {
        if (!info.finished)
            m_panels[0]->setText(QString::fromStdString("取り込み中 " + db::ImportProgressText(info)));
        application().Yield();
        return true;
    };
    request.sourceUnchanged = [this] { return m_followedSource->StillAsPolled(); };
    const ImportOutcome outcome = ImportDatabase(request);
    m_followedSource->Finished();
    m_building = false;

    // The tab and the filters stay in their controls; the sort, the mark and the scroll position
    // are applied again to the new rows.
    if (outcome.status == ImportStatus::Imported)
        rebuildKeepingPlace();
    m_panels[0]->setText(QString::fromStdString(outcome.reason));
}

} // namespace hx
