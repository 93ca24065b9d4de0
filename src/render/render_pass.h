#pragma once
// What a column rule works with during one rendering pass: the grid's cursor cell, the current
// record of the view's result, the pass's RowRecord and lookup connection, and the way a rule
// reports a failure or a text it cannot read as a number.
#include "db/access.h"
#include "platform/error_record.h"
#include "grid/grid_model.h"
#include "grid/row_record.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hx {

// The per-row lookups of the rules, each a prepared statement kept for the pass. The code tables,
// masters and annotations they read do not change during a pass, so each key is looked up once.
enum class Lookup {
    HorseMark,       // C馬記号.馬記号括弧 by 馬記号コード
    Course,          // C場.場 by 場コード
    RaceMemoCurrent, // T番組データ.ユーザメモ by レースキー
    RaceMemoArchive, // D番組データ.ユーザメモ by レースキー
    HorseMemo,       // T馬基本データ.ユーザメモ by 血統登録番号
    JockeyRegion,    // T騎手マスタ.所属地域名 by 騎手コード
    TrainerRegion,   // T調教師マスタ.所属地域名 by 調教師コード
};
inline constexpr std::size_t kLookupCount = 7;

class RenderPass {
public:
    RenderPass(GridModel& grid, db::ResultSet& data, db::Connection& lookupDb, int widthUnit);
    ~RenderPass();
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;

    // Which result field each grid column shows (index = grid column; nothing for inserted columns
    // and columns the result does not name).
    void MapColumns(std::vector<std::optional<int>> fieldOfColumn) { m_fieldOfColumn = std::move(fieldOfColumn); }

    // The cell the next rule works on; the grid cursor is expected to stand on it.
    void Enter(int column, int row, std::string_view key, const std::string& rawHeader)
    {
        m_column = column;
        m_row = row;
        m_key = key;
        m_rawHeader = &rawHeader;
    }
    int column() const { return m_column; }
    int row() const { return m_row; }
    std::string_view key() const { return m_key; }

    // The cursor cell and its column.
    GridModel& grid() { return m_grid; }
    const std::string& Text() const { return m_grid.Cell(m_column, m_row).text; }
    void SetText(const std::string& text) { m_grid.Text(text); }
    void SetText(std::string&& text) { m_grid.Text(std::move(text)); }
    // Width in width units; a product beyond 16 bits fails the pass and gives false (the rule then
    // stops).
    bool Width(int units)
    {
        const long product = static_cast<long>(units) * m_unit;
        if (product > std::numeric_limits<std::int16_t>::max() || product < std::numeric_limits<std::int16_t>::min()) {
            failWidth(units);
            return false;
        }
        m_grid.WidthOfColumn(m_column, static_cast<int>(product));
        return true;
    }
    void Hide() { m_grid.ColumnHidden(true); }

    // The current record of the result.
    const db::Value& FieldValue() const;                      // this column's field (Null if none)
    const db::Value& RowValue(std::string_view name) const;    // the field of that output name (Null if none)
    bool HasField(std::string_view name) const { return fieldIndex(name).has_value(); }
    // The table this column's field was selected from; empty for computed and inserted columns.
    const std::string& SourceTable() const;

    RowRecord& Record() { return m_record; }

    // The text read as a number, a blank text as 0. A non-blank text that is no number gives
    // nothing: the caller leaves the cell's text as it is, and the column is named in the log once
    // per pass.
    std::optional<double> Number(std::string_view text);
    // Number(value.ToText()), without writing the text and reading it back: a number of the result
    // is that number (its text reads back as the same double).
    std::optional<double> NumberOf(const db::Value& value);

    // The text of the value a lookup finds (of its first row), or nullptr when no row matches or
    // the lookup failed (the failure is then set and the pass ends after this rule).
    const std::string* Find(Lookup lookup, std::string_view key);

    // Keeps a text for a later column of the same row (the index columns' hidden value columns).
    void Hold(std::string_view name, std::string text) { m_held[std::string(name)] = std::move(text); }
    std::string Held(std::string_view name) const;

    void Fail(ErrorRecord error);
    const std::optional<ErrorRecord>& failure() const { return m_failure; }

private:
    std::optional<int> fieldIndex(std::string_view name) const;
    [[gnu::noinline, gnu::cold]] void failWidth(int units);
    db::Statement* statement(Lookup lookup);
    void noteUnreadable(std::string_view text);

    GridModel& m_grid;
    db::ResultSet& m_data;
    db::Connection& m_db;
    int m_unit;
    RowRecord m_record;
    std::vector<std::optional<int>> m_fieldOfColumn;
    // The output names the rules asked for, with the address they were last asked by: the rules
    // name them by the program's constants, so the address finds the entry with one comparison.
    struct NamedField {
        const char* askedAt;
        std::string name;
        std::optional<int> index;
    };
    mutable std::vector<NamedField> m_fieldIndex;
    std::array<std::unique_ptr<db::Statement>, kLookupCount> m_statements;
    // The texts found, by lookup and key, for the rest of the pass (none: no row matches). The
    // RowRecord is not given the found rows' fields: no rule reads a looked-up field back from it.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::array<std::unordered_map<std::string, std::optional<std::string>, KeyHash, std::equal_to<>>, kLookupCount>
        m_found;
    std::map<std::string, std::string, std::less<>> m_held;
    std::set<int> m_reportedColumns;
    std::optional<ErrorRecord> m_failure;

    int m_column = 0;
    int m_row = 0;
    std::string_view m_key;
    const std::string* m_rawHeader = nullptr;
};

} // namespace hx
