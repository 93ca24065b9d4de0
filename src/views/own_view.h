#pragma once
// What the program's own race and history views come to: a few rendered tables under one caption,
// or the reason there are none. The window shows them as grids; the command-line modes print them.
#include "grid/grid_model.h"
#include "platform/error_record.h"
#include "views/pace_chart.h"
#include "views/query.h"
#include "views/view_builder.h"

#include <string>
#include <vector>

namespace hx {

// What stands in place of a view whose race or subject the database does not hold.
inline constexpr const char* kNoSuchDataText = "該当するデータがありません";
// "該当するデータがありません（what）".
std::string NoSuchDataText(const std::string& what);

// One table of a view: its caption, the rendered grid and the text that stands in its place when
// the grid has no rows.
struct ViewTable {
    std::string name;
    GridModel grid;
    std::string nothingText;
};

enum class OwnViewStatus {
    Shown,    // tables (some may be empty)
    NoData,   // the race or subject is not in the database: nodata says which
    Failed,   // the database could not be read: error says why (logged)
};

struct OwnView {
    OwnViewStatus status = OwnViewStatus::Failed;
    ErrorRecord error;
    std::string nodata;
    std::string caption;             // the window's caption, also for NoData
    std::string strTD;               // the set that holds the race, or the chosen day
    std::vector<ViewTable> tables;   // in the order the window shows them
    PaceChart pace;                  // the race view's furlong times as a chart
    std::vector<Query> queries;      // every query run, in order

    // The table of that caption, or nullptr.
    const ViewTable* Table(const std::string& name) const;
};

// Runs queries into the tables of one view on one connection, with the rendering pass of the tabs.
// The first engine failure ends the view as Failed (logged under procedure); later calls then do
// nothing.
class OwnViewBuilder {
public:
    OwnViewBuilder(OwnView& view, const ViewContext& context, const char* procedure);
    ~OwnViewBuilder();
    OwnViewBuilder(const OwnViewBuilder&) = delete;
    OwnViewBuilder& operator=(const OwnViewBuilder&) = delete;

    // The open database, or nullptr after a failure (the view is then Failed).
    db::Connection* db() { return failed() ? nullptr : m_db.get(); }
    bool failed() const { return m_failed; }

    // Adds a table filled by the query (empty when it finds nothing); false after a failure.
    bool AddTable(const std::string& name, const Query& query, const std::string& nothingText);
    // Adds a table without rows.
    void AddEmptyTable(const std::string& name, const std::string& nothingText);
    // Runs a query whose rows the view reads itself; nothing when it found none or failed.
    std::unique_ptr<db::ResultSet> Read(const Query& query);
    // Ends the view as Failed with this error, which is logged unless the access layer has.
    void Fail(ErrorRecord error, bool logged = false);

private:
    OwnView& m_view;
    RenderContext m_render;
    const char* m_procedure;
    std::unique_ptr<db::Connection> m_db;
    bool m_failed = false;
};

} // namespace hx
