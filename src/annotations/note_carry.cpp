/*
 * Carries the user's notes from a previous database into a fresh one, which SQLite knows as "old"
 * and "main" on one connection. CarryNotes attaches the old file and does all the work in one
 * transaction: it records which keys already hold a note in main, merges the old notes table by
 * table, then counts the notes only the source had. Carrier holds those key sets and writes its
 * tallies and error text straight into the caller's variables. A failure at any step skips the
 * rest and rolls back.
 */
#include "annotations/note_carry.h"

#include "db/memo_items.h"
#include "db/schema_names.h"
#include "db/sqlite_support.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace hx {

namespace {

struct AnnotatedTable {
    const char* table;
    const char* key;
    // Lets Merge follow a race from the old T table into the fresh D table, or the reverse.
    const char* otherSet;   // the same table in the other set, where a race may have moved; or nullptr
};

const AnnotatedTable kAnnotatedTables[] = {
    {schema::kHorseMaster, schema::kRegistrationNumber, nullptr},
    {"T番組データ", schema::kRaceKey, "D番組データ"},
    {"D番組データ", schema::kRaceKey, "T番組データ"},
};

struct Note {
    db::Value check, review, memo;
    bool empty() const { return check.IsNull() && review.IsNull() && memo.IsNull(); }
    // The NULL flags are compared besides the texts, so NULL and an empty string differ whatever
    // text a NULL converts to.
    bool operator==(const Note& other) const
    {
        return check.ToText() == other.check.ToText() && review.ToText() == other.review.ToText() &&
               memo.ToText() == other.memo.ToText() && check.IsNull() == other.check.IsNull() &&
               review.IsNull() == other.review.IsNull() && memo.IsNull() == other.memo.IsNull();
    }
};

using db::QuoteIdentifier;

// The order check, review, memo is relied on by position: Run reads fields 1 to 3 after the key,
// FreshNote fields 0 to 2.
std::string noteColumns()
{
    return QuoteIdentifier(schema::kCheck) + ", " + QuoteIdentifier(schema::kUserReview) + ", " +
           QuoteIdentifier(schema::kUserMemo);
}

// The outer parentheses are needed because Run appends AND conditions, which bind tighter than OR.
std::string hasNote()
{
    return "(" + QuoteIdentifier(schema::kCheck) + " IS NOT NULL OR " + QuoteIdentifier(schema::kUserReview) +
           " IS NOT NULL OR " + QuoteIdentifier(schema::kUserMemo) + " IS NOT NULL)";
}

class Carrier {
public:
    Carrier(db::Connection& db, NoteCounts& counts, std::string& error) : m_db(db), m_counts(counts), m_error(error) {}

    // The keys that hold a note in the fresh file, before anything is merged into it.
    bool CollectFresh(const AnnotatedTable& t)
    {
        const auto keys = Query("SELECT DISTINCT " + QuoteIdentifier(t.key) + " FROM main." + QuoteIdentifier(t.table) +
                                " WHERE " + hasNote());
        if (!keys)
            return false;
        for (int r = 0; r < keys->RecordCount(); ++r)
            m_freshNotes[t.table].insert(keys->Field(r, 0).ToText());
        return true;
    }

    bool Run(const AnnotatedTable& t)
    {
        if (!HasTable("old", t.table))
            return true;
        const std::string key = QuoteIdentifier(t.key);
        // Grouping by key gives one note per horse or race even if the old table repeats a key, so
        // Merge counts each key of a table once.
        const auto oldNotes = Query("SELECT " + key + ", " + noteColumns() + " FROM old." + QuoteIdentifier(t.table) +
                                    " WHERE " + hasNote() + " AND " + key + " IS NOT NULL GROUP BY " + key);
        if (!oldNotes)
            return false;
        for (int r = 0; r < oldNotes->RecordCount(); ++r) {
            const Note old {oldNotes->Field(r, 1), oldNotes->Field(r, 2), oldNotes->Field(r, 3)};
            if (!Merge(t, oldNotes->Field(r, 0).ToText(), old))
                return false;
        }
        return true;
    }

    // The source's notes that met no note of the old database came from the source alone.
    void CountSourceOnly()
    {
        for (const auto& [table, keys] : m_freshNotes)
            for (const std::string& key : keys)
                if (!m_matched[table].count(key))
                    ++m_counts.taken;
    }

private:
    // Settles one old note. Without a row in main the old row is copied, and a row without a note
    // receives the old one; both count as carried. Two notes are compared, and the old one stays
    // (kept) or the source's does (taken).
    bool Merge(const AnnotatedTable& t, const std::string& key, const Note& old)
    {
        const char* table = t.table;
        std::optional<Note> fresh = FreshNote(table, t.key, key);
        // From here on the table is the one where the row was found, so a race that moved from T
        // to D is updated in D.
        if (!fresh && t.otherSet && (fresh = FreshNote(t.otherSet, t.key, key)))
            table = t.otherSet;
        // FreshNote returns nothing both for a missing row and for a failed query; only the error
        // text tells them apart. Without this check a failed read would lead to CopyRow.
        if (!m_error.empty())
            return false;
        if (fresh && !fresh->empty())
            m_matched[table].insert(key);
        if (!fresh) {
            ++m_counts.carried;
            return CopyRow(t.table, t.key, key);
        }
        if (fresh->empty()) {
            ++m_counts.carried;
            return Update(table, t.key, key, old);
        }
        // When the notes differ, the ED items of the memos decide. The old note wins a tie and is
        // written over the source's; the source wins only with a greater item. Identical notes
        // count as kept without a write.
        if (*fresh == old || MemoItem(fresh->memo.ToText(), "ED") <= MemoItem(old.memo.ToText(), "ED")) {
            ++m_counts.kept;
            return *fresh == old || Update(table, t.key, key, old);
        }
        ++m_counts.taken;
        return true;
    }

