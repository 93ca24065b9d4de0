// The workbook reader on its XML parts: a well-formed package whose workbook, sheet, shared
// strings and styles parts are the input's (split at the first three form feeds), so that the
// fuzzer works on the XML and not on the zip around it.
#include "fuzz_support.h"
#include "output/workbook_reader.h"

#include <zip.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr const char* kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/></Types>)";
constexpr const char* kPackageRels =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
// Targets are relative to xl/ and must match the entry names writePackage uses:
// worksheets/sheet1.xml is the entry xl/worksheets/sheet1.xml.
constexpr const char* kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";

// Ends an archive that was never closed: zip_discard frees it without writing anything.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Queues one named entry. On success the source belongs to the archive; on failure nothing is left
// to free.
bool add(zip_t* archive, const char* name, const std::string& bytes)
{
    // The source copies nothing: the texts live until zip_close has written them.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source)
        return false;
    // libzip takes the source over only when the add succeeds, so after a failure it is still ours
    // to free.
    if (zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

bool writePackage(const std::string& path, const std::array<std::string, 4>& parts)
{
    int code = 0;
    // ZIP_TRUNCATE empties the package that an earlier input left at this path, so no old part can
    // remain in it.
    std::unique_ptr<zip_t, ZipDiscard> archive(zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive)
        return false;
    // Named strings, since add takes a reference: passing a constant directly would make a
    // temporary that is gone before zip_close reads its bytes.
    const std::string fixed[] = {kContentTypes, kPackageRels, kWorkbookRels};
    const bool added = add(archive.get(), "[Content_Types].xml", fixed[0]) && add(archive.get(), "_rels/.rels", fixed[1]) &&
                       add(archive.get(), "xl/_rels/workbook.xml.rels", fixed[2]) &&
                       add(archive.get(), "xl/workbook.xml", parts[0]) &&
                       add(archive.get(), "xl/worksheets/sheet1.xml", parts[1]) &&
                       add(archive.get(), "xl/sharedStrings.xml", parts[2]) && add(archive.get(), "xl/styles.xml", parts[3]);
    // A failed zip_close leaves the archive open, so ZipDiscard still has to free it on return.
    // After a success it must not, hence the release below.
    if (!added || zip_close(archive.get()) != 0)
        return false;
    archive.release();   // closed: written and freed
    return true;
}

// Up to three form feeds part the input, and the fourth part takes the rest, later form feeds
// included. Too few leave the last parts empty: "a\fb" gives a, b and two empty texts.
std::array<std::string, 4> partsOf(std::string_view bytes)
{
    std::array<std::string, 4> parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto end = i + 1 < parts.size() ? bytes.find('\f') : std::string_view::npos;
        parts[i] = std::string(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace hx;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string path = fuzz::scratch().file("parts.xlsx");
    // Aborts instead of returning, so that an input is never passed over without the reader having
    // seen it.
    if (!writePackage(path, partsOf(bytes)))
        std::abort();
    ErrorRecord error;
    const auto workbook = ReadWorkbook(path, error);
    fuzz::require(workbook.has_value() || !error.description.empty(), "a refused file has a reason");
    return 0;
}
