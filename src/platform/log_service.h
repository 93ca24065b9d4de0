#pragma once
#include "platform/error_record.h"

#include <cstdint>
#include <string>

struct stat;

namespace hx {

// The program's log. One object for the run (logService()); every error handler reports here with
// its procedure name and then recovers on its own. Properties are set, never read back by callers.
//
// A record is one line of tab-separated fields, in this order:
//   timestamp (yyyy/mm/dd hh:mm:ss) TAB program TAB form TAB number TAB description TAB procedure
//   TAB flag1 (0/1) TAB flag2 (0/1)
// Tabs, carriage returns and line feeds inside a field are written as "\t", "\r" and "\n".
class LogService {
public:
    void LogFileName(const std::string& name);   // relative names resolve in the program folder
    // The records the file keeps: once a write leaves more than limit + limit / 10 lines in the
    // file, the oldest lines are removed so that the newest limit remain. 0 or less keeps everything.
    void LogLimit(std::int32_t limit);
    void ProgramName(const std::string& name);
    void FormName(const std::string& name);
    // Folder that relative log file names resolve in (the program folder, strAppPath).
    void ProgramFolder(const std::string& folder);

    // Writes one record. Never throws; a record that cannot be written is reported on standard
    // error (once per run), never dropped silently, and leaves no part of itself in the file. A
    // record always starts on a line of its own. A trim that fails is reported once.
    void WriteLog(const ErrorRecord& error, const std::string& procedure, bool flag1, bool flag2) noexcept;

    // The resolved path of the log file (for tests and the README's description).
    std::string resolvedPath() const;

private:
    std::string m_fileName = "HX.log";
    std::int32_t m_limit = 10000;
    std::string m_programName;
    std::string m_formName;
    std::string m_folder;
    bool m_reportedFailure = false;
    bool m_reportedTrimFailure = false;
    // The records the file holds as of this service's last write and where that write left the
    // file, so that only what others appended since is counted.
    std::string m_countedPath;
    std::int64_t m_count = 0;
    std::uint64_t m_knownSize = 0;
    std::uint64_t m_knownInode = 0;
    std::int64_t m_trimRetryAt = 0;   // after a failed trim: the count at which it is tried again

    bool append(const std::string& path, const std::string& line);
    void catchUp(int fd, const std::string& path, const struct stat& opened);
    void trim(int fd, const std::string& path);
};

LogService& logService();

} // namespace hx
