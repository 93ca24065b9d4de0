/*
 * Collects the tables of one view over a single database connection and turns the first failure
 * into the view's final state. The constructor opens the database and sets the status; a table is
 * then queried and rendered on its own before it joins the view, so a half-drawn grid is not
 * appended. Later steps check m_failed first. The builder writes into the caller's view through a
 * reference, so that view must live as long as the builder is in use.
 */
#include "views/own_view.h"

#include "db/error_mapping.h"
#include "platform/log_service.h"
#include "views/grid_fill.h"

namespace hx {

namespace {

constexpr long kNoObject = 91;

} // namespace

std::string NoSuchDataText(const std::string& what)
{
    return std::string(kNoSuchDataText) + "（" + what + "）";
}

const ViewTable* OwnView::Table(const std::string& name) const
{
    for (const ViewTable& table : tables) {
        if (table.name == name)
            return &table;
    }
    return nullptr;
}

OwnViewBuilder::OwnViewBuilder(OwnView& view, const ViewContext& context, const char* procedure)
    : m_view(view), m_render(context.render), m_procedure(procedure)
{
    // These views are not cut short, and they leave the main window where it is.
    m_render.cancel = nullptr;
    m_render.foreground = nullptr;
    m_render.progressMax = nullptr;
    m_render.progressValue = nullptr;
    bool opened = false;
    m_db = db::DBOpn(context.mdbPath, opened);
    // Set before the connection is checked, so that Fail can still turn it into Failed.
    m_view.status = OwnViewStatus::Shown;
    if (!m_db)
        Fail({kNoObject, "データベース（" + context.mdbPath + "）を開けません"});
}

OwnViewBuilder::~OwnViewBuilder() = default;

void OwnViewBuilder::Fail(ErrorRecord error, bool logged)
{
    // Only the first failure is logged here and kept; a later one would hide the cause.
    if (m_failed)
        return;
    m_failed = true;
    if (!logged)
        logService().WriteLog(error, m_procedure, false, false);
    m_view.status = OwnViewStatus::Failed;
    m_view.error = std::move(error);
    // Tables added earlier go too, so pointers obtained from Table() are no longer valid after a
    // failure.
    m_view.tables.clear();
}

bool OwnViewBuilder::AddTable(const std::string& name, const Query& query, const std::string& nothingText)
{
    if (m_failed)
        return false;
    // Recorded before it runs, so after a failure in the fill the last entry is the query that
    // failed.
    m_view.queries.push_back(query);
    ViewTable table{name, GridModel(), nothingText};
    GridFillResult filled = FillGrid(*m_db, query, table.grid, m_render);
    if (filled.outcome == GridFillOutcome::EngineFailure || filled.outcome == GridFillOutcome::RenderFailure) {
        Fail(std::move(filled.error), filled.outcome == GridFillOutcome::EngineFailure);
        return false;
    }
    // A pass that stopped on a failure it logged leaves its grid hidden: the view cannot be trusted.
    if (table.grid.RowCount() > 0 && !table.grid.Visible()) {
        Fail({kNoObject, "「" + name + "」を描画できませんでした"});
        return false;
    }
    m_view.tables.push_back(std::move(table));
    return true;
}

void OwnViewBuilder::AddEmptyTable(const std::string& name, const std::string& nothingText)
{
    if (!m_failed)
        m_view.tables.push_back({name, GridModel(), nothingText});
}

std::unique_ptr<db::ResultSet> OwnViewBuilder::Read(const Query& query)
{
    if (m_failed)
        return nullptr;
    m_view.queries.push_back(query);
    bool ran = false;
    auto rows = db::TBOpn(m_db.get(), query.sql, query.params, ran);
    // A query that did not run ends the view only for an engine failure. Other errors return
    // nullptr just as an empty result does, so callers ask failed() to tell a broken view from
    // missing rows.
    if (!ran) {
        ErrorRecord error = m_db->LastError();
        if (db::IsEngineFailure(error.number))
            Fail(std::move(error), true);
        return nullptr;
    }
    if (!rows || rows->RecordCount() == 0)
        return nullptr;
    return rows;
}

} // namespace hx
