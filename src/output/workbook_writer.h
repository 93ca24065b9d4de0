#pragma once
// Writing the workbook as an Office Open XML file (.xlsx): a zip of XML parts.
#include "output/workbook.h"
#include "platform/error_record.h"

#include <map>
#include <optional>
#include <string>

namespace hx {

// The parts of the file, by their names in the zip: [Content_Types].xml, _rels/.rels,
// xl/workbook.xml, xl/_rels/workbook.xml.rels, xl/styles.xml and one xl/worksheets/sheetN.xml a
// sheet. Texts are inline strings. The workbook must have at least one sheet.
std::map<std::string, std::string> WorkbookParts(const Workbook& workbook);

// Writes the workbook to path through a temporary file in the same folder that is renamed over it,
// so the path holds either the old file or the whole new one. A symbolic link stays: the file it
// leads to is replaced. The new file keeps the old one's permissions; a file we may not write is not
// replaced. False, with the reason in error, when it cannot be written; the old file is then
// untouched.
bool WriteWorkbook(const Workbook& workbook, const std::string& path, ErrorRecord& error);

} // namespace hx
