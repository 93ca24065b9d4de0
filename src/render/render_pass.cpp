/*
 * Serves the column rules while they render a row: it reads the current cell's field or another
 * field by name, turns values into numbers, looks codes up in the database and hands back held
 * texts. Field access goes through a map from grid column to result field, so a column may have no
 * field of its own. Lookups keep one prepared statement per kind and remember each answer by key,
 * so repeated codes cost no further query. Database and width errors go to Fail, which keeps the
 * first one, while unreadable numbers are only logged.
 */
#include "render/render_pass.h"

#include "db/schema_names.h"
#include "platform/log_service.h"
#include "render/numeric_text.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace hx {

namespace {

// The family's error numbers for the two faults a rule can run into.
constexpr long kErrOverflow = 6;
constexpr long kErrTypeMismatch = 13;

struct LookupQuery {
    const char* table;
    const char* column;   // the column shown
    const char* key;      // the key column
};

LookupQuery QueryOf(Lookup lookup)
{
    using namespace schema;
    // LookupQuery holds bare pointers, so the built table names are static to stay alive after the
    // return.
    static const std::string raceCardCurrent = DayTable(kCurrentSet, kRaceCard);
    static const std::string raceCardArchive = DayTable(kArchiveSet, kRaceCard);
    switch (lookup) {
    case Lookup::HorseMark: return {kCodeHorseSymbol, kHorseSymbolBracket, kHorseSymbolCode};
    case Lookup::Course: return {kCodeCourse, kCourse, kCourseCode};
    case Lookup::RaceMemoCurrent: return {raceCardCurrent.c_str(), kUserMemo, kRaceKey};
    case Lookup::RaceMemoArchive: return {raceCardArchive.c_str(), kUserMemo, kRaceKey};
    case Lookup::HorseMemo: return {kHorseMaster, kUserMemo, kRegistrationNumber};
    case Lookup::JockeyRegion: return {kJockeyMaster, kAffiliationArea, kJockeyCode};
    case Lookup::TrainerRegion: return {kTrainerMaster, kAffiliationArea, kTrainerCode};
    }
    // Reached only by a value that no case names; it falls back to the course query.
    return {kCodeCourse, kCourse, kCourseCode};
}

std::string SelectOf(const LookupQuery& query)
{
    // Only the fixed names from QueryOf are joined into the text; the key is bound to the "?" on
    // each run.
    return std::string("SELECT ") + query.column + " FROM " + query.table + " WHERE " + query.key + " = ?";
}

} // namespace

RenderPass::RenderPass(GridModel& grid, db::ResultSet& data, db::Connection& lookupDb, int widthUnit)
    : m_grid(grid), m_data(data), m_db(lookupDb), m_unit(widthUnit)
{
}

RenderPass::~RenderPass() = default;

// Out of Width's way: nearly every cell sets a width, and none overflows.
void RenderPass::failWidth(int units)
{
    Fail({kErrOverflow, "Overflow: column width " + std::to_string(units) + " x " + std::to_string(m_unit)});
}

const db::Value& RenderPass::FieldValue() const
{
    // The result is a reference, so the null value must outlive the call. It stands for a column
    // outside the map or one without a field.
    static const db::Value null;
    if (m_column < 0 || m_column >= static_cast<int>(m_fieldOfColumn.size()) || !m_fieldOfColumn[m_column])
        return null;
    return m_data.Field(*m_fieldOfColumn[m_column]);
}

const db::Value& RenderPass::RowValue(std::string_view name) const
{
    static const db::Value null;
    std::optional<int> index = fieldIndex(name);
    return index ? m_data.Field(*index) : null;
}

const std::string& RenderPass::SourceTable() const
{
    static const std::string none;
    if (m_column < 0 || m_column >= static_cast<int>(m_fieldOfColumn.size()) || !m_fieldOfColumn[m_column])
        return none;
    return m_data.Column(*m_fieldOfColumn[m_column]).sourceTable;
}

