#pragma once
// libmdb's functions of the Access reader, from the library opened on first use: only an import
// reads an Access file, and loading libmdb with GLib behind it would cost every run of the program.
#include <string>
// After the C++ headers: mdbtools.h includes GLib's inside its extern "C", and GLib's pull in
// <type_traits> when it has not been included yet.
#include <mdbtools.h>

namespace hx::db {

struct MdbLibrary {
    decltype(&::mdb_open) open = nullptr;
    decltype(&::mdb_close) close = nullptr;
    decltype(&::mdb_set_bind_size) set_bind_size = nullptr;
    decltype(&::mdb_set_date_fmt) set_date_fmt = nullptr;
    decltype(&::mdb_set_shortdate_fmt) set_shortdate_fmt = nullptr;
    decltype(&::mdb_set_boolean_fmt_numbers) set_boolean_fmt_numbers = nullptr;
    decltype(&::mdb_iconv_close) iconv_close = nullptr;
    decltype(&::mdb_is_user_table) is_user_table = nullptr;
    decltype(&::mdb_read_table) read_table = nullptr;
    decltype(&::mdb_read_columns) read_columns = nullptr;
    decltype(&::mdb_free_tabledef) free_tabledef = nullptr;
    decltype(&::mdb_rewind_table) rewind_table = nullptr;
    decltype(&::mdb_bind_column) bind_column = nullptr;
    decltype(&::mdb_bind_column_by_name) bind_column_by_name = nullptr;
    decltype(&::mdb_fetch_row) fetch_row = nullptr;
};

// The functions, loaded once; none when libmdb cannot be loaded (the reason in error).
const MdbLibrary* LoadMdbLibrary(std::string& error);

} // namespace hx::db
