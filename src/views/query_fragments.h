#pragma once
// The query fragments the views share. Each takes the name (or alias) of the table whose columns it
// reads; those names come from the program's fixed table names, never from outside input.
#include "render/view_column_names.h"

#include <string>

namespace hx {

// Output names of the computed columns.
inline constexpr const char* kRaceNumberColumn = view_columns::kRaceNumber;
inline constexpr const char* kRaceSymbolColumn = view_columns::kRaceSymbol;

// "<table>.<column>"
std::string Qualified(const std::string& table, const std::string& column);

// Course column 場: the course name of C場 whose code is characters 1-2 of the race key expression
// (a per-row lookup; NULL when the code has no row).
std::string CourseColumn(const std::string& raceKeyExpr);

// Race-number column R: characters 7-8 of the race key expression.
std::string RaceNumberColumn(const std::string& raceKeyExpr);

// Start time 発走時間 of the race card (alias raceCard) as hh:mm: its first two characters, ":", its
// last two.
std::string StartTimeColumn(const std::string& raceCard);

// Race symbol 競走記号: the A, B and C symbol texts in that order (a missing one counts as empty),
// trimmed of outer spaces. Reads the symbol code tables joined by RaceCardCodeJoins.
std::string RaceSymbolColumn();

// Composed race name レース名: the trimmed race name, followed by " G" and the grade code when the
// grade is neither empty nor greater than "3" as text; when the trimmed name is empty, the race
// type text followed by the race condition text (per-row lookups).
std::string ComposedRaceNameColumn(const std::string& raceCard);

// The race card left-joined with its six code tables, in the order symbol A, B, C, grade, type,
// condition: the text that follows "FROM <race card> AS <raceCard>".
std::string RaceCardCodeJoins(const std::string& raceCard);

} // namespace hx
