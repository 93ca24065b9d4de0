/*
 * Opens libmdb once, on the first request, and hands every caller the same function table.
 */
#include "db/mdb_library.h"

namespace hx::db {

namespace {

bool bindAll(SharedLibrary& library, MdbLibrary& functions)
{
    return true HX_MDB_FUNCTIONS(HX_LIBRARY_BIND);
}

// Members initialise in declaration order: bound's initialiser uses library and functions, so it
// must stay last.
struct LoadedMdb {
    SharedLibrary library {HX_LIBMDB_SONAME};
    MdbLibrary functions;
    bool bound = bindAll(library, functions);
};

} // namespace

const MdbLibrary* LoadMdbLibrary(std::string& error)
{
    static LoadedMdb mdb;
    if (!mdb.bound) {
        error = "Access形式の読み込み機能を読み込めません（" + mdb.library.Error() + "）";
        return nullptr;
    }
    return &mdb.functions;
}

} // namespace hx::db
