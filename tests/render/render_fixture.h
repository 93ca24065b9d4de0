#pragma once
// A program folder with HX.mdb (the full schema, a few code and master rows) for rendering passes
// over small results built in the test.
#include "db/access.h"
#include "db/schema_sql.h"
#include "platform/application.h"
#include "grid/grid_model.h"
#include "render/grid_binding.h"
#include "render/view_spread_data.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx::test {

// A result column: output name and the table it was selected from ("" for computed ones).
struct Field {
    std::string name;
    std::string table;
};

class RenderFixture : public ProgramStateTest {
protected:
    static constexpr int U = 13 * 9;   // the width unit without a FontSize setting

    void SetUp() override
    {
        ProgramStateScope::UseProgramFolder(m_dir.str());
        bool ok = false;
        m_db = db::DBOpn(program().strMdbPath, ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(db::CreateSchema(m_db->handle(), true));
        Exec("INSERT INTO C場 (場コード, 場) VALUES ('05', '東京'), ('10', '小倉'), ('30', '門別')");
        Exec("INSERT INTO C馬記号 (馬記号コード, 馬記号括弧) VALUES ('01', '(外)'), ('02', '[地]')");
    }

    void TearDown() override
    {
        m_db.reset();
    }

    void Exec(const std::string& sql, const db::Params& params = {})
    {
        ErrorRecord error;
        ASSERT_TRUE(m_db->Execute(sql, params, &error).has_value()) << sql << ": " << error.description;
    }

    void WriteIni(const std::string& text) { m_dir.write("HX.INI", text); }

    static db::ResultSet Result(const std::vector<Field>& fields, std::vector<std::vector<db::Value>> rows)
    {
        std::vector<db::ColumnInfo> columns;
        for (const Field& field : fields)
            columns.push_back({field.name, field.table, field.table.empty() ? std::string() : field.name});
        return db::ResultSet(std::move(columns), std::move(rows), false);
    }

    // What the window hands the pass: the font size of the program folder's settings, its cancel
    // request, and the test's application as the yield and the bring-to-front.
    RenderContext Context()
    {
        RenderContext context;
        context.fontSize = ReadGridFontSize(program().strAppPath);
        context.cancel = &cancel;
        context.yield = [](long) { application().Yield(); };
        context.foreground = [] { application().ForceForeground(); };
        return context;
    }

    // Binds the result to a hidden, not painting grid (as the view builder leaves it) and renders it
    // with the fixture's connection for the lookups.
    std::optional<ErrorRecord> Render(db::ResultSet& data, const RenderContext& context)
    {
        BindResultToGrid(grid, data);
        grid.Visible(false);
        grid.PaintEnabled(false);
        return ViewSpreadData("", grid, data, false, *m_db, context);
    }
    std::optional<ErrorRecord> Render(db::ResultSet& data) { return Render(data, Context()); }

    // Renders one column (plus the columns it reads) and returns nothing; check `grid` afterwards.
    void RenderRows(const std::vector<Field>& fields, std::vector<std::vector<db::Value>> rows)
    {
        m_data = std::make_unique<db::ResultSet>(Result(fields, std::move(rows)));
        ASSERT_FALSE(Render(*m_data).has_value());
    }

    // The grid column whose header is this text (0 when none).
    int ColumnOf(const std::string& header) const
    {
        for (int column = 1; column <= grid.ColumnCount(); ++column) {
            if (grid.ReadCell(column, 0) == header)
                return column;
        }
        return 0;
    }

    GridModel grid;
    bool cancel = false;   // the cancel request the pass honours
    RecordingApplication app;
    LogCapture log;

private:
    TempDir m_dir;
    std::unique_ptr<db::Connection> m_db;
    std::unique_ptr<db::ResultSet> m_data;
};

} // namespace hx::test
