/*
 * Assembles a subject's history in stages: the key gives the kind, the kind and the hand-off give
 * the identifier, the queries fill the tables through OwnViewBuilder, and the master row gives the
 * final caption. BuildHistoryView asks the builder after each stage whether it failed and, if so,
 * returns the view as it stands. That check must precede the search for rows, or a failed read
 * would be reported as missing data.
 */
#include "views/history_view.h"

#include "db/schema_names.h"
#include "platform/day.h"

namespace hx {

namespace sc = schema;

namespace {

constexpr const char* kProcedure = "HistoryView";
constexpr const char* kNoRuns = "出走歴がありません";
constexpr const char* kNoMaster = "マスタにありません";

std::string DayRunsNothing(const std::optional<Day>& day)
{
    if (!day)
        return "日付が選ばれていません";
    return day->slashed() + " の出走はありません";
}

// The text of the first row's cell under header of a table, "" when there is none.
std::string FirstText(const OwnView& view, const char* table, const char* header)
{
    const ViewTable* found = view.Table(table);
    if (!found || found->grid.RowCount() < 1)
        return {};
    // Row 0 of the grid holds the headers and columns count from 1, so row 1 is the first row of
    // data.
    for (int column = 1; column <= found->grid.ColumnCount(); ++column) {
        if (found->grid.ReadCell(column, 0) == header)
            return found->grid.ReadCell(column, 1);
    }
    return {};
}

void AddHorseTables(OwnViewBuilder& builder, const std::string& value)
{
    // The && chain is used for control: once AddTable returns false, the remaining queries are not
    // run.
    builder.AddTable(SubjectWord(HistorySubjectKind::Horse), HorseMasterQuery(value), kNoMaster) &&
        builder.AddTable(kHistorySummaryTable, SummaryQuery(HistorySubjectKind::Horse, value), kNoRuns) &&
        builder.AddTable(kHistoryRunsTable, HorseRunsQuery(value), kNoRuns);
}

void AddOtherTables(OwnViewBuilder& builder, HistorySubjectKind kind, const std::string& value,
                    const std::optional<Day>& day)
{
    // Kinds without a master query pass straight on to the summary by year.
    if (auto master = PersonMasterQuery(kind, value); master && !builder.AddTable(SubjectWord(kind), *master, kNoMaster))
        return;
    if (!builder.AddTable(kHistoryYearsTable, SummaryQuery(kind, value), kNoRuns))
        return;
    // Without a day there is no table set to probe, so the table is added empty with the reason as
    // its text.
    if (!day) {
        builder.AddEmptyTable(kHistoryDayTable, DayRunsNothing(day));
        return;
    }
    const auto td = ProbeTableSet(builder.db(), *day);
    if (!td) {
        builder.Fail(builder.db()->LastError(), true);
        return;
    }
    // The optional can be dereferenced unchecked because DayRunsQuery is empty for a horse alone,
    // and BuildHistoryView sends horses to AddHorseTables.
    builder.AddTable(kHistoryDayTable, *DayRunsQuery(kind, value, *td, day->digits()), DayRunsNothing(day));
}

// The subject's identifier. A view without the jockey's or trainer's code column hands over the
// name alone: the master finds the code when the name is one person's.
std::string ValueOf(OwnViewBuilder& builder, HistorySubjectKind kind, const HistorySubject& subject)
{
    // The master is asked only when the value is blank and the name is not: a value of two spaces
    // with a name leads to the lookup, while any non-blank value is returned untouched.
    if (subject.value.find_first_not_of(' ') != std::string::npos || subject.name.find_first_not_of(' ') == std::string::npos)
        return subject.value;
    const auto query = PersonCodeQuery(kind, subject.name);
    if (!query)
        return subject.value;
    auto rows = builder.Read(*query);
    // A failed read, an unknown name and a shared name all return the blank value, which
    // BuildHistoryView turns into NoData unless the builder has failed.
    return rows && rows->RecordCount() == 1 ? rows->Field(0, 0).ToText() : subject.value;
}

// The subject's name as the view shows it: the master's, else the hand-off's, else its value.
std::string NameOf(const OwnView& view, HistorySubjectKind kind, const HistorySubject& subject)
{
    // The other kinds have no master table in the view, so their name stays empty here and comes
    // from the hand-off.
    std::string name;
    if (kind == HistorySubjectKind::Horse)
        name = FirstText(view, SubjectWord(kind), sc::kHorseName);
    else if (kind == HistorySubjectKind::Jockey)
        name = FirstText(view, SubjectWord(kind), sc::kJockeyName);
    else if (kind == HistorySubjectKind::Trainer)
        name = FirstText(view, SubjectWord(kind), sc::kTrainerName);
    if (name.find_first_not_of(' ') == std::string::npos)
        name = subject.name;
    if (name.find_first_not_of(' ') == std::string::npos)
        name = subject.value;
    return name;
}

} // namespace

OwnView BuildHistoryView(const HistorySubject& subject, const std::optional<Day>& day, const ViewContext& context)
{
    OwnView view;
    const auto kind = SubjectKindOf(subject.key);
    const std::string shownName = subject.name.empty() ? subject.value : subject.name;
    // Set before anything can fail, so that a view returned early still has a caption; an unknown
    // key stands in for the word.
    view.caption = (kind ? std::string(SubjectWord(*kind)) : subject.key) + " - " + shownName;
    view.strTD = day ? day->digits() : std::string();
    const std::string what = subject.key + "：" + subject.value;
    auto noData = [&] {
        view.status = OwnViewStatus::NoData;
        view.nodata = NoSuchDataText(what);
        // Tables already added are dropped, so a NoData view never carries empty grids.
        view.tables.clear();
        return view;
    };
    if (!kind)
        return noData();
    // The builder works on view itself, which is why the tables can be read from view afterwards.
    OwnViewBuilder builder(view, context, kProcedure);
    if (builder.failed())
        return view;
    const std::string value = ValueOf(builder, *kind, subject);
    if (builder.failed())
        return view;
    if (value.find_first_not_of(' ') == std::string::npos)
        return noData();
    if (*kind == HistorySubjectKind::Horse)
        AddHorseTables(builder, value);
    else
        AddOtherTables(builder, *kind, value, day);
    if (builder.failed())
        return view;

    // One table with rows is enough: a jockey with a master row but no runs still gets a view.
    bool anyRows = false;
    for (const ViewTable& table : view.tables)
        anyRows = anyRows || table.grid.RowCount() > 0;
    if (!anyRows)
        return noData();
    view.caption = std::string(SubjectWord(*kind)) + " - " + NameOf(view, *kind, subject);
    return view;
}

} // namespace hx
