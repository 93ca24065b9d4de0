#pragma once
#include "views/view_builder.h"

namespace hx {

// The inputs of a headless view build as the program holds them: HX.mdb and the program folder's
// font size (read now, so once per build), and the installed application's bring-to-front. It
// yields to no event loop (it has none to keep alive, and it reads the file under one lock, see
// BuildView) and nothing cancels it; the window's builds take their hooks from its ViewSession.
ViewContext ProgramViewContext();

} // namespace hx