    std::optional<Note> FreshNote(const std::string& table, const std::string& keyColumn, const std::string& key)
    {
        const auto rs = Query("SELECT " + noteColumns() + " FROM main." + QuoteIdentifier(table) + " WHERE " +
                                  QuoteIdentifier(keyColumn) + " = ? LIMIT 1",
                              {db::Value(key)});
        if (!rs || rs->RecordCount() == 0)
            return std::nullopt;
        return Note {rs->Field(0, 0), rs->Field(0, 1), rs->Field(0, 2)};
    }

    bool Update(const std::string& table, const std::string& keyColumn, const std::string& key, const Note& note)
    {
        return Exec("UPDATE main." + QuoteIdentifier(table) + " SET " + QuoteIdentifier(schema::kCheck) + " = ?, " +
                        QuoteIdentifier(schema::kUserReview) + " = ?, " + QuoteIdentifier(schema::kUserMemo) +
                        " = ? WHERE " + QuoteIdentifier(keyColumn) + " = ?",
                    {note.check, note.review, note.memo, db::Value(key)});
    }

    // The whole row of the old database, for a horse or race the source does not hold: its note
    // would be lost otherwise. Only the columns both files share are copied.
    bool CopyRow(const std::string& table, const std::string& keyColumn, const std::string& key)
    {
        // The join keeps the column names present in both files: with a, b, c in main and b, c, d
        // in old the list is "b, c". The same list serves INSERT and SELECT, so values land in
        // their columns even if the files order them differently.
        const auto shared = Query("SELECT m.name FROM pragma_table_info(?, 'main') AS m JOIN pragma_table_info(?, 'old') AS o "
                                  "ON o.name = m.name ORDER BY m.cid", {db::Value(table), db::Value(table)});
        if (!shared)
            return false;
        std::string columns;
        for (int r = 0; r < shared->RecordCount(); ++r)
            columns += (r ? ", " : "") + QuoteIdentifier(shared->Field(r, 0).ToText());
        return Exec("INSERT INTO main." + QuoteIdentifier(table) + " (" + columns + ") SELECT " + columns +
                        " FROM old." + QuoteIdentifier(table) + " WHERE " + QuoteIdentifier(keyColumn) + " = ?",
                    {db::Value(key)});
    }

    bool HasTable(const std::string& schemaName, const std::string& table)
    {
        const auto rs = Query("SELECT 1 FROM " + schemaName + ".sqlite_master WHERE type = 'table' AND name = ?", {db::Value(table)});
        return rs && rs->RecordCount() > 0;
    }

    // Returns null on failure and leaves the reason in m_error, which Merge relies on.
    std::unique_ptr<db::ResultSet> Query(const std::string& sql, const db::Params& params = {})
    {
        ErrorRecord record;
        auto stmt = db::Statement::Prepare(m_db, sql, &record);
        auto rs = stmt ? stmt->Run(params, &record) : nullptr;
        if (!rs)
            m_error = record.description;
        return rs;
    }

    bool Exec(const std::string& sql, const db::Params& params)
    {
        ErrorRecord record;
        // Tests whether a count came back, not its value, so a statement that changes no row is
        // still a success.
        if (m_db.Execute(sql, params, &record))
            return true;
        m_error = record.description;
        return false;
    }

    db::Connection& m_db;
    NoteCounts& m_counts;
    std::string& m_error;
    std::map<std::string, std::set<std::string>> m_freshNotes;   // table to keys
    // Keyed by the table where the source's note was found, which may be the other set, so that it
    // lines up with m_freshNotes.
    std::map<std::string, std::set<std::string>> m_matched;
};

} // namespace

// The error text must be empty on entry, since Merge takes any text in it for a failed query. The
// counts are not reset on a rollback, so they describe the file only when the result is true.
bool CarryNotes(db::Connection& fresh, const std::string& previousPath, NoteCounts& counts, std::string& error)
{
    ErrorRecord record;
    if (!fresh.Execute("ATTACH ? AS old", {db::Value(previousPath)}, &record)) {
        error = record.description;
        return false;
    }
    bool ok = fresh.Execute("BEGIN", {}, &record).has_value();
    Carrier carrier(fresh, counts, error);
    for (const AnnotatedTable& table : kAnnotatedTables)
        ok = ok && carrier.CollectFresh(table);
    for (const AnnotatedTable& table : kAnnotatedTables)
        ok = ok && carrier.Run(table);
    if (ok)
        carrier.CountSourceOnly();
    ok = ok && fresh.Execute("COMMIT", {}, &record).has_value();
    if (!ok) {
        // Carrier's own message comes first; the record serves when BEGIN or COMMIT failed.
        if (error.empty())
            error = record.description;
        fresh.Execute("ROLLBACK", {}, nullptr);
    }
    // Comes after COMMIT or ROLLBACK because SQLite refuses to detach a database that a
    // transaction is still using.
    fresh.Execute("DETACH old", {}, nullptr);
    return ok;
}

} // namespace hx
