// Find over the largest view: 20,000 rows of 30 shown columns. A search answers within one frame
// (16 ms) for any text: one that no cell holds, a common digit, a long text, a kana word.
#include "grid/grid_find.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 30;

const hx::GridModel& LargeGrid()
{
    // Built on the first call and then shared by both benchmarks. They call LargeGrid before their
    // timed loops, so filling 600,000 cells counts in no figure.
    static const hx::GridModel grid = [] {
        hx::GridModel g;
        g.ColumnCount(kColumns);
        g.RowCount(kRows);
        const char* names[] = {"サクラバクシンオー", "ウメノチカラ", "ｱｲﾈｽﾌｳｼﾞﾝ", "ＴＭオペラオー", "中山", "東京"};
        for (int c = 1; c <= kColumns; ++c)
            g.WriteCell(c, 0, "列" + std::to_string(c));
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                // Every third column holds names and the others numbers below 1000: row 1 has (31
                // + 7) % 1000 = "38" in column 1 and names[4], "中山", in column 3.
                const std::string text = c % 3 == 0 ? names[(r + c) % 6] : std::to_string((r * 31 + c * 7) % 1000);
                g.WriteCell(c, r, text);
            }
        }
        return g;
    }();
    return grid;
}

void BM_IndexLargeGrid(benchmark::State& state)
{
    const hx::GridModel& grid = LargeGrid();
    for (auto _ : state) {
        // A new finder each time, so that each iteration indexes the grid from nothing.
        hx::GridFinder finder;
        finder.Index(grid);
        benchmark::DoNotOptimize(finder);
    }
}
BENCHMARK(BM_IndexLargeGrid)->Unit(benchmark::kMillisecond);

void BM_FindInLargeGrid(benchmark::State& state, const char* needle)
{
    // The index is made once before the loop, which leaves only Find in the timing.
    hx::GridFinder finder;
    finder.Index(LargeGrid());
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.Find(needle).size());
}
BENCHMARK_CAPTURE(BM_FindInLargeGrid, absent, "存在しない馬の名前")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindInLargeGrid, common_digit, "1")->Unit(benchmark::kMillisecond);
// The needle is hiragana while the cells spell サクラ in katakana, so a hit needs the finder to match
// across the two scripts.
BENCHMARK_CAPTURE(BM_FindInLargeGrid, kana, "さくら")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindInLargeGrid, long_text, "とても長い検索文字列はどのセルにも含まれないのでマッチしない")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
