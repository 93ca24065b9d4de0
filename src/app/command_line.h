#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace hx {

// Whether the arguments (after the program name) ask for a command-line mode rather than the window.
bool IsCommandLineMode(const std::vector<std::string>& args);

// Runs the command-line mode the arguments name, after the headless start. Returns the exit status.
int RunCommandLine(const char* argv0, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace hx
