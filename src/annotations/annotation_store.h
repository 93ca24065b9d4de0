#pragma once
// Reading and saving the user's annotation of a horse (T馬基本データ, key 血統登録番号) or of a race
// (the race card of the day's table set, key レースキー): the tag (チェック), the review (ユーザ短評)
// and the memo (ユーザメモ, with the tag's colours and save dates as items at its head).
#include "db/memo_items.h"
#include "platform/error_record.h"
#include "grid/grid_model.h"
#include "grid/row_record.h"

#include <optional>
#include <string>
#include <vector>

namespace hx {

enum class AnnotationKind { Horse, Race };

// The record an annotation belongs to.
struct AnnotationTarget {
    AnnotationKind kind = AnnotationKind::Horse;
    std::string key;            // 血統登録番号 of a horse, レースキー of a race
    std::string strTD = "T";    // races: the table set that holds the race ("T" or "D")
};

// What an annotation dialog shows when it opens.
struct AnnotationForm {
    AnnotationTarget target;
    std::string horseName;                // horses only
    std::string raceDay;                  // races only: the race card's 年月日, yyyymmdd
    std::vector<std::string> usedTags;    // the tags already in use, once each, sorted
    std::string tag;                      // as stored
    std::string review;                   // as stored
    std::string memo;                     // the memo without its items
    AnnotationLook look;                  // tag colours and date labels
};

// The procedure names the opening reports its failures under.
inline constexpr const char* kOpenHorseProcedure = "mnuCheckUma_Click";
inline constexpr const char* kOpenRaceProcedure = "mnuEditCheck_Click";
inline constexpr const char* kSaveProcedure = "tlbMain_ButtonClick";

// The message of a tag longer than the limit (the trailing space is the message's own).
inline constexpr const char* kTagTooLongMessage = "一言コメントは４文字以下にして下さい ";
inline constexpr int kTagMaxCharacters = 4;
inline constexpr int kReviewMaxCharacters = 40;

// The dialogs' captions.
inline constexpr const char* kHorseCaptionSuffix = "【注目馬】データ入力";   // after 馬名 + " - "
inline constexpr const char* kRaceCaption = "【注目レース】データ入力";

// The key of the annotated record in a grid row read by GridHighlighter::ReadRow.
std::string AnnotationKeyOf(AnnotationKind kind, const RowRecord& gridRow);

// The race a race annotation is for, as its dialog heads it: the day, the course, the race number
// and the race name, e.g. "2026/12/20 中山 11R 紫苑カップ". raceDay is yyyymmdd; the course and the
// name come from the grid row (場, レース名), the number from its race key (characters 7 and 8).
// A part the row does not hold is left out.
std::string RaceNoteHeading(const std::string& raceDay, const RowRecord& gridRow);

enum class ReadOutcome {
    Read,       // form holds what the dialog shows
    NoRecord,   // no such horse or race (also an empty race key): the dialog does not open, silently
    Failed,     // the database could not be read: error says why
};

struct AnnotationRead {
    ReadOutcome outcome = ReadOutcome::Failed;
    AnnotationForm form;
    // When Failed: the cause, logged under the kind's opening procedure unless it calls for the
    // repair of the database (db::NeedsRepair), which the program runs.
    ErrorRecord error;
};

// Opens the database at mdbPath and reads what the dialog shows: the used tags, the stored texts
// and, by the memo items, the colours and dates (lastFore and lastBack are the dialog's colours
// for a record without a tag).
AnnotationRead ReadAnnotationForm(const std::string& mdbPath, const AnnotationTarget& target, Colour lastFore,
                                  Colour lastBack);

// What the user leaves in the dialog when saving.
struct AnnotationInput {
    std::string tag;              // the tag box's text, untrimmed
    std::string review;
    std::string memo;             // the memo box's text (without items)
    Colour fore = kWhite;         // the tag box's colours
    Colour back = kRed;
    std::string addedDateLabel;   // the added-date label ("yyyy/mm/dd" or "")
};

enum class SaveOutcome {
    TagTooLong,   // refused: the user is told kTagTooLongMessage; nothing written
    Saved,        // the update ran (possibly changing no row)
    Failed,       // reported under tlbMain_ButtonClick; nothing written
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    int changedRows = 0;
    // When Failed: why (what was logged, unless it calls for the repair of the database).
    ErrorRecord error;
};

// Saves with one update, every value a bound parameter: the trimmed tag and review (NULL when
// empty) and the memo composed from the input's colours, added date, today (yyyymmdd) and trimmed
// memo text. A tag of more than four characters (counted before trimming) is refused and nothing
// is written. changedRows tells the caller whether a row changed.
SaveResult SaveAnnotation(const std::string& mdbPath, const AnnotationTarget& target,
                          const AnnotationInput& input, const std::string& today);

// Today's date as yyyymmdd (local time).
std::string TodayDigits();

} // namespace hx