std::optional<int> RenderPass::fieldIndex(std::string_view name) const
{
    // The rules ask for a handful of names, row after row, each by one of the program's constants.
    for (const NamedField& known : m_fieldIndex) {
        // The address is compared first because it settles most entries without touching the text;
        // the text must still match, since a view of another length can start at the same address.
        if (known.askedAt == name.data() && known.name == name)
            return known.index;
    }
    // The same name asked from another address: the entry takes over the new address, so the next
    // call finds it in the first loop.
    for (NamedField& known : m_fieldIndex) {
        if (known.name == name) {
            known.askedAt = name.data();
            return known.index;
        }
    }
    // A name the result lacks is stored too, without an index, so it is searched for only once.
    const std::optional<int> index = m_data.FieldIndex(std::string(name));
    m_fieldIndex.push_back({name.data(), std::string(name), index});
    return index;
}

std::optional<double> RenderPass::Number(std::string_view text)
{
    std::optional<double> number = ReadNumberBlankZero(text);
    if (!number)
        noteUnreadable(text);
    return number;
}

std::optional<double> RenderPass::NumberOf(const db::Value& value)
{
    switch (value.Kind()) {
    case db::ValueKind::Null:
        // Null counts as 0, just as a blank text does in Number.
        return 0.0;
    case db::ValueKind::Integer:
        return static_cast<double>(value.AsInteger());
    case db::ValueKind::Real:
        // An infinity or NaN leaves the switch and goes through Number as text, which accepts only
        // a sign, digits and one point.
        if (std::isfinite(value.AsReal()))
            return value.AsReal();
        break;
    case db::ValueKind::Text:
        return Number(value.AsTextRaw());
    }
    return Number(value.ToText());
}

void RenderPass::noteUnreadable(std::string_view text)
{
    // The data of a column is alike from row to row: one record per column tells enough.
    if (!m_reportedColumns.insert(m_column).second)
        return;
    const std::string header = m_rawHeader ? *m_rawHeader : std::string();
    logService().WriteLog({kErrTypeMismatch, "Type mismatch: column " + header + " holds \"" + std::string(text) +
                                                 "\", which is not a number; shown as it is"},
                          "ViewSpreadData[" + header + "]", false, false);
}

db::Statement* RenderPass::statement(Lookup lookup)
{
    std::unique_ptr<db::Statement>& kept = m_statements[static_cast<std::size_t>(lookup)];
    if (kept)
        return kept.get();
    ErrorRecord error;
    kept = db::Statement::Prepare(m_db, SelectOf(QueryOf(lookup)), &error);
    // A failed preparation leaves the slot empty, so the next call for this lookup tries again.
    if (!kept)
        Fail(error);
    return kept.get();
}

const std::string* RenderPass::Find(Lookup lookup, std::string_view key)
{
    auto& found = m_found[static_cast<std::size_t>(lookup)];
    auto it = found.find(key);
    if (it == found.end()) {
        db::Statement* stmt = statement(lookup);
        if (!stmt)
            return nullptr;
        ErrorRecord error;
        std::optional<db::Value> first;
        // False means the query failed, which is recorded and not remembered; a key without a row
        // succeeds and leaves first empty.
        if (!stmt->RunFirstValue({db::Value(std::string(key))}, first, &error)) {
            Fail(error);
            return nullptr;
        }
        // A key without a row is remembered as nullopt, so it is not queried again.
        it = found.emplace(std::string(key), first ? std::optional<std::string>(first->ToText()) : std::nullopt).first;
    }
    // Points into the remembered entry instead of copying it. The caller gets nullptr both for a
    // missing row and for a failed lookup.
    return it->second ? &*it->second : nullptr;
}

std::string RenderPass::Held(std::string_view name) const
{
    // A name never held gives the same empty text as one held empty.
    auto it = m_held.find(name);
    return it == m_held.end() ? std::string() : it->second;
}

void RenderPass::Fail(ErrorRecord error)
{
    // Later errors are dropped, so the one reported is the first that occurred.
    if (!m_failure)
        m_failure = std::move(error);
}

} // namespace hx
