#pragma once
// Row builders for the test databases: a race of the race card, a horse of the horse master and a
// favourite, each turned into one INSERT of the columns it sets. A field left empty (std::nullopt)
// is not written, so the column stays NULL (the schema declares no defaults); each fixture sets
// exactly the columns its rows hold.
#include "db/access.h"
#include "db/sqlite_support.h"

#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace hx::test {

// A column's value, or nothing when the row leaves the column out.
using Field = std::optional<db::Value>;

// One row of one table: the columns it sets, in order.
class TableRow {
public:
    explicit TableRow(std::string table) : m_table(std::move(table)) {}

    TableRow& Set(const std::string& column, const Field& value)
    {
        if (value) {
            m_columns.push_back(column);
            m_values.push_back(*value);
        }
        return *this;
    }

    std::string InsertSql() const
    {
        std::string columns, marks;
        for (const std::string& column : m_columns) {
            columns += (columns.empty() ? "" : ", ") + column;
            marks += marks.empty() ? "?" : ", ?";
        }
        return "INSERT INTO " + m_table + " (" + columns + ") VALUES (" + marks + ")";
    }
    const db::Params& Values() const { return m_values; }

private:
    std::string m_table;
    std::vector<std::string> m_columns;
    db::Params m_values;
};

// Writes the row through a raw connection; throws with the engine's message when it fails.
inline void InsertRow(sqlite3* db, const TableRow& row)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, row.InsertSql().c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    db::StatementHandle stmt(raw);
    if (!db::BindParams(db, stmt.get(), row.Values(), nullptr) || sqlite3_step(stmt.get()) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A race of T番組データ or D番組データ. The defaults are a plain race of the view tests; a fixture
// that writes fewer columns clears the others with NoRaceDetails().
struct RaceRow {
    std::string key = "05261201";
    std::string date = "20261220";
    Field start = "0950";
    Field track = "1";
    Field distance = 1600;
    Field type = "11";
    Field condition = "A3";
    Field symbolA = "";
    Field symbolB = "";
    Field symbolC = "";
    Field grade = "";
    Field count = 5;
    Field name;
    Field order = "1";
    Field check;
    Field review;
    Field memo;

    // A race of only its key and day; the caller sets the columns it writes.
    static RaceRow NoRaceDetails(std::string key, std::string date)
    {
        RaceRow race;
        race.key = std::move(key);
        race.date = std::move(date);
        for (Field* field : {&race.start, &race.track, &race.distance, &race.type, &race.condition, &race.symbolA,
                             &race.symbolB, &race.symbolC, &race.grade, &race.count, &race.order})
            field->reset();
        return race;
    }

    // set: "T" or "D".
    TableRow Row(const std::string& set) const
    {
        TableRow row(set + "番組データ");
        row.Set("レースキー", key).Set("年月日", date).Set("発走時間", start).Set("芝ダ障害コード", track)
            .Set("距離", distance).Set("種別", type).Set("条件", condition).Set("記号A", symbolA)
            .Set("記号B", symbolB).Set("記号C", symbolC).Set("グレード", grade).Set("回数", count)
            .Set("レース名", name).Set("開催区分", order).Set("チェック", check).Set("ユーザ短評", review)
            .Set("ユーザメモ", memo);
        return row;
    }
};

// A horse of T馬基本データ with its annotation.
struct HorseRow {
    std::string key;
    std::string name;
    Field check, review, memo;

    TableRow Row() const
    {
        TableRow row("T馬基本データ");
        row.Set("血統登録番号", key).Set("馬名", name).Set("チェック", check).Set("ユーザ短評", review)
            .Set("ユーザメモ", memo);
        return row;
    }
};

// A favourite of T本日のお気に入り.
struct FavouriteRecord {
    std::string date, raceKey, course, race, group, name;
    Field number = "01";   // 馬番

    TableRow Row() const
    {
        TableRow row("T本日のお気に入り");
        row.Set("年月日", date).Set("レースキー", raceKey).Set("開催場所", course).Set("Ｒ", race)
            .Set("グループ名", group).Set("名称", name).Set("馬番", number);
        return row;
    }
};

} // namespace hx::test
