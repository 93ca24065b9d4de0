#include "output/zip_library.h"

#include "platform/shared_library.h"

namespace hx {

namespace {

struct LoadedZip {
    SharedLibrary library {HX_LIBZIP_SONAME};
    ZipLibrary functions;
    bool bound = library.Bind("zip_open", functions.open) && library.Bind("zip_close", functions.close) &&
                 library.Bind("zip_discard", functions.discard) && library.Bind("zip_strerror", functions.strerror) &&
                 library.Bind("zip_get_error", functions.get_error) &&
                 library.Bind("zip_error_code_zip", functions.error_code_zip) &&
                 library.Bind("zip_error_init_with_code", functions.error_init_with_code) &&
                 library.Bind("zip_error_strerror", functions.error_strerror) &&
                 library.Bind("zip_error_fini", functions.error_fini) &&
                 library.Bind("zip_stat_init", functions.stat_init) && library.Bind("zip_stat", functions.stat) &&
                 library.Bind("zip_fopen_index", functions.fopen_index) && library.Bind("zip_fread", functions.fread) &&
                 library.Bind("zip_fclose", functions.fclose) &&
                 library.Bind("zip_file_strerror", functions.file_strerror) &&
                 library.Bind("zip_source_buffer", functions.source_buffer) &&
                 library.Bind("zip_source_free", functions.source_free) &&
                 library.Bind("zip_file_add", functions.file_add) &&
                 library.Bind("zip_set_file_compression", functions.set_file_compression);
};

} // namespace

const ZipLibrary* LoadZipLibrary(std::string& error)
{
    static LoadedZip zip;
    if (!zip.bound) {
        error = "ZIPの機能を読み込めません（" + zip.library.Error() + "）";
        return nullptr;
    }
    return &zip.functions;
}

} // namespace hx
