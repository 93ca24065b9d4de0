#include "db/schema_repair.h"

#include "db/database_file.h"
#include "db/page_scan.h"
#include "db/row_salvage.h"
#include "db/schema_sql.h"
#include "db/sqlite_support.h"
#include "platform/file_utils.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace hx::db {

namespace {

constexpr int kHeaderSize = 100;
// A b-tree named by the damaged schema outweighs any number of rows matched by their shape alone.
constexpr double kNamedWeight = 1e12;
constexpr std::size_t kTellingColumns = 4;
// What a table's second b-tree costs against a table of its own: less than one row.
constexpr double kSecondTreePenalty = 0.5;

struct Column {
    std::string name, type;
};

// One way the program lays out a table: the payout tables have one per set of optional bet groups.
struct Layout {
    bool exactaTrio = false, trifecta = false;
    std::vector<Column> columns;
};

struct TableLayouts {
    std::string name;
    std::vector<Layout> layouts;
};

std::vector<Column> columnsOf(sqlite3* db, const std::string& table)
{
    std::vector<Column> columns;
    StatementHandle stmt = PrepareOne(db, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid", nullptr);
    if (!stmt)
        return columns;
    sqlite3_bind_text(stmt.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt.get()) == SQLITE_ROW)
        columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)),
                           reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1))});
    return columns;
}

// The program's tables in the order it creates them, each with its layouts.
std::vector<TableLayouts> readProgramLayouts()
{
    std::vector<TableLayouts> tables;
    for (const bool exactaTrio : {false, true}) {
        for (const bool trifecta : {false, true}) {
            sqlite3* raw = nullptr;
            sqlite3_open(":memory:", &raw);
            SqliteHandle db(raw);
            if (!CreateSchema(db.get(), exactaTrio, trifecta, false))
                continue;
            StatementHandle stmt =
                PrepareOne(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid", nullptr);
            std::size_t index = 0;
            while (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW) {
                const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
                if (index == tables.size())
                    tables.push_back({name, {}});
                Layout layout{exactaTrio, trifecta, columnsOf(db.get(), name)};
                auto& known = tables[index].layouts;
                const bool seen = std::any_of(known.begin(), known.end(), [&](const Layout& l) {
                    return l.columns.size() == layout.columns.size();
                });
                if (!seen)
                    known.push_back(std::move(layout));
                ++index;
            }
        }
    }
    return tables;
}

const std::vector<TableLayouts>& programLayouts()
{
    static const std::vector<TableLayouts> layouts = readProgramLayouts();
    return layouts;
}

// Whether the rows of tree could be rows of the layout: the same column count, and in each column
// mostly values of the kind its declared type stores.
bool fits(const TableTree& tree, const Layout& layout)
{
    if (static_cast<std::size_t>(tree.columns) != layout.columns.size())
        return false;
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const ColumnKinds& k = tree.kinds[i];
        const long values = k.integers + k.reals + k.texts + k.blobs;
        const long fitting = layout.columns[i].type == "TEXT" ? k.texts + k.blobs : k.integers + k.reals;
        if (values > 0 && fitting * 5 < values * 4)
            return false;
    }
    return true;
}

const Layout* layoutFor(const TableTree& tree, const TableLayouts& table, bool byCountOnly)
{
    for (const Layout& layout : table.layouts) {
        if (byCountOnly ? static_cast<std::size_t>(tree.columns) == layout.columns.size() : fits(tree, layout))
            return &layout;
    }
    return nullptr;
}

