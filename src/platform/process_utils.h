#pragma once
// Starting a sibling program unless it runs already, and bringing the main window to the front.
#include "platform/error_record.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace hx {

// The failures a start reports, by the numbers the family's programs give them.
inline constexpr long kErrOutOfMemory = 7;
inline constexpr long kErrFileNotFound = 53;       // no such program
inline constexpr long kErrPermissionDenied = 70;   // the program may not be run

// What ExecIfNotRunning did: ok with the started program's process id, or 0 when a matching
// process runs already; or not ok with the failure for the caller's handler.
struct ExecResult {
    bool ok = false;
    long taskId = 0;
    ErrorRecord error;
};

// The window style callers pass for a normal window that takes the focus. Kept for the callers'
// sake; the started program places its own window.
inline constexpr long kNormalFocusWindow = 1;

// Starts command (a program's name or path with its 4-character ending, "HXView.exe") unless a
// process whose base name equals the command's base name, as it is or in upper case, runs
// already. The program is looked for without its ".exe" ending, beside this program first, then
// on PATH, and started directly (no shell) in a process group of its own.
ExecResult ExecIfNotRunning(const std::string& command, long windowStyle);

// Whether a process runs whose base name equals the command's, as ExecIfNotRunning looks for one.
bool IsProgramRunning(const std::string& command);

// The executable ExecIfNotRunning would start for command when one is there: the path given, the
// program beside this one, or the first executable of that name on PATH. Nothing when none is.
std::optional<std::string> FindProgram(const std::string& command);

// The text after the last "\" or "/" of command without its last 4 characters, in upper case
// when upper is 1. nullopt when that text is shorter than 4 characters.
std::optional<std::string> CommandBaseName(const std::string& command, int upper);

// A process image name without its folders and drive ("\", "/" and ":" parts) and cut before its
// first ".".
std::string ProcessBaseName(const std::string& imageName);

// The image names of every running process (not zombies): each process gives its process name
// (/proc/<pid>/comm) and the file name of its executable or of its first argument.
std::vector<std::string> runningImageNames();

// Brings the main window to the front; the installed application does the window's part.
void ForceForeground();

} // namespace hx
