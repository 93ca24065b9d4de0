// The repair of a damaged HX.mdb by the program's own schema on any file: the page scan reads it
// without fault, and a repair that writes a new file writes a sound one.
#include "db/page_scan.h"
#include "db/recovery.h"
#include "db/schema_repair.h"
#include "fuzz_support.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace hx;
    const auto& folder = fuzz::scratch();
    const std::string damaged = folder.write("HX.mdb", {reinterpret_cast<const char*>(data), size});
    const std::string target = folder.file("HXWK.MDB");
    std::error_code ec;
    std::filesystem::remove(target, ec);
    if (const auto scan = db::ScanTableTrees(damaged)) {
        for (const db::TableTree& tree : scan->trees) {
            fuzz::require(tree.root >= 2 && tree.root <= scan->pageCount, "a root lies in the file");
            fuzz::require(tree.kinds.size() == static_cast<std::size_t>(tree.columns), "kinds per column");
        }
    }
    if (db::RepairFromProgramSchema(damaged, target, target + ".scan"))
        fuzz::require(db::PassesIntegrityCheck(target), "a repaired file is sound");
    fuzz::require(!std::filesystem::exists(target + ".scan", ec), "the working copy goes");
    std::filesystem::remove(target, ec);
    std::filesystem::remove(target + "-journal", ec);
    return 0;
}
