/*
 * Prints import progress: one line rewritten in place on a terminal, separate lines elsewhere.
 */
#include "app/progress_printer.h"

#include <unistd.h>

#include <iostream>
#include <memory>

namespace hx {

bool ProgressPrinter::operator()(const db::ImportProgressInfo& info)
{
    if (info.finished) {
        if (m_lineOpen)
            m_out << '\n' << std::flush;
        m_lineOpen = false;
        m_toldIndexes = false;
        return true;
    }
    const std::string text = db::ImportProgressText(info);
    if (m_terminal) {
        // "\r" goes back to the line's start, and "\x1b[K" clears what a longer earlier text left
        // behind.
        m_out << '\r' << text << "\x1b[K" << std::flush;
        m_lineOpen = true;
    } else if (info.table.empty() ? !m_toldIndexes : info.tableDone) {
        m_toldIndexes = m_toldIndexes || info.table.empty();
        m_out << text << '\n' << std::flush;
    }
    return true;
}

db::ImportProgress PrintedProgress(std::ostream& out)
{
    // Copies of the callback share this printer and its line state.
    auto printer = std::make_shared<ProgressPrinter>(out, &out == &std::cerr && ::isatty(STDERR_FILENO) == 1);
    return [printer](const db::ImportProgressInfo& info) { return (*printer)(info); };
}

db::ImportProgress StderrProgress()
{
    return PrintedProgress(std::cerr);
}

} // namespace hx
