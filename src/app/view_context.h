#pragma once
#include "views/view_builder.h"

namespace hx {

// The inputs of a headless view build as the program holds them: HX.mdb and the program folder's
// font size (read now, so once per build), and the installed application's yield and
// bring-to-front. Nothing cancels it; the window's builds take their hooks from its ViewSession.
ViewContext ProgramViewContext();

} // namespace hx
