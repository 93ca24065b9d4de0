/*
 * Loads and saves the tag, review and memo of one horse or race, and builds the race heading and
 * the date text used around them. The kind in the target picks the table, the key column and the
 * procedure name for the log, and small helpers turn that choice into SQL. Reading collects the
 * used tags before it looks for the record; saving runs a single UPDATE that is retried while the
 * database is locked. Reading and saving each open their own connection, and an error that calls
 * for a repair goes back to the caller unlogged.
 */
#include "annotations/annotation_store.h"

#include "db/access.h"
#include "db/error_mapping.h"
#include "db/schema_names.h"
#include "platform/application.h"
#include "platform/ascii_text.h"
#include "platform/local_time.h"
#include "platform/log_service.h"
#include "platform/utf8.h"
#include "platform/day.h"

#include <cctype>
#include <chrono>
#include <ctime>

namespace hx {

namespace sc = schema;

namespace {

// The number for failures this code words itself: a database that did not open for saving, and a
// found row that could not be copied.
constexpr long kErrNoDatabase = 91;
constexpr int kLockRetryWaitMs = 50;

const char* OpeningProcedure(AnnotationKind kind)
{
    return kind == AnnotationKind::Horse ? kOpenHorseProcedure : kOpenRaceProcedure;
}

// The table that holds the annotated record: the horse master, or the race card of the set.
std::string AnnotationTable(const AnnotationTarget& target)
{
    return target.kind == AnnotationKind::Horse ? std::string(sc::kHorseMaster)
                                                : sc::DayTable(target.strTD, sc::kRaceCard);
}

// The same name serves as SQL column and as field of a grid row, so the key that AnnotationKeyOf
// takes from the grid can be bound unchanged in the WHERE clause.
std::string KeyColumn(AnnotationKind kind)
{
    return kind == AnnotationKind::Horse ? sc::kRegistrationNumber : sc::kRaceKey;
}

// The non-empty tags of one table, grouped.
std::string UsedTagsOf(const std::string& table)
{
    const std::string check = sc::kCheck;
    return "SELECT " + check + " FROM " + table + " GROUP BY " + check + " HAVING " + check + " <> '' AND " +
           check + " IS NOT NULL";
}

std::string UsedTagsQuery(AnnotationKind kind)
{
    // Added once, after the last SELECT: in a UNION the ORDER BY applies to the combined result,
    // so it cannot be part of UsedTagsOf.
    const std::string order = std::string(" ORDER BY ") + sc::kCheck;
    if (kind == AnnotationKind::Horse)
        return UsedTagsOf(sc::kHorseMaster) + order;
    // Both sets: a tag used only on archive races is offered too; UNION lists a tag once.
    return UsedTagsOf(sc::DayTable(sc::kCurrentSet, sc::kRaceCard)) + " UNION " +
           UsedTagsOf(sc::DayTable(sc::kArchiveSet, sc::kRaceCard)) + order;
}

std::string RecordQuery(const AnnotationTarget& target)
{
    std::string columns;
    if (target.kind == AnnotationKind::Horse)
        columns = std::string(sc::kHorseName) + ", ";
    else
        columns = std::string(sc::kDate) + ", ";
    // ReadAnnotationForm fetches these columns by name, so the two must change together.
    columns += std::string(sc::kCheck) + ", " + sc::kUserReview + ", " + sc::kUserMemo;
    return "SELECT " + columns + " FROM " + AnnotationTable(target) + " WHERE " + KeyColumn(target.kind) + " = ?";
}

// An emptied field is stored as NULL, not as an empty string. CarryNotes takes any non-NULL field
// for a note, so empty strings would make a cleared annotation count as one.
db::Value TextOrNull(std::string_view text)
{
    return text.empty() ? db::Value() : db::Value(std::string(text));
}

// The update waits for a sibling's lock by itself; a lock error that still comes back early (the
// engine answers at once when two writers would wait on each other) is retried until the lock
// budget is spent. Any other error ends the save at once.
std::optional<int> ExecuteWithinLockBudget(db::Connection& db, const std::string& sql, const db::Params& params,
                                           ErrorRecord& error)
{
    // The deadline is fixed before the first attempt and checked only after a failure, so at least
    // one attempt is made. With a budget of 200 ms and attempts that fail at once, they run at
    // about 0, 50, 100, 150 and 200 ms, and the last one gives up. An attempt that itself waited
    // out the budget is not repeated.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(db::LockWaitMs());
    for (;;) {
        // The returned count tells success, even when it is 0. After a retry the error record may
        // still hold the earlier lock error, so callers must not judge by it.
        if (std::optional<int> changed = db.Execute(sql, params, &error))
            return changed;
        if (error.number != db::kErrLocked || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        application().Sleep(kLockRetryWaitMs);
    }
}

} // namespace

std::string AnnotationKeyOf(AnnotationKind kind, const RowRecord& gridRow)
{
    return gridRow.Get(KeyColumn(kind));
}

AnnotationRead ReadAnnotationForm(const std::string& mdbPath, const AnnotationTarget& target, Colour lastFore,
                                  Colour lastBack)
{
    const char* procedure = OpeningProcedure(target.kind);
    AnnotationRead read;
    // Sets the outcome itself because a failure after the tags were read finds it already at
    // NoRecord. The result is returned as a copy, with whatever the form holds by then.
    auto fail = [&](ErrorRecord error) {
        if (!db::NeedsRepair(error))
            logService().WriteLog(error, procedure, false, false);
        read.outcome = ReadOutcome::Failed;
        read.error = std::move(error);
        return read;
    };
    bool ok = false;
    ErrorRecord openError;
    auto db = db::DBOpn(mdbPath, ok, openError);
    if (!ok || !db)
        return fail(openError);

    AnnotationForm& form = read.form;
    form.target = target;
    auto tags = db::TBOpn(db.get(), UsedTagsQuery(target.kind), {}, ok);
    if (!ok || !tags)
        return fail(db->LastError());
    for (const auto& row : tags->Rows())
        form.usedTags.push_back(row.at(0).ToText());

    // Holds for both early returns below; only a fully copied record changes it to Read. The used
    // tags stay filled in either case.
    read.outcome = ReadOutcome::NoRecord;
    if (target.kind == AnnotationKind::Race && target.key.empty())
        return read;
    auto found = db::TBOpn(db.get(), RecordQuery(target), {db::Value(target.key)}, ok);
    if (!ok || !found)
        return fail(db->LastError());
    if (found->RecordCount() == 0)
        return read;
    RowRecord record;
    if (!db::TBTak(record, found.get()))
        return fail({kErrNoDatabase, "the annotation could not be copied"});
    form.horseName = record.Get(sc::kHorseName);
    if (target.kind == AnnotationKind::Race)
        form.raceDay = record.Get(sc::kDate);
    form.tag = record.Get(sc::kCheck);
    form.review = record.Get(sc::kUserReview);
    // Kept whole because the look is read from the items that StripMemoItems takes out of the
    // dialog's text.
    const std::string storedMemo = record.Get(sc::kUserMemo);
    form.memo = StripMemoItems(storedMemo);
    form.look = ReadAnnotationLook(form.tag, storedMemo, lastFore, lastBack);
    read.outcome = ReadOutcome::Read;
    return read;
}

std::string RaceNoteHeading(const std::string& raceDay, const RowRecord& gridRow)
{
    std::string heading;
    auto add = [&heading](const std::string& part) {
        // Empty parts and parts made only of spaces are dropped, so no double separator appears;
        // other parts are added untrimmed.
        if (part.find_first_not_of(' ') == std::string::npos)
            return;
        if (!heading.empty())
            heading += ' ';
        heading += part;
    };
    if (!raceDay.empty())
        add(ToSlashed(raceDay));
    add(gridRow.Get(sc::kCourse));
    const std::string key = gridRow.Get(sc::kRaceKey);
    // Indexes 6 and 7 are the seventh and eighth characters: "05" there gives "5R" and "11" gives
    // "11R". The digit checks keep stoi from throwing on other text, and a key shorter than eight
    // characters gives no number.
    if (key.size() >= 8 && std::isdigit(static_cast<unsigned char>(key[6])) && std::isdigit(static_cast<unsigned char>(key[7])))
        add(std::to_string(std::stoi(key.substr(6, 2))) + "R");
    add(gridRow.Get(sc::kRaceName));
    return heading;
}

SaveResult SaveAnnotation(const std::string& mdbPath, const AnnotationTarget& target,
                          const AnnotationInput& input, const std::string& today)
{
    // Counts characters, not bytes, so four kana pass although they take twelve bytes in UTF-8.
    // Checked before the database is opened.
    if (utf8CharacterCount(input.tag) > static_cast<std::size_t>(kTagMaxCharacters))
        return {SaveOutcome::TagTooLong, 0, {}};
    bool ok = false;
    ErrorRecord openError;
    auto db = db::DBOpn(mdbPath, ok, openError);
    if (!ok || !db) {
        // An error that calls for a repair keeps its own number, so the caller can still recognise
        // it with NeedsRepair; any other is replaced by one that names the path.
        const ErrorRecord error = db::NeedsRepair(openError)
                                      ? openError
                                      : ErrorRecord{kErrNoDatabase, "the database could not be opened: " + mdbPath};
        if (!db::NeedsRepair(error))
            logService().WriteLog(error, kSaveProcedure, false, false);
        return {SaveOutcome::Failed, 0, error};
    }
    const std::string sql = "UPDATE " + AnnotationTable(target) + " SET " + sc::kCheck + " = ?, " +
                            sc::kUserReview + " = ?, " + sc::kUserMemo + " = ? WHERE " + KeyColumn(target.kind) +
                            " = ?";
    const std::string memo = ComposeMemo(input.fore, input.back, input.addedDateLabel, input.memo, today);
    // The order must match the question marks in the statement: tag, review, memo, then the key.
    const db::Params params{TextOrNull(TrimSpaces(input.tag)), TextOrNull(TrimSpaces(input.review)),
                            TextOrNull(memo), db::Value(target.key)};
    ErrorRecord error;
    const std::optional<int> changed = ExecuteWithinLockBudget(*db, sql, params, error);
    if (!changed) {
        if (!db::NeedsRepair(error))
            logService().WriteLog(error, kSaveProcedure, false, false);
        return {SaveOutcome::Failed, 0, error};
    }
    return {SaveOutcome::Saved, *changed, {}};
}

std::string TodayDigits()
{
    return LocalTimeText("%Y%m%d");
}

} // namespace hx
