// The Access-format reader on any file: it lists the tables and reads their rows, or refuses the
// file with a reason, and never crashes. libmdb opens files by path, so each input is written to a
// file of the run's own scratch folder first.
#include "db/table_source.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string_view>

namespace {

// Enough rows to walk a table's data pages; a hostile file may claim far more.
constexpr int kRowsPerTable = 2000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace hx;
    const std::string path = fuzz::scratch().write("HX.mdb", {reinterpret_cast<const char*>(data), size});
    std::string error;
    const auto source = db::OpenAccessSource(path, error);
    fuzz::require(source != nullptr || !error.empty(), "a refused file has a reason");
    if (!source)
        return 0;
    for (const db::SourceTable& table : source->Tables()) {
        int rows = 0;
        db::ReadReport report;
        const bool read = source->ReadRows(table.name, [&](const std::vector<db::Value>& row) {
            fuzz::require(row.size() == table.columns.size(), "a row has a value per column");
            return ++rows < kRowsPerTable;
        }, report);
        fuzz::require(read || !report.error.empty(), "a failed read has a reason");
    }
    return 0;
}
