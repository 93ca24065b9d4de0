// The workbook reader on any file: it reads a workbook or refuses with a reason, never more.
#include "fuzz_support.h"
#include "output/workbook_reader.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace hx;
    const std::string path = fuzz::scratch().write("20261220.xlsx", {reinterpret_cast<const char*>(data), size});
    ErrorRecord error;
    const auto workbook = ReadWorkbook(path, error);
    fuzz::require(workbook.has_value() || !error.description.empty(), "a refused file has a reason");
    return 0;
}
