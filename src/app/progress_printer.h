#pragma once
// The progress of an import or a conversion on a stream (standard error): on a terminal one line
// kept up to date, elsewhere (a log, a pipe) one line a table.
#include "db/schema_import.h"

#include <ostream>

namespace hx {

class ProgressPrinter {
public:
    ProgressPrinter(std::ostream& out, bool terminal) : m_out(out), m_terminal(terminal) {}
    // Always true: a printed progress never cancels.
    bool operator()(const db::ImportProgressInfo& info);

private:
    std::ostream& m_out;
    bool m_terminal;
    bool m_lineOpen = false;      // a terminal's line waits for its end
    bool m_toldIndexes = false;
};

// A progress printed to out as the printer above does (kept up to date on one line where out is
// standard error and that is a terminal), and one to standard error.
db::ImportProgress PrintedProgress(std::ostream& out);
db::ImportProgress StderrProgress();

} // namespace hx
