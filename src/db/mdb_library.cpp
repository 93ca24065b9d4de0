#include "db/mdb_library.h"

#include "platform/shared_library.h"

namespace hx::db {

namespace {

struct LoadedMdb {
    SharedLibrary library {HX_LIBMDB_SONAME};
    MdbLibrary functions;
    bool bound = library.Bind("mdb_open", functions.open) && library.Bind("mdb_close", functions.close) &&
                 library.Bind("mdb_set_bind_size", functions.set_bind_size) &&
                 library.Bind("mdb_set_date_fmt", functions.set_date_fmt) &&
                 library.Bind("mdb_set_shortdate_fmt", functions.set_shortdate_fmt) &&
                 library.Bind("mdb_set_boolean_fmt_numbers", functions.set_boolean_fmt_numbers) &&
                 library.Bind("mdb_iconv_close", functions.iconv_close) &&
                 library.Bind("mdb_is_user_table", functions.is_user_table) &&
                 library.Bind("mdb_read_table", functions.read_table) &&
                 library.Bind("mdb_read_columns", functions.read_columns) &&
                 library.Bind("mdb_free_tabledef", functions.free_tabledef) &&
                 library.Bind("mdb_rewind_table", functions.rewind_table) &&
                 library.Bind("mdb_bind_column", functions.bind_column) &&
                 library.Bind("mdb_bind_column_by_name", functions.bind_column_by_name) &&
                 library.Bind("mdb_fetch_row", functions.fetch_row);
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
