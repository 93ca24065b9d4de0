#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace hx {

// Whether the arguments (after the program name) ask for a mode the core runs (--print, --export,
// --help, --version, or an argument no mode knows) rather than the window: no arguments or
// --screenshot.
bool IsCommandLineMode(const std::vector<std::string>& args);

// Runs the command-line mode the arguments name (after the headless start where the mode reads the
// settings). An unknown argument writes the usage to err and gives the usage status 2; so does a mode
// of the window program. Returns the exit status.
int RunCommandLine(const char* argv0, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Every mode with its options, one line each (what --help prints and a usage error shows).
void WriteUsage(std::ostream& out);

// The usage line of one mode (option as in the table of modes, e.g. "--import"), for its own usage
// errors.
void WriteModeUsage(std::ostream& out, const std::string& option);

} // namespace hx
