// Writes the queries that the own race or history view runs as a script for the sqlite3 shell,
// each with its bound values, in the order the view runs them. Used by bench/run_bench.py to time
// the shell against --race and --history.
//   own_view_sql HX.mdb race KEY
//   own_view_sql HX.mdb history KEY VALUE [YYYYMMDD]
#include "shell_script.h"
#include "views/history_view.h"
#include "views/race_view.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const std::string view = argc > 2 ? argv[2] : "";
    if ((view != "race" || argc != 4) && (view != "history" || (argc != 5 && argc != 6))) {
        std::cerr << "usage: own_view_sql HX.mdb race KEY | own_view_sql HX.mdb history KEY VALUE [YYYYMMDD]\n";
        return 2;
    }
    hx::ViewContext context;
    context.mdbPath = argv[1];
    const hx::OwnView built =
        view == "race" ? hx::BuildRaceView(argv[3], context)
                       : hx::BuildHistoryView({argv[3], argv[4], ""},
                                              argc == 6 ? hx::Day::FromDigits(argv[5]) : std::nullopt, context);
    if (built.status == hx::OwnViewStatus::Failed) {
        std::cerr << built.error.description << '\n';
        return 1;
    }
    bool first = true;
    for (const hx::Query& query : built.queries) {
        hx::bench::WriteShellQuery(std::cout, query, first);
        first = false;
    }
    return 0;
}
