#pragma once
// A small HX.mdb for the annotation tests: a few horses in T馬基本データ and races in the current
// and the archive race card, written by the shared row builders and read straight through the engine.
#include "db/schema_sql.h"
#include "support/test_rows.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace hx::test {

// A stored text; nullopt for NULL.
using Stored = std::optional<std::string>;

struct StoredAnnotation {
    Stored tag, review, memo;
};

class AnnotationDb {
public:
    // createSchema false: the file already holds the tables.
    explicit AnnotationDb(std::string path, bool createSchema = true) : m_path(std::move(path))
    {
        open();
        // The file is the test's own: no need to wait for the disk on every statement.
        sqlite3_exec(m_db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        if (!createSchema)
            return;
        std::string error;
        if (!db::CreateSchema(m_db, true, &error))
            throw std::runtime_error(error);
    }
    ~AnnotationDb() { sqlite3_close(m_db); }
    AnnotationDb(const AnnotationDb&) = delete;
    AnnotationDb& operator=(const AnnotationDb&) = delete;

    void addHorse(const std::string& key, const std::string& name, Stored tag = {}, Stored review = {},
                  Stored memo = {})
    {
        InsertRow(m_db, HorseRow {key, name, field(tag), field(review), field(memo)}.Row());
    }
    // table: "T番組データ" or "D番組データ".
    void addRace(const std::string& table, const std::string& key, const std::string& name, Stored tag = {},
                 Stored review = {}, Stored memo = {})
    {
        RaceRow race = RaceRow::NoRaceDetails(key, "20" + key.substr(2, 6));
        race.name = name;
        race.check = field(tag);
        race.review = field(review);
        race.memo = field(memo);
        InsertRow(m_db, race.Row(table.substr(0, 1)));   // the set is the name's first letter
    }
    StoredAnnotation horse(const std::string& key) { return read("T馬基本データ", "血統登録番号", key); }
    StoredAnnotation race(const std::string& table, const std::string& key) { return read(table, "レースキー", key); }

private:
    void open()
    {
        if (sqlite3_open(m_path.c_str(), &m_db) != SQLITE_OK)
            throw std::runtime_error("cannot open " + m_path);
    }
    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return stmt;
    }
    static Field field(const Stored& text) { return text ? Field(*text) : Field(); }
    StoredAnnotation read(const std::string& table, const std::string& keyColumn, const std::string& key)
    {
        sqlite3_stmt* stmt = prepare("SELECT チェック, ユーザ短評, ユーザメモ FROM " + table + " WHERE " + keyColumn + " = ?");
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        StoredAnnotation found;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            auto column = [stmt](int i) -> Stored {
                if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                    return std::nullopt;
                return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
            };
            found = {column(0), column(1), column(2)};
        }
        sqlite3_finalize(stmt);
        return found;
    }

    std::string m_path;
    sqlite3* m_db = nullptr;
};

} // namespace hx::test
