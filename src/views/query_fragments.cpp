/*
 * Produces pieces of SQL text that the view queries join into one statement; nothing here runs a
 * query. Code texts are reached in two ways: by a subquery for each row, which stands on its own,
 * or by left joins that the surrounding query must add after its FROM. Column fragments carry
 * their AS name but no commas, so the caller places the separators.
 */
#include "views/query_fragments.h"

#include "db/schema_names.h"

namespace hx {

namespace sc = schema;

namespace {

// The lookup "(SELECT text FROM table AS alias WHERE alias.code = keyExpr)".
std::string Lookup(const char* table, const char* textColumn, const char* codeColumn, const std::string& keyExpr)
{
    // The alias is visible only inside its own parentheses, so several lookups can stand in one
    // SELECT without clashing.
    const std::string alias = "lk";
    return "(SELECT " + Qualified(alias, textColumn) + " FROM " + table + " AS " + alias + " WHERE " +
           Qualified(alias, codeColumn) + " = " + keyExpr + ")";
}

std::string LeftJoin(const char* codeTable, const std::string& raceCard, const char* cardColumn,
                     const char* codeColumn)
{
    // The code table is joined under its own name without an alias; other columns refer to it by
    // that name, and a second join of the same table in one FROM would be ambiguous.
    return " LEFT JOIN " + std::string(codeTable) + " ON " + Qualified(raceCard, cardColumn) + " = " +
           Qualified(codeTable, codeColumn);
}

} // namespace

std::string Qualified(const std::string& table, const std::string& column)
{
    return table + "." + column;
}

std::string CourseColumn(const std::string& raceKeyExpr)
{
    return Lookup(sc::kCodeCourse, sc::kCourse, sc::kCourseCode, "substr(" + raceKeyExpr + ", 1, 2)") + " AS " +
           sc::kCourse;
}

std::string RaceNumberColumn(const std::string& raceKeyExpr)
{
    return "substr(" + raceKeyExpr + ", 7, 2) AS " + kRaceNumberColumn;
}

std::string StartTimeColumn(const std::string& raceCard)
{
    const std::string start = Qualified(raceCard, sc::kStartTime);
    // Taking the last two characters works with or without a separator: "1540" and "15:40" both
    // give "15:40".
    return "substr(" + start + ", 1, 2) || ':' || substr(" + start + ", -2) AS " + sc::kStartTime;
}

std::string RaceSymbolColumn()
{
    // In SQL, joining text with NULL gives NULL, so without coalesce one missing symbol would
    // blank out all three.
    return "trim(coalesce(" + Qualified(sc::kCodeRaceSymbolA, sc::kSymbolAText) + ", '') || coalesce(" +
           Qualified(sc::kCodeRaceSymbolB, sc::kSymbolBText) + ", '') || coalesce(" +
           Qualified(sc::kCodeRaceSymbolC, sc::kSymbolCText) + ", '')) AS " + kRaceSymbolColumn;
}

std::string ComposedRaceNameColumn(const std::string& raceCard)
{
    const std::string name = "trim(coalesce(" + Qualified(raceCard, sc::kRaceName) + ", ''))";
    // The grade code is compared as text whatever the column stores.
    const std::string grade = "coalesce(CAST(" + Qualified(raceCard, sc::kGrade) + " AS TEXT), '')";
    // Type and condition use lookups rather than the joined tables, so this column also works in a
    // query without RaceCardCodeJoins, such as the payout view.
    const std::string type = Lookup(sc::kCodeRaceType, sc::kRaceType, sc::kRaceTypeCodeCol,
                                    Qualified(raceCard, sc::kRaceTypeCode));
    const std::string condition = Lookup(sc::kCodeRaceCondition, sc::kRaceCondition, sc::kRaceConditionCodeCol,
                                         Qualified(raceCard, sc::kRaceConditionCode));
    // A race named X with grade "2" reads "X G2", and a grade of "A" adds nothing because it sorts
    // after "3". The empty grade needs its own test, since it sorts before "3" and would otherwise
    // leave a bare " G".
    return "CASE WHEN " + name + " = '' THEN coalesce(" + type + ", '') || coalesce(" + condition + ", '') ELSE " +
           name + " || CASE WHEN " + grade + " <> '' AND " + grade + " <= '3' THEN ' G' || " + grade +
           " ELSE '' END END AS " + sc::kRaceName;
}

std::string RaceCardCodeJoins(const std::string& raceCard)
{
    return LeftJoin(sc::kCodeRaceSymbolA, raceCard, sc::kSymbolA, sc::kSymbolACodeCol) +
           LeftJoin(sc::kCodeRaceSymbolB, raceCard, sc::kSymbolB, sc::kSymbolBCodeCol) +
           LeftJoin(sc::kCodeRaceSymbolC, raceCard, sc::kSymbolC, sc::kSymbolCCodeCol) +
           LeftJoin(sc::kCodeGrade, raceCard, sc::kGrade, sc::kGradeCodeCol) +
           LeftJoin(sc::kCodeRaceType, raceCard, sc::kRaceTypeCode, sc::kRaceTypeCodeCol) +
           LeftJoin(sc::kCodeRaceCondition, raceCard, sc::kRaceConditionCode, sc::kRaceConditionCodeCol);
}

} // namespace hx
