#pragma once
// A small HX.mdb built from the program's DDL for the view tests, with helpers that add race cards,
// code rows and favourites (the rows built by the shared row builders).
#include "db/access.h"
#include "db/schema_sql.h"
#include "support/test_rows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace hx::test {

class ViewTestDb {
public:
    // exactaTrio / trifecta: whether the payout tables hold those optional bet groups.
    explicit ViewTestDb(const std::string& path, bool exactaTrio = true, bool trifecta = true) : m_path(path)
    {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        m_db = std::make_unique<db::Connection>(raw, path);
        std::string error;
        EXPECT_TRUE(db::CreateSchema(raw, exactaTrio, trifecta, true, &error)) << error;
    }

    db::Connection& connection() { return *m_db; }
    const std::string& path() const { return m_path; }

    void Exec(const std::string& sql, const db::Params& params = {})
    {
        ErrorRecord error;
        EXPECT_TRUE(m_db->Execute(sql, params, &error).has_value()) << error.description << "\n" << sql;
    }

    // set: "T" or "D".
    void AddRace(const std::string& set, const RaceRow& r) { Add(r.Row(set)); }

    void Add(const TableRow& row) { Exec(row.InsertSql(), row.Values()); }

    void AddCode(const std::string& table, const std::string& codeColumn, const std::string& textColumn,
                 const std::string& code, const std::string& text)
    {
        Exec("INSERT INTO " + table + " (" + codeColumn + ", " + textColumn + ") VALUES (?, ?)", {code, text});
    }

    // The code rows the race list tests rely on.
    void AddStandardCodes()
    {
        AddCode("C場", "場コード", "場", "05", "東京");
        AddCode("C場", "場コード", "場", "06", "中山");
        AddCode("C競走種別", "競走種別コード", "競走種別", "11", "２歳");
        AddCode("C競走条件", "競走条件コード", "競走条件", "A3", "未勝利");
        AddCode("C競走記号Ａ", "競走記号Ａコード", "競走記号A出力", "A1", "（混）");
        AddCode("C競走記号Ｂ", "競走記号Ｂコード", "競走記号B出力", "B1", "［指］");
        AddCode("C競走記号Ｃ", "競走記号Ｃコード", "競走記号C出力", "C1", "牝 ");
        AddCode("Cグレード", "グレードコード", "グレード", "1", "Ｇ１");
    }

    void AddFavourite(const std::string& date, const std::string& key, const std::string& course,
                      const std::string& race, const std::string& group, const std::string& name)
    {
        Add(FavouriteRecord {date, key, course, race, group, name}.Row());
    }

private:
    std::string m_path;
    std::unique_ptr<db::Connection> m_db;
};

} // namespace hx::test
