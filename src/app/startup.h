#pragma once

namespace hx {

// The start-up sequence of the desktop window (and of --screenshot); returns the exit status.
int Main(int argc, char** argv);

// What the command-line modes share with the window's start-up: the settings, the program name and
// the program folder. No lock, no start record, no window.
void PrepareHeadless(const char* argv0);

} // namespace hx
