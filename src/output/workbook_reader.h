#pragma once
// Reading an Office Open XML workbook file (.xlsx).
#include "output/workbook.h"
#include "platform/error_record.h"

#include <optional>
#include <string>

namespace hx {

// Reads a workbook file: sheets in their order with values (shared or inline strings, numbers; a
// formula's last result), cell formats and column formats. What the model does not hold (merged
// cells, formulas, pictures, row heights, ...) is not kept. None, with the reason in error, when the
// file cannot be read or is not a workbook, or a part is missing, damaged (its data does not unpack
// to the size the zip declares) or larger than a workbook's part may be (32 MiB, 128 MiB in all).
std::optional<Workbook> ReadWorkbook(const std::string& path, ErrorRecord& error);

} // namespace hx
