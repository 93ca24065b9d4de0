/*
 * Opens libzip on the first call of LoadZipLibrary and hands out one shared table of its
 * functions.
 */
#include "output/zip_library.h"

namespace hx {

namespace {

bool bindAll(SharedLibrary& library, ZipLibrary& functions)
{
    return true HX_ZIP_FUNCTIONS(HX_LIBRARY_BIND);
}

// Members initialise in this order, and bound needs the other two ready.
struct LoadedZip {
    SharedLibrary library {HX_LIBZIP_SONAME};
    ZipLibrary functions;
    bool bound = bindAll(library, functions);
};

} // namespace

const ZipLibrary* LoadZipLibrary(std::string& error)
{
    // Built once, so a failed load is remembered and not tried again.
    static LoadedZip zip;
    if (!zip.bound) {
        error = "ZIPの機能を読み込めません（" + zip.library.Error() + "）";
        return nullptr;
    }
    return &zip.functions;
}

} // namespace hx
