#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace hx {

// `--import SOURCE [--to TARGET]`: imports SOURCE (Access format or SQLite) into TARGET (default
// ./HX.mdb, created when missing) by the program's schema, keeping TARGET's notes. args are the
// arguments after the program name, "--import" first. The report goes to out. Returns 0 when
// imported (or nothing changed), 1 when refused or failed (the target as it was), 2 for unusable
// arguments (explained on err).
int RunImportMode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace hx
