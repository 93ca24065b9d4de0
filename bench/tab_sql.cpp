// Writes the query that a tab's view runs for a day as a script for the sqlite3 shell: one
// ".parameter set" per bound value, then the SQL itself, so the shell runs the same statement with
// the same bound values. Used by bench/run_bench.sh to time the shell against --print.
//   tab_sql HX.mdb TAB YYYYMMDD
#include "shell_script.h"
#include "db/access.h"
#include "views/tab_specs.h"
#include "views/view_builder.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: tab_sql HX.mdb TAB YYYYMMDD\n";
        return 2;
    }
    const auto day = hx::Day::FromDigits(argv[3]);
    if (!day) {
        std::cerr << "not a day: " << argv[3] << '\n';
        return 2;
    }
    const std::string date = day->digits();
    const hx::TabSpec* tab = hx::FindTab(argv[2]);
    if (!tab) {
        const int number = std::atoi(argv[2]);
        if (number >= 1 && number <= static_cast<int>(hx::TabSpecs().size()))
            tab = &hx::TabSpecs()[number - 1];
    }
    if (!tab) {
        std::cerr << "unknown tab: " << argv[2] << '\n';
        return 2;
    }
    bool opened = false;
    auto db = hx::db::DBOpn(argv[1], opened);
    const auto td = hx::ProbeTableSet(db.get(), *day);
    if (!td) {
        std::cerr << "the race card could not be read\n";
        return 1;
    }
    hx::ErrorRecord error;
    const hx::FavouriteFilters filters;
    const auto query = tab->query({date, *td, filters, *db}, error);
    if (!query) {
        std::cerr << error.description << '\n';
        return 1;
    }
    hx::bench::WriteShellQuery(std::cout, *query);
    return 0;
}