// The tables the damaged schema still names, by root page, as far as the engine reads it when it
// is told to ignore what it cannot parse.
std::map<std::uint32_t, std::string> namedRoots(const std::string& damaged)
{
    std::map<std::uint32_t, std::string> roots;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(damaged.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteHandle db(raw);
    if (!db || sqlite3_exec(db.get(), "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
        return roots;
    StatementHandle stmt =
        PrepareOne(db.get(), "SELECT name, rootpage FROM sqlite_master WHERE type = 'table'", nullptr);
    while (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW) {
        const auto* name = sqlite3_column_text(stmt.get(), 0);
        const sqlite3_int64 root = sqlite3_column_int64(stmt.get(), 1);
        if (name && root > 1)
            roots[static_cast<std::uint32_t>(root)] = reinterpret_cast<const char*>(name);
    }
    return roots;
}

struct Assignment {
    std::size_t table;
    const Layout* layout;
};

// Which table each b-tree holds: the most rows placed, each table taking b-trees whose root pages
// follow those of the tables before it. A table takes a second b-tree (a part of it a damaged
// interior page cut from its root) only where that places more rows than giving the b-tree to a
// table of its own; ties go to the earlier table.
std::map<std::size_t, Assignment> assign(const std::vector<TableTree>& trees, const std::vector<TableLayouts>& tables,
                                         const std::map<std::uint32_t, std::string>& named)
{
    const std::size_t n = trees.size(), m = tables.size();
    auto match = [&](std::size_t i, std::size_t j) -> std::optional<std::pair<double, const Layout*>> {
        const auto found = named.find(trees[i].root);
        if (found != named.end()) {
            if (found->second != tables[j].name)
                return std::nullopt;
            if (const Layout* layout = layoutFor(trees[i], tables[j], true))
                return std::make_pair(kNamedWeight + double(trees[i].cells), layout);
            return std::nullopt;
        }
        if (const Layout* layout = layoutFor(trees[i], tables[j], false))
            return std::make_pair(double(trees[i].cells), layout);
        return std::nullopt;
    };
    enum class Step { Skip, Down, Fresh, Again };
    // best[i][j]: the most weight placing trees [0, i) on tables [0, j]; step: how it was reached.
    std::vector<std::vector<double>> best(n + 1, std::vector<double>(m, 0.0));
    std::vector<std::vector<Step>> step(n + 1, std::vector<Step>(m, Step::Skip));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            double value = best[i][j];
            Step how = Step::Skip;
            if (j > 0 && best[i + 1][j - 1] > value) {
                value = best[i + 1][j - 1];
                how = Step::Down;
            }
            if (const auto hit = match(i, j)) {
                const double before = j > 0 ? best[i][j - 1] : 0.0;
                if (before + hit->first > value) {
                    value = before + hit->first;
                    how = Step::Fresh;
                }
                if (best[i][j] + hit->first - kSecondTreePenalty > value) {
                    value = best[i][j] + hit->first - kSecondTreePenalty;
                    how = Step::Again;
                }
            }
            best[i + 1][j] = value;
            step[i + 1][j] = how;
        }
    }
    std::map<std::size_t, Assignment> placed;
    std::size_t i = n, j = m - 1;
    while (i > 0) {
        switch (step[i][j]) {
        case Step::Down:
            --j;
            continue;
        case Step::Skip:
            --i;
            continue;
        case Step::Fresh:
        case Step::Again:
            placed[i - 1] = {j, match(i - 1, j)->second};
            if (step[i][j] == Step::Fresh && j == 0) {
                i = 0;   // the b-trees before it lie on no table
                continue;
            }
            if (step[i][j] == Step::Fresh)
                --j;
            --i;
            continue;
        }
    }
    return placed;
}

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

// A first page of the file's own page size: a sound header and an empty schema.
std::vector<std::uint8_t> freshFirstPage(const PageScan& scan)
{
    std::vector<std::uint8_t> page(static_cast<std::size_t>(scan.pageSize), 0);
    const char magic[] = "SQLite format 3";
    std::copy(magic, magic + 16, page.begin());
    put16(page, 16, scan.pageSize == 65536 ? 1 : static_cast<std::uint32_t>(scan.pageSize));
    page[18] = page[19] = 1;   // the rollback journal
    page[20] = static_cast<std::uint8_t>(scan.reservedBytes);
    page[21] = 64;
    page[22] = page[23] = 32;
    put32(page, 24, 1);                 // change counter
    put32(page, 28, scan.pageCount);    // pages in the file
    put32(page, 40, 1);                 // schema cookie
    put32(page, 44, 4);                 // schema format
    put32(page, 56, 1);                 // UTF-8
    put32(page, 92, 1);                 // the page count is valid for change 1
    put32(page, 96, static_cast<std::uint32_t>(sqlite3_libversion_number()));
    page[kHeaderSize] = 13;             // an empty table leaf: the schema
    put16(page, kHeaderSize + 5, scan.pageSize == 65536 ? 0 : static_cast<std::uint32_t>(scan.pageSize));
    return page;
}

std::string candidateName(std::uint32_t root)
{
    return "cand_" + std::to_string(root);
}

// A schema entry for the b-tree at root, as a table of these columns.
struct Candidate {
    std::uint32_t root;
    std::vector<Column> columns;
};

std::string createCandidate(const Candidate& candidate)
{
    std::string sql = "CREATE TABLE " + QuoteIdentifier(candidateName(candidate.root)) + " (";
    for (std::size_t i = 0; i < candidate.columns.size(); ++i)
        sql += (i ? ", " : "") + QuoteIdentifier(candidate.columns[i].name) + " " + candidate.columns[i].type;
    return sql + ")";
}

// scratch: a copy of damaged with a first page of its own, a sound header and an empty schema.
bool writeScratch(const std::string& damaged, const std::string& scratch, const PageScan& scan)
{
    RemoveDatabaseFile(scratch);
    std::error_code ec;
    if (!std::filesystem::copy_file(damaged, scratch, ec))
        return false;
    FileDescriptor fd(::open(scratch.c_str(), O_WRONLY | O_CLOEXEC));
    const std::vector<std::uint8_t> first = freshFirstPage(scan);
    return fd.valid() &&
           WriteAllAt(fd.get(), {reinterpret_cast<const char*>(first.data()), first.size()}, 0) && fd.close();
}

// Names each candidate's b-tree as a table in scratch's schema.
bool addCandidates(const std::string& scratch, const std::vector<Candidate>& candidates)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(scratch.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteHandle db(raw);
    if (!db || sqlite3_exec(db.get(), "PRAGMA writable_schema = ON; PRAGMA synchronous = OFF; BEGIN", nullptr,
                            nullptr, nullptr) != SQLITE_OK)
        return false;
    StatementHandle insert = PrepareOne(
        db.get(), "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('table', ?, ?, ?, ?)", nullptr);
    if (!insert)
        return false;
    for (const Candidate& candidate : candidates) {
        const std::string name = candidateName(candidate.root);
        const std::string sql = createCandidate(candidate);
        sqlite3_reset(insert.get());
        sqlite3_bind_text(insert.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert.get(), 3, candidate.root);
        sqlite3_bind_text(insert.get(), 4, sql.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            return false;
    }
    return sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A schema larger than the first page keeps its entries on leaves of their own, which outlive the
// damaged first page: b-trees whose rows have the schema's shape (type, name, table, root page,
// definition) are read as such, for the roots of the tables they name.
void addRootsOfSurvivingSchemaLeaves(const std::string& scratch, const std::vector<TableTree>& trees,
                                     std::map<std::uint32_t, std::string>& named)
{
    std::vector<Candidate> leaves;
    for (const TableTree& tree : trees) {
        if (tree.columns == 5 && tree.kinds[0].texts > 0 && tree.kinds[1].texts > 0 && tree.kinds[3].integers > 0)
            leaves.push_back({tree.root, {{"type", ""}, {"name", ""}, {"tbl_name", ""}, {"rootpage", ""}, {"sql", ""}}});
    }
    if (leaves.empty() || !addCandidates(scratch, leaves))
        return;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(scratch.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteHandle db(raw);
    for (const Candidate& leaf : leaves) {
        StatementHandle stmt = PrepareOne(db.get(),
                                          "SELECT name, rootpage FROM " + QuoteIdentifier(candidateName(leaf.root)) +
                                              " WHERE type = 'table' AND typeof(rootpage) = 'integer'",
                                          nullptr);
        while (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW) {
            const auto* name = sqlite3_column_text(stmt.get(), 0);
            const sqlite3_int64 root = sqlite3_column_int64(stmt.get(), 1);
            if (name && root > 1)
                named.emplace(static_cast<std::uint32_t>(root), reinterpret_cast<const char*>(name));
        }
    }
}

} // namespace

std::optional<std::vector<SavedRows>> RepairFromProgramSchema(const std::string& damaged, const std::string& target,
                                                              const std::string& scratch)
{
    std::error_code ec;
    if (std::filesystem::exists(target, ec))
        return std::nullopt;
    const auto scan = ScanTableTrees(damaged);
    if (!scan || scan->trees.empty())
        return std::nullopt;
    struct ScratchGuard {
        const std::string& path;
        ~ScratchGuard() { RemoveDatabaseFile(path); }
    } scratchGuard{scratch};
    if (!writeScratch(damaged, scratch, *scan))
        return std::nullopt;

    std::map<std::uint32_t, std::string> named = namedRoots(damaged);
    addRootsOfSurvivingSchemaLeaves(scratch, scan->trees, named);
    const std::vector<TableLayouts>& tables = programLayouts();
    const auto placed = assign(scan->trees, tables, named);
    // Rows of two text columns fit every code table; only a b-tree of a wider table tells that the
    // file is an HX.mdb at all.
    const bool telling = std::any_of(placed.begin(), placed.end(), [](const auto& entry) {
        return entry.second.layout->columns.size() >= kTellingColumns;
    });
    std::vector<Candidate> candidates;
    for (const auto& [tree, assignment] : placed)
        candidates.push_back({scan->trees[tree].root, assignment.layout->columns});
    if (!telling || !addCandidates(scratch, candidates))
        return std::nullopt;

    bool exactaTrio = false, trifecta = false;
    for (const auto& [tree, assignment] : placed) {
        exactaTrio = exactaTrio || assignment.layout->exactaTrio;
        trifecta = trifecta || assignment.layout->trifecta;
    }
    std::vector<SavedRows> saved;
    long long total = 0;
    {
        sqlite3* rawScratch = nullptr;
        sqlite3_open_v2(scratch.c_str(), &rawScratch, SQLITE_OPEN_READONLY, nullptr);
        SqliteHandle from(rawScratch);
        sqlite3* rawTarget = nullptr;
        const int rc = sqlite3_open_v2(target.c_str(), &rawTarget,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
        SqliteHandle to(rawTarget);
        if (!from || rc != SQLITE_OK || !CreateSchema(to.get(), exactaTrio, trifecta, false) ||
            sqlite3_exec(to.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            to.reset();
            RemoveDatabaseFile(target);
            return std::nullopt;
        }
        for (std::size_t j = 0; j < tables.size(); ++j) {
            SavedRows rows{tables[j].name, 0};
            for (const auto& [tree, assignment] : placed) {
                if (assignment.table != j)
                    continue;
                std::vector<std::string> names;
                for (const Column& column : assignment.layout->columns)
                    names.push_back(column.name);
                rows.rows += SalvageRows(from.get(), candidateName(scan->trees[tree].root), to.get(), tables[j].name,
                                         names);
            }
            total += rows.rows;
            saved.push_back(rows);
        }
        const bool written = sqlite3_exec(to.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK &&
                             sqlite3_exec(to.get(), SchemaIndexSql().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!written)
            total = 0;
    }
    if (total == 0) {
        RemoveDatabaseFile(target);
        return std::nullopt;
    }
    return saved;
}

} // namespace hx::db
