#pragma once
// libzip's functions of the workbook files, from the library opened on first use: most runs of the
// program (a print, a view) touch no workbook, and loading libzip, with the crypto library it links,
// costs more than the whole print of a tab.
#include "platform/shared_library.h"

#include <zip.h>

#include <string>

namespace hx {

// The functions of libzip the workbook files use.
#define HX_ZIP_FUNCTIONS(X) \
    X(zip_, open) \
    X(zip_, close) \
    X(zip_, discard) \
    X(zip_, strerror) \
    X(zip_, get_error) \
    X(zip_, error_code_zip) \
    X(zip_, error_init_with_code) \
    X(zip_, error_strerror) \
    X(zip_, error_fini) \
    X(zip_, stat_init) \
    X(zip_, stat) \
    X(zip_, fopen_index) \
    X(zip_, fread) \
    X(zip_, fclose) \
    X(zip_, file_strerror) \
    X(zip_, source_buffer) \
    X(zip_, source_free) \
    X(zip_, file_add) \
    X(zip_, set_file_compression)

struct ZipLibrary {
    HX_ZIP_FUNCTIONS(HX_LIBRARY_FIELD)
};

// The functions, loaded once; none when libzip cannot be loaded (the reason in error).
const ZipLibrary* LoadZipLibrary(std::string& error);

} // namespace hx
