#pragma once
// libzip's functions of the workbook files, from the library opened on first use: most runs of the
// program (a print, a view) touch no workbook, and loading libzip, with the crypto library it links,
// costs more than the whole print of a tab.
#include <zip.h>

#include <string>

namespace hx {

struct ZipLibrary {
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
    decltype(&::zip_get_error) get_error = nullptr;
    decltype(&::zip_error_code_zip) error_code_zip = nullptr;
    decltype(&::zip_error_init_with_code) error_init_with_code = nullptr;
    decltype(&::zip_error_strerror) error_strerror = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_stat_init) stat_init = nullptr;
    decltype(&::zip_stat) stat = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_file_strerror) file_strerror = nullptr;
    decltype(&::zip_source_buffer) source_buffer = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_file_add) file_add = nullptr;
    decltype(&::zip_set_file_compression) set_file_compression = nullptr;
};

// The functions, loaded once; none when libzip cannot be loaded (the reason in error).
const ZipLibrary* LoadZipLibrary(std::string& error);

} // namespace hx
