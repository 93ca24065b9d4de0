// Renders a 20,000-row, 30-column result headlessly: cells per second of the rendering pass, with
// its per-row lookups against a real database file, and the floor under it: the same cells' final
// texts written into a grid of the same size without any rule.
//   render_bench [Google Benchmark options]
//   render_bench --paired ROUNDS   the pass and the floor in turn, a pair a round (after one warm-up
//                                  round): "cells N", then "PASS_MS FLOOR_MS" a round
#include "app/program_state.h"
#include "db/access.h"
#include "db/schema_sql.h"
#include "grid/grid_model.h"
#include "render/grid_binding.h"
#include "render/view_spread_data.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRows = 20000;

// Points the global program paths at a temporary folder, opens a database there and fills the
// lookup tables. The process id keeps parallel runs apart, but two objects alive in one process
// would share one folder, so each user holds a single one for its whole run.
struct BenchFolder {
    BenchFolder()
    {
        path = std::filesystem::temp_directory_path() / ("hx_render_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        hx::program().strAppPath = path.string() + "/";
        hx::program().strMdbPath = (path / "HX.mdb").string();
        bool ok = false;
        db = hx::db::DBOpn(hx::program().strMdbPath, ok);
        hx::db::CreateSchema(db->handle(), true);
        db->Execute("INSERT INTO C場 (場コード, 場) VALUES ('05', '東京'), ('06', '中山'), ('09', '阪神')", {});
        db->Execute("INSERT INTO C馬記号 (馬記号コード, 馬記号括弧) VALUES ('01', '(外)'), ('02', '[地]')", {});
        db->Execute("INSERT INTO T騎手マスタ (騎手コード, 所属地域名) VALUES ('J3', '大井')", {});
        // One transaction holds the 2,000 inserts, so that the database does not commit each by
        // itself.
        db->Execute("BEGIN", {});
        // The step of 10 matches `tagged` in MakeResult: the rows with a memo of their own are
        // those whose key has a record here.
        for (int i = 0; i < kRows; i += 10)
            db->Execute("INSERT INTO T番組データ (レースキー, ユーザメモ) VALUES (?, ?)",
                        {RaceKey(i), "%FC{16711680}%BC{65535}%AD{20240101}%ED{20240102}メモ"});
        db->Execute("COMMIT", {});
    }
    ~BenchFolder()
    {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // The key for row i, used both for the records and for the result, so that the two agree. The
    // number keeps keys unique and eight characters long: row 0 gives "05100000", row 19999 gives
    // "06119999".
    static std::string RaceKey(int i) { return "0" + std::to_string(5 + i % 3) + std::to_string(100000 + i); }

    std::filesystem::path path;
    std::unique_ptr<hx::db::Connection> db;
};

hx::db::ResultSet MakeResult()
{
    using hx::db::Value;
    // The order here must match the values pushed for each row below, since the two are paired by
    // position only. An empty table name marks a column that comes from no table.
    const std::vector<std::pair<std::string, std::string>> fields{
        {"レースキー", "T番組データ"}, {"場", ""}, {"R", ""}, {"レース名", "T番組データ"}, {"馬番", "T成績データ"},
        {"馬名", "T馬基本データ"}, {"馬名用馬記号", "T馬基本データ"}, {"着順", "T成績データ"},
        {"性別コード", "T馬基本データ"}, {"馬齢", ""}, {"騎手コード", "T成績データ"}, {"騎手名", "T成績データ"},
        {"所属コード", "T騎手マスタ"}, {"タイム", "T成績データ"}, {"ＩＤＭ", "T成績データ"},
        {"上昇度コード", "T成績データ"}, {"人気", "T成績データ"}, {"単勝", ""}, {"単勝２", ""},
        {"チェック", "T番組データ"}, {"ユーザ短評", "T番組データ"}, {"ユーザメモ", "T番組データ"}, {"度数", ""},
        {"１着数", ""}, {"勝率", ""}, {"単勝回収率", ""}, {"複勝払戻１", "T払戻情報データ"},
        {"馬連組合せ１", "T払戻情報データ"}, {"ハロンタイム01", ""}, {"コーナー位置１", "T成績レースデータ"}};
    std::vector<hx::db::ColumnInfo> columns;
    // A column without a table gets an empty source name too.
    for (const auto& [name, table] : fields)
        columns.push_back({name, table, table.empty() ? std::string() : name});
    std::vector<std::vector<Value>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const bool tagged = i % 10 == 0;
        // The remainders mix filled, empty, zero and NULL cells in a repeatable way. Row 30 has
        // key "05100030", R "7" and combination "0410", an empty horse mark, NULL for １着数 and 0
        // for the place payout.
        rows.push_back({BenchFolder::RaceKey(i), "0" + std::to_string(5 + i % 3), std::to_string(1 + i % 12),
                        "レース" + std::to_string(i), std::to_string(1 + i % 16), "ホース" + std::to_string(i),
                        i % 4 == 0 ? "01" : "", 1 + i % 16, std::to_string(1 + i % 3), 2 + i % 6,
                        "J" + std::to_string(i % 5), "騎手" + std::to_string(i % 50), std::to_string(1 + i % 3),
                        "1" + std::to_string(300 + i % 600), 40.5 + i % 30, std::to_string(1 + i % 6),
                        1 + i % 16, i % 50 == 0 ? 0 : 350 + i, 0, tagged ? Value("買い") : Value(),
                        tagged ? Value("短評") : Value(), tagged ? Value("%BC{65535}メモ") : Value(), 10 + i % 5,
                        i % 3 == 0 ? Value() : Value(i % 4), 0, i % 7 == 0 ? Value() : Value(1000 + i),
                        i % 5 == 0 ? 0 : 150 + i, "0" + std::to_string(1 + i % 9) + "1" + std::to_string(i % 6),
                        std::to_string(110 + i % 20), std::to_string(1 + i % 16)});
    }
    return hx::db::ResultSet(std::move(columns), std::move(rows), false);
}

// The pass over a freshly bound grid; false when it failed.
bool RenderOnce(BenchFolder& folder, hx::db::ResultSet& data, hx::GridModel& grid)
{
    // Each pass starts with a new context, so nothing kept in it carries over from the pass
    // before; the database connection is shared.
    hx::RenderContext context;
    const auto failure = hx::ViewSpreadData("", grid, data, false, *folder.db, context);
    // Bind hides the grid, so a visible grid here means that the pass itself showed it again.
    return !failure && grid.Visible();
}

// Needed before each pass: it puts the raw values back over the texts left by the last pass or by
// WriteTexts, and hides the grid for the check in RenderOnce.
void Bind(hx::GridModel& grid, const hx::db::ResultSet& data)
{
    hx::BindResultToGrid(grid, data);
    grid.Visible(false);
    grid.PaintEnabled(false);
}

// The texts a pass leaves in the grid, row by row (the header row first).
using Texts = std::vector<std::vector<std::string>>;

// Grid columns count from 1 and the vectors from 0, so texts[1][0] is column 1 of the first data
// row. Row 0 is the header, which makes 20,001 lines for 20,000 rows.
Texts TextsOf(const hx::GridModel& grid)
{
    Texts texts;
    for (int row = 0; row <= grid.RowCount(); ++row) {
        auto& line = texts.emplace_back();
        for (int column = 1; column <= grid.ColumnCount(); ++column)
            line.push_back(grid.ReadCell(column, row));
    }
    return texts;
}

// An empty grid of the rendered grid's size.
void Clear(hx::GridModel& grid, const Texts& texts)
{
    // Both counts drop to zero first, so that the grid is sized up anew instead of being set to
    // the size it already has.
    grid.RowCount(0);
    grid.ColumnCount(0);
    grid.ColumnCount(static_cast<int>(texts.front().size()));
    // The header line is not part of the row count: 20,001 lines give 20,000 rows.
    grid.RowCount(static_cast<int>(texts.size()) - 1);
}

// The reverse of TextsOf; the grid must already have the size that Clear gives it.
void WriteTexts(hx::GridModel& grid, const Texts& texts)
{
    for (std::size_t row = 0; row < texts.size(); ++row) {
        for (std::size_t column = 0; column < texts[row].size(); ++column)
            grid.WriteCell(static_cast<int>(column) + 1, static_cast<int>(row), texts[row][column]);
    }
}

// Folder, result and grid are set up once outside the loop, and binding runs with the timer
// paused, so the figure covers the rendering pass alone.
void BM_RenderPass(benchmark::State& state)
{
    BenchFolder folder;
    hx::db::ResultSet data = MakeResult();
    hx::GridModel grid;
    for (auto _ : state) {
        state.PauseTiming();
        Bind(grid, data);
        state.ResumeTiming();
        if (!RenderOnce(folder, data, grid))
            state.SkipWithError("the pass failed");
    }
    // Cells of one iteration, 20,000 × 30 = 600,000, which the library scales by the iterations
    // and divides by the time. The header row is not counted.
    state.counters["cells"] = benchmark::Counter(static_cast<double>(kRows) * data.FieldCount(),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// The floor: the rendered texts written into an empty grid of the same size.
void BM_WriteTexts(benchmark::State& state)
{
    BenchFolder folder;
    hx::db::ResultSet data = MakeResult();
    hx::GridModel grid;
    // One untimed pass supplies the final texts that the loop then writes.
    Bind(grid, data);
    if (!RenderOnce(folder, data, grid)) {
        state.SkipWithError("the pass failed");
        return;
    }
    const Texts texts = TextsOf(grid);
    for (auto _ : state) {
        state.PauseTiming();
        Clear(grid, texts);
        state.ResumeTiming();
        WriteTexts(grid, texts);
    }
    // The same cell count as in BM_RenderPass, so the two rates can be compared directly.
    state.counters["cells"] = benchmark::Counter(static_cast<double>(kRows) * data.FieldCount(),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_RenderPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTexts)->Unit(benchmark::kMillisecond);

template <typename Work>
double Milliseconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Times both on one grid in turn and returns the exit code. Round -1 is the warm-up, so 3 rounds
// run four pairs and print three; a count that atoi reads as 0 prints only the cells line.
int Paired(int rounds)
{
    BenchFolder folder;
    hx::db::ResultSet data = MakeResult();
    hx::GridModel grid;
    Bind(grid, data);
    if (!RenderOnce(folder, data, grid)) {
        std::cerr << "the pass failed\n";
        return 1;
    }
    const Texts texts = TextsOf(grid);
    std::cout << "cells " << kRows * data.FieldCount() << '\n';
    for (int round = -1; round < rounds; ++round) {
        Bind(grid, data);
        bool rendered = true;
        // Milliseconds drops what the work returns, so the outcome comes out through the captured
        // flag.
        const double pass = Milliseconds([&] { rendered = RenderOnce(folder, data, grid); });
        Clear(grid, texts);
        const double floor = Milliseconds([&] { WriteTexts(grid, texts); });
        // Checked after both timings and before printing, so a failed round leaves no pair in the
        // output.
        if (!rendered) {
            std::cerr << "the pass failed\n";
            return 1;
        }
        if (round >= 0)
            std::cout << pass << ' ' << floor << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Handled before the library sees the arguments. Without a round count argc is 2, and the
    // ordinary benchmarks run instead.
    if (argc == 3 && std::strcmp(argv[1], "--paired") == 0)
        return Paired(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
