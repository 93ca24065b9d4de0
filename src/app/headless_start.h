#pragma once
#include <string>

namespace hx {

// What every way of starting shares: the settings, the program name (the running executable's base
// name, which the log records) and the program folder (the current directory).
void LoadSettingsAndNames(const char* argv0);

} // namespace hx
