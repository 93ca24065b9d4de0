#pragma once

namespace hx {

// The start-up sequence of the desktop window (and of --screenshot); returns the exit status.
int Main(int argc, char** argv);

} // namespace hx
