#pragma once
// libmdb's functions of the Access reader, from the library opened on first use: only an import
// reads an Access file, and loading libmdb with GLib behind it would cost every run of the program.
#include "platform/shared_library.h"

#include <string>
// After the C++ headers: mdbtools.h includes GLib's inside its extern "C", and GLib's pull in
// <type_traits> when it has not been included yet.
#include <mdbtools.h>

namespace hx::db {

// The functions of libmdb the Access reader uses.
#define HX_MDB_FUNCTIONS(X) \
    X(mdb_, open) \
    X(mdb_, close) \
    X(mdb_, iconv_close) \
    X(mdb_, read_table) \
    X(mdb_, read_columns) \
    X(mdb_, free_tabledef) \
    X(mdb_, read_alt_pg) \
    X(mdb_, unicode2ascii)

struct MdbLibrary {
    HX_MDB_FUNCTIONS(HX_LIBRARY_FIELD)
};

// The functions, loaded once; none when libmdb cannot be loaded (the reason in error).
const MdbLibrary* LoadMdbLibrary(std::string& error);

} // namespace hx::db
